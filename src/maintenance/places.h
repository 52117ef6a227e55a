#pragma once

#include <QList>
#include <QString>

namespace maintenance {

// A mounted volume as the system reports it.
struct Volume {
    QString root;        // where it is mounted
    QString device;      // "/dev/sdb1", "server:/share", "//server/share"
    QString fileSystem;  // "vfat", "ext4", "nfs4", "cifs"...
    QString label;       // the volume's own name, when it has one
    bool writable = false;
    bool removable = false;  // a USB stick or an external disk
};

// A place a backup can be written to.
struct Place {
    enum class Kind { Home, Removable, Network, Other };
    QString path;  // the folder the backup folder is made in
    QString name;  // what the user reads in the list
    Kind kind = Kind::Home;
};

// The places offered for a backup: the home folder first, then every removable or external
// volume, every network volume and every other volume the user can write to; system volumes and
// volumes that hold the home folder (the home folder stands for them) are left out.
QList<Place> backupPlaces(const QString& home, const QList<Volume>& volumes);

// The volumes mounted now, with what the system tells of each.
QList<Volume> mountedVolumes();
// The places of this computer now.
QList<Place> backupPlaces();

// True while the place is still there to write to: a volume that has been pulled out leaves its
// empty mount folder behind on the system disk, which is no place for a backup.
bool isAvailable(const Place& place);

}  // namespace maintenance
