#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {

QString g_folder;
QString g_resources;

const QString kSettingsFile = QStringLiteral("tessaro.ini");

// A folder the program can write into: asked by creating a file there, since a folder's
// permission bits say nothing of a read-only mount.
bool canWrite(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tessaro-XXXXXX")));
    return probe.open();
}

struct Layout {
    QString data;
    QString resources;
    bool portable = false;
};

Layout findLayout() {
    const QString executable = QCoreApplication::applicationDirPath();
    const bool carriesResources = QFileInfo::exists(QDir(executable).filePath(kSettingsFile));
    if (carriesResources && canWrite(executable)) return {executable, executable, true};

    const QString shared = QDir::cleanPath(executable + QStringLiteral("/../share/tessaro"));
    const bool installed = QFileInfo::exists(QDir(shared).filePath(kSettingsFile));
    if (!carriesResources && !installed) return {executable, executable, false};

    // The desktop's data folder of the program: ~/.local/share/Tessaro. Named here rather than
    // through the application's name, which start-up sets after the first paths are asked for.
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tessaro");
    return {QDir::cleanPath(data), installed && !carriesResources ? shared : executable, false};
}

const Layout& layout() {
    static const Layout found = findLayout();
    return found;
}

}  // namespace

QString programFolder() {
    if (!g_folder.isEmpty()) return g_folder;
    return layout().data;
}

void setProgramFolder(const QString& folder) {
    g_folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString programPath(const QString& relative) {
    return QDir(programFolder()).filePath(relative);
}

QString resourceFolder() {
    if (!g_resources.isEmpty()) return g_resources;
    if (!g_folder.isEmpty()) return g_folder;
    return layout().resources;
}

void setResourceFolder(const QString& folder) {
    g_resources = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString resourcePath(const QString& relative) {
    return QDir(resourceFolder()).filePath(relative);
}

bool isPortable() {
    if (!g_folder.isEmpty()) return g_resources.isEmpty() || g_resources == g_folder;
    return layout().portable || layout().data == layout().resources;
}

bool prepareProgramFolder(QString* error) {
    const QString folder = programFolder();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella dei dati \"%1\".")
                         .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The settings file starts as the one the program ships with; afterwards it is the user's.
    const QString settings = programPath(kSettingsFile);
    const QString shipped = resourcePath(kSettingsFile);
    if (!QFileInfo::exists(settings) && QFileInfo::exists(shipped) && settings != shipped) {
        if (QFile::copy(shipped, settings))
            QFile(settings).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther);
    }
    return true;
}

}  // namespace platform
