#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString g_folder;
}

QString programFolder() {
    if (!g_folder.isEmpty()) return g_folder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) {
    g_folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString programPath(const QString& relative) {
    return QDir(programFolder()).filePath(relative);
}

}  // namespace platform
