/*
 * Finds the places a backup can be written to. mountedVolumes reads each ready mount from
 * QStorageInfo and adds whether it is writable and whether its block device is removable.
 * backupPlaces puts the home folder first, drops system, read-only and home-holding mounts, then
 * names, classes and sorts the rest. isAvailable later checks that a chosen place is still
 * mounted.
 */
#include "maintenance/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace maintenance {

namespace {

// The type must match one of these exactly; any type not listed counts as local.
bool isNetworkFileSystem(const QString& type) {
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),  QStringLiteral("cifs"),
        QStringLiteral("smb3"),  QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
        QStringLiteral("afs"),   QStringLiteral("9p"),    QStringLiteral("fuse.rclone")};
    return network.contains(type);
}

// File systems that hold no user files: the kernel's views, containers' layers, packages.
bool isSystemFileSystem(const QString& type) {
    static const QStringList system = {
        QStringLiteral("proc"),           QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),         QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),     QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("configfs"),       QStringLiteral("fusectl"),     QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),      QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("autofs"),         QStringLiteral("binfmt_misc"), QStringLiteral("squashfs"),
        QStringLiteral("overlay"),        QStringLiteral("efivarfs"),    QStringLiteral("nsfs"),
        QStringLiteral("ramfs"),          QStringLiteral("rpc_pipefs"),  QStringLiteral("fuse.portal"),
        QStringLiteral("fuse.gvfsd-fuse")};
    return system.contains(type);
}

bool isUnder(const QString& path, const QString& folder) {
    // "/media" holds itself and "/media/usb" but not "/mediafiles". A folder given with a trailing
    // slash gets no second slash.
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// Folders of the system itself; the removable volumes' folders under /run are the exception.
bool isSystemFolder(const QString& root) {
    // This test comes first because "/run" in the list below would otherwise exclude removable
    // volumes.
    if (isUnder(root, QStringLiteral("/run/media"))) return false;
    static const QStringList system = {
        QStringLiteral("/proc"), QStringLiteral("/sys"),  QStringLiteral("/dev"), QStringLiteral("/run"),
        QStringLiteral("/boot"), QStringLiteral("/snap"), QStringLiteral("/var"), QStringLiteral("/tmp"),
        QStringLiteral("/etc"),  QStringLiteral("/usr"),  QStringLiteral("/opt"), QStringLiteral("/srv")};
    // The root is checked on its own, because "/" as a folder to test against would match every
    // path.
    return root == u'/' || std::any_of(system.begin(), system.end(),
                                       [&](const QString& folder) { return isUnder(root, folder); });
}

Place::Kind kindOf(const Volume& volume) {
    // A network file system counts as Network even when it is mounted under /media.
    if (isNetworkFileSystem(volume.fileSystem)) return Place::Kind::Network;
    if (volume.removable || isUnder(volume.root, QStringLiteral("/media")) ||
        isUnder(volume.root, QStringLiteral("/run/media")))
        return Place::Kind::Removable;
    return Place::Kind::Other;
}

QString nameOf(const Volume& volume, Place::Kind kind) {
    // Without a label, the last part of the mount path stands in, so "/media/user/STICK" gives
    // "STICK". Network places show their device instead.
    const QString label = volume.label.isEmpty() ? QFileInfo(volume.root).fileName() : volume.label;
    switch (kind) {
        case Place::Kind::Removable:
            return QStringLiteral("Unità esterna %1 (%2)").arg(label, volume.root);
        case Place::Kind::Network:
            return QStringLiteral("Cartella di rete %1 (%2)").arg(volume.device, volume.root);
        default:
            return QStringLiteral("Volume %1 (%2)").arg(label, volume.root);
    }
}

// A block device on a USB bus or marked removable by the kernel.
bool isRemovableDevice(const QString& device) {
    if (!device.startsWith(QStringLiteral("/dev/"))) return false;
    // "/dev/sdb1" becomes "/sys/class/block/sdb1", followed through its links to the device's own
    // folder; a path that does not resolve gives an empty string.
    const QString node =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    if (node.isEmpty()) return false;
    if (node.contains(QStringLiteral("/usb"))) return true;
    // A partition's own folder has no "removable"; its disk, one level up, has.
    for (const QString& folder : {node, QFileInfo(node).absolutePath()}) {
        QFile flag(folder + QStringLiteral("/removable"));
        // The first "removable" file that opens decides the answer, even when it reads "0".
        if (flag.open(QIODevice::ReadOnly)) return flag.readAll().trimmed() == "1";
    }
    return false;
}

}  // namespace

QList<Place> backupPlaces(const QString& home, const QList<Volume>& volumes) {
    QList<Place> places{{home, QStringLiteral("Cartella personale (%1)").arg(home), Place::Kind::Home}};
    QList<Place> found;
    for (const Volume& volume : volumes) {
        // With home "/home/user", a volume mounted at "/home" is dropped, since the home entry
        // stands for it.
        if (!volume.writable || isSystemFileSystem(volume.fileSystem) || isSystemFolder(volume.root) ||
            isUnder(home, volume.root))
            continue;
        // A root reported twice keeps its first entry.
        if (std::any_of(found.begin(), found.end(), [&](const Place& p) { return p.path == volume.root; }))
            continue;
        const Place::Kind kind = kindOf(volume);
        found.append({volume.root, nameOf(volume, kind), kind});
    }
    // Kinds sort in their declared order, Removable, Network, Other, and by path within a kind.
    // kindOf never gives Home, so the home entry stays first.
    std::stable_sort(found.begin(), found.end(), [](const Place& a, const Place& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.path < b.path;
    });
    return places + found;
}

QList<Volume> mountedVolumes() {
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady()) continue;
        const QString device = QString::fromLocal8Bit(storage.device());
        // A volume counts as writable only when it is not mounted read-only and its root folder
        // accepts writes for this user.
        volumes.append({storage.rootPath(), device, QString::fromLatin1(storage.fileSystemType()),
                        storage.name(), !storage.isReadOnly() && QFileInfo(storage.rootPath()).isWritable(),
                        isRemovableDevice(device)});
    }
    return volumes;
}

QList<Place> backupPlaces() {
    return backupPlaces(QDir::homePath(), mountedVolumes());
}

bool isAvailable(const Place& place) {
    if (!QFileInfo(place.path).isDir()) return false;
    if (place.kind == Place::Kind::Home) return true;
    const QStorageInfo storage(place.path);
    // A pulled-out volume leaves its mount folder on the disk beneath it, whose root then differs
    // from the place's path.
    return storage.isValid() && storage.isReady() && storage.rootPath() == place.path;
}

}  // namespace maintenance
