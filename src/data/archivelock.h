#pragma once

#include <QString>
#include <memory>

namespace data {

// Keeps a second copy of the program off an archive in use: an exclusive lock the system drops
// when the process ends, however it ends (kill -9 included). The lock lies on "<archive>.lock"
// beside the archive, or on the archive itself where its folder takes no new file.
class ArchiveLock {
public:
    // Throws DbError InUse when another process holds the archive.
    static std::unique_ptr<ArchiveLock> acquire(const QString& archivePath);
    ~ArchiveLock();
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

private:
    explicit ArchiveLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
};

// Whether the program may write the archive: the file (when there) and its folder take writes.
bool isWritable(const QString& archivePath);

}  // namespace data
