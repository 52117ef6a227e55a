#include "skin/skinfolder.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace skin {

// Absolute paths and folders that exist under the working folder are taken as they are; any other
// path resolves under the program's resource folder.
QString resolveSkinFolder(const QString& skinPath) {
    const QFileInfo fromWorkingFolder(skinPath);
    if (fromWorkingFolder.isAbsolute() || fromWorkingFolder.isDir())
        return fromWorkingFolder.absoluteFilePath();
    return platform::resourcePath(skinPath);
}

}  // namespace skin
