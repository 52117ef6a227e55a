#include "maintenance/backup.h"

#include "maintenance/places.h"
#include "platform/error.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>

namespace maintenance {

namespace {

// The number of the old platform's "path not found", for a place that has gone.
constexpr int kPathNotFound = 76;

// What a backup folder is called while its copy is being written.
const QString kUnfinished = QStringLiteral(".incompleto");

// A folder held by the backup that is writing it: the system lets go when the process ends, so a
// folder nobody holds was left by a backup that was killed.
class FolderHold {
public:
    explicit FolderHold(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~FolderHold() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// Removes the unfinished folders that killed backups left at the place.
void removeAbandoned(const QDir& place) {
    const QStringList unfinished = place.entryList({QStringLiteral("bck*") + kUnfinished},
                                                   QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : unfinished) {
        const QString folder = place.filePath(name);
        const FolderHold hold(folder);
        if (hold.held()) QDir(folder).removeRecursively();
    }
}

}  // namespace

QString backupFolderName(const QDateTime& now) {
    return QStringLiteral("bck") + now.toString(QStringLiteral("yyyyMMddHHmm"));
}

QString runBackup(const Place& place, const QString& database, const QDateTime& now,
                  const data::Progress& progress) {
    if (!isAvailable(place))
        throw platform::Error(kPathNotFound, QStringLiteral("Percorso non trovato: ") + place.path);
    const QDir root(place.path);
    removeAbandoned(root);
    const QString folder = root.filePath(backupFolderName(now));
    // A folder of the same minute must make the backup fail, not mix with it.
    const QString unfinished = folder + kUnfinished;
    if (QFileInfo::exists(folder) || !QDir().mkdir(unfinished))
        throw platform::Error(kPathNotFound, QStringLiteral("Impossibile creare la cartella ") + folder);
    // The folder takes its name only with a whole, checked copy in it: a backup cut short leaves a
    // folder that says it is unfinished, and the next backup removes it.
    try {
        const FolderHold hold(unfinished);
        data::backupDatabase(database, QDir(unfinished).filePath(QStringLiteral("fatturazione.mdb")),
                             progress);
        if (!platform::syncFolder(unfinished) || !platform::renameWithoutReplacing(unfinished, folder) ||
            !platform::syncFolder(root.absolutePath()))
            throw platform::Error(kPathNotFound, QStringLiteral("Impossibile creare la cartella ") + folder);
    } catch (const platform::Error&) {
        QDir(unfinished).removeRecursively();
        throw;
    }
    return folder;
}

}  // namespace maintenance
