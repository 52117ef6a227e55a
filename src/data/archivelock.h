#pragma once

#include <QString>
#include <memory>

namespace data {

// Keeps a second copy of the program off an archive in use: an exclusive lock on the archive file
// itself, which the system drops when the process ends, however it ends (kill -9 included). A lock
// on the file, not on a name beside it: deleting a lock file does not free the archive, and a user
// who may only read the folder still meets the lock of the user who opened it first. A lock on
// "<archive>.lock" is taken as well where the folder allows, so a copy that only looks there is
// kept off too.
class ArchiveLock {
public:
    // Throws DbError InUse when another process holds the archive. An archive that does not exist
    // yet is held through the lock file until holdArchive() is called once it has been created.
    static std::unique_ptr<ArchiveLock> acquire(const QString& archivePath);
    ~ArchiveLock();
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

    // Takes the lock on the file now at the archive's path when it is not the one held: after the
    // archive was created. Throws InUse when another process got there first.
    void holdArchive();

    // False when another file has taken the archive's name (or the name is gone) since the lock
    // was taken; true while the archive is still to be created.
    bool holdsFileAtPath() const;

    // The lock this process holds on the archive at the path; null when it holds none.
    static ArchiveLock* heldOn(const QString& archivePath);

    // Hands the lock over to a file that is about to take the archive's name (compaction, repair):
    // the new file is locked before the rename, so no other copy can start on it in between, and
    // the old file's lock is dropped once the rename is done. Without done() (the rename failed)
    // the lock stays on the old file.
    class Handover {
    public:
        Handover(const QString& archivePath, const QString& replacement);
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;
        void done();

    private:
        ArchiveLock* m_lock;
        int m_descriptor = -1;
    };

private:
    ArchiveLock(QString path, int lockFile, int archive);

    QString m_path;
    int m_lockFile;  // the lock file's descriptor, -1 when the folder gave none
    int m_archive;   // the archive's descriptor, -1 while the archive does not exist
};

// Whether the program may write the archive: the file (when there) and its folder take writes.
bool isWritable(const QString& archivePath);

}  // namespace data
