#include "data/archivelock.h"

#include "data/dberror.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace data {

std::unique_ptr<ArchiveLock> ArchiveLock::acquire(const QString& archivePath) {
    int descriptor = ::open(QFile::encodeName(archivePath + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) descriptor = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC);
    // Without a file to lock there is nothing another copy could be using either.
    if (descriptor < 0) return std::unique_ptr<ArchiveLock>(new ArchiveLock(-1));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            throw DbError(DbError::Kind::InUse, DbError::InUseNumber,
                          QStringLiteral("L'archivio %1 è già aperto da Tessaro.").arg(archivePath));
        }
        return std::unique_ptr<ArchiveLock>(new ArchiveLock(-1));
    }
    return std::unique_ptr<ArchiveLock>(new ArchiveLock(descriptor));
}

ArchiveLock::~ArchiveLock() {
    if (m_descriptor >= 0) ::close(m_descriptor);  // closing drops the lock
}

bool isWritable(const QString& archivePath) {
    const QFileInfo info(archivePath);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::access(folder.constData(), W_OK) != 0) return false;
    return !info.exists() || ::access(QFile::encodeName(archivePath).constData(), W_OK) == 0;
}

}  // namespace data
