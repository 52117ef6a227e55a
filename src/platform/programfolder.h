#pragma once

#include <QString>

namespace platform {

// The folder the program runs from: its database, templates, skin and guide lie there.
QString programFolder();
// Overrides the folder (tests, or a start from another folder); an empty path restores the default.
void setProgramFolder(const QString& folder);
// A path inside the program folder, joined with '/'.
QString programPath(const QString& relative);

}  // namespace platform
