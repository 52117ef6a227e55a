#pragma once

#include <QString>

namespace platform {

// Gives a file or folder a name that nothing holds; false when the name is taken or the rename
// fails. A name that appears meanwhile is never replaced.
bool renameWithoutReplacing(const QString& from, const QString& to);

// Puts a folder's entries (new names, renames) on the device.
bool syncFolder(const QString& folder);

}  // namespace platform
