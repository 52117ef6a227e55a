#include "data/archivelock.h"

#include "data/datalog.h"
#include "data/dberror.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>

namespace data {

namespace {

// Never destroyed: a lock held by a static of the program is released at exit, after every other
// static of this file may be gone.
QHash<QString, ArchiveLock*>& heldLocks() {
    static auto* locks = new QHash<QString, ArchiveLock*>;
    return *locks;
}

QString keyOf(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

[[noreturn]] void refuseInUse(const QString& archivePath) {
    throw DbError(DbError::Kind::InUse, DbError::InUseNumber,
                  QStringLiteral("L'archivio %1 è già aperto da Tessaro.").arg(archivePath));
}

bool sameFile(int descriptor, const QString& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class Outcome { Locked, Busy, Unlockable };

// An exclusive lock on the file now at the path. The name can pass to another file between the
// open and the lock (a compaction renames its copy over the archive): the lock counts only when
// the path still names the locked file afterwards.
Outcome lockFileAt(const QString& path, int& descriptor) {
    descriptor = -1;
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Outcome::Unlockable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return Outcome::Busy;
            qCWarning(lcData) << "the file system of" << path << "takes no lock, errno" << error;
            return Outcome::Unlockable;
        }
        if (sameFile(fd, path)) {
            descriptor = fd;
            return Outcome::Locked;
        }
        ::close(fd);
    }
    return Outcome::Unlockable;
}

// The lock file beside the archive, created where the folder allows and otherwise only read: a
// lock needs no right to write.
int lockFileBeside(const QString& archivePath) {
    const QByteArray name = QFile::encodeName(archivePath + QStringLiteral(".lock"));
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) refuseInUse(archivePath);
        return -1;
    }
    return fd;
}

}  // namespace

ArchiveLock::ArchiveLock(QString path, int lockFile, int archive)
    : m_path(std::move(path)), m_lockFile(lockFile), m_archive(archive) {
    heldLocks().insert(keyOf(m_path), this);
}

std::unique_ptr<ArchiveLock> ArchiveLock::acquire(const QString& archivePath) {
    int archive = -1;
    if (lockFileAt(archivePath, archive) == Outcome::Busy) refuseInUse(archivePath);
    int lockFile = -1;
    try {
        lockFile = lockFileBeside(archivePath);
    } catch (const DbError&) {
        if (archive >= 0) ::close(archive);
        throw;
    }
    return std::unique_ptr<ArchiveLock>(new ArchiveLock(archivePath, lockFile, archive));
}

ArchiveLock::~ArchiveLock() {
    const auto it = heldLocks().constFind(keyOf(m_path));
    if (it != heldLocks().cend() && it.value() == this) heldLocks().erase(it);
    // Closing drops the locks.
    if (m_archive >= 0) ::close(m_archive);
    if (m_lockFile >= 0) ::close(m_lockFile);
}

void ArchiveLock::holdArchive() {
    if (m_archive >= 0 && sameFile(m_archive, m_path)) return;
    int archive = -1;
    if (lockFileAt(m_path, archive) == Outcome::Busy) refuseInUse(m_path);
    if (archive < 0) return;
    if (m_archive >= 0) ::close(m_archive);
    m_archive = archive;
}

bool ArchiveLock::holdsFileAtPath() const {
    return m_archive < 0 || sameFile(m_archive, m_path);
}

ArchiveLock* ArchiveLock::heldOn(const QString& archivePath) {
    return heldLocks().value(keyOf(archivePath), nullptr);
}

ArchiveLock::Handover::Handover(const QString& archivePath, const QString& replacement)
    : m_lock(heldOn(archivePath)) {
    if (!m_lock) return;
    // Nobody else knows the replacement's name yet; a file system without locks leaves it free.
    if (lockFileAt(replacement, m_descriptor) == Outcome::Busy) refuseInUse(archivePath);
}

ArchiveLock::Handover::~Handover() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

void ArchiveLock::Handover::done() {
    if (!m_lock) return;
    if (m_descriptor < 0) {
        // The replacement could not be locked beforehand: lock it under its new name.
        m_lock->holdArchive();
        return;
    }
    if (m_lock->m_archive >= 0) ::close(m_lock->m_archive);
    m_lock->m_archive = m_descriptor;
    m_descriptor = -1;
}

bool isWritable(const QString& archivePath) {
    const QFileInfo info(archivePath);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::access(folder.constData(), W_OK) != 0) return false;
    return !info.exists() || ::access(QFile::encodeName(archivePath).constData(), W_OK) == 0;
}

}  // namespace data
