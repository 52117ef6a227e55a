/*
 * Installs a fresh temporary folder as the program folder for the fixture's lifetime and clears
 * that setting afterwards. copyResource copies a single file or a whole tree from the folder named
 * by TESSARO_RESOURCES, creating parent folders first.
 */
#include "support/programfolderfixture.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testing_support {

ProgramFolderFixture::ProgramFolderFixture() {
    platform::setProgramFolder(m_dir.path());
}

ProgramFolderFixture::~ProgramFolderFixture() {
    platform::setProgramFolder({});
}

QString ProgramFolderFixture::file(const QString& relative) const {
    return QDir(m_dir.path()).filePath(relative);
}

bool ProgramFolderFixture::copyResource(const QString& relative) const {
    const QString root = qEnvironmentVariable("TESSARO_RESOURCES");
    const QFileInfo source(QDir(root).filePath(relative));
    if (!source.exists()) return false;
    if (source.isFile()) {
        QDir().mkpath(QFileInfo(file(relative)).path());
        return QFile::copy(source.filePath(), file(relative));
    }
    QDirIterator it(source.filePath(), QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to =
            file(relative + QDir(source.filePath()).relativeFilePath(from).prepend(QLatin1Char('/')));
        QDir().mkpath(QFileInfo(to).path());
        // The copy runs before `ok` is tested, so every file is still attempted after a failure.
        ok = QFile::copy(from, to) && ok;
    }
    return ok;
}

}  // namespace testing_support
