#include "maintenance/backup.h"

#include "maintenance/places.h"
#include "platform/error.h"

#include <QDir>

namespace maintenance {

namespace {

// The number of the old platform's "path not found", for a place that has gone.
constexpr int kPathNotFound = 76;

}  // namespace

QString backupFolderName(const QDateTime& now) {
    return QStringLiteral("bck") + now.toString(QStringLiteral("yyyyMMddHHmm"));
}

QString runBackup(const Place& place, const QString& database, const QDateTime& now,
                  const data::Progress& progress) {
    if (!isAvailable(place))
        throw platform::Error(kPathNotFound, QStringLiteral("Percorso non trovato: ") + place.path);
    const QString folder = QDir(place.path).filePath(backupFolderName(now));
    // mkdir, not mkpath: a folder of the same minute must make the backup fail, not mix with it.
    if (!QDir().mkdir(folder))
        throw platform::Error(kPathNotFound, QStringLiteral("Impossibile creare la cartella ") + folder);
    try {
        data::backupDatabase(database, QDir(folder).filePath(QStringLiteral("fatturazione.mdb")), progress);
    } catch (const platform::Error&) {
        QDir(folder).removeRecursively();
        throw;
    }
    return folder;
}

}  // namespace maintenance
