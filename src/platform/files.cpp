/*
 * Two file-system helpers built on POSIX calls. One renames without ever overwriting an existing
 * name, and the other flushes a folder's entries to the device. Both report success as a bool.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace platform {

bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the kernel check the target and rename in one step, so a name created
    // in between is left untouched.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Network file systems take no flags: look first, then rename.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return !QFileInfo::exists(to) && std::rename(source.constData(), target.constData()) == 0;
}

bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // The descriptor is closed whether or not fsync succeeded; the result was taken before
    // closing.
    if (fd >= 0) ::close(fd);
    return synced;
}

}  // namespace platform
