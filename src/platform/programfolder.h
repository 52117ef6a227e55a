#pragma once

#include <QString>

namespace platform {

// Two folders: the program folder, where the program writes what it makes (archive, settings
// file, logs, prints, exports, electronic invoices), and the resource folder, where it reads what
// it ships with (templates, skin, pictures, guide, schemas).
//
// A portable copy (the executable's folder holds tessaro.ini and can be written) keeps both beside
// the executable. An installed copy (bin/ beside share/tessaro/, or a folder it cannot write) reads
// its resources from share/tessaro/ and writes into the user's data folder
// (~/.local/share/Tessaro). A folder that is neither (a build's tests) is used for both, as it is.

// The folder the program writes its data into.
QString programFolder();
// Overrides the folder (tests, or a start from another folder); an empty path restores the default.
// Until a resource folder is set, resources are read from an overridden program folder too.
void setProgramFolder(const QString& folder);
// A path inside the program folder, joined with '/'.
QString programPath(const QString& relative);

// The folder the program reads its own resources from; never written.
QString resourceFolder();
// Overrides the resource folder; an empty path restores the default.
void setResourceFolder(const QString& folder);
// A path inside the resource folder, joined with '/'.
QString resourcePath(const QString& relative);

// True when the program keeps everything beside its executable.
bool isPortable();

// Makes the program folder ready before the first start writes into it: creates it when missing
// and gives it the settings file the resources hold. False, with the reason in `error`, when the
// folder cannot be made.
bool prepareProgramFolder(QString* error = nullptr);

}  // namespace platform
