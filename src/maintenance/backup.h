#pragma once

#include "data/maintenance.h"

#include <QDateTime>
#include <QString>

namespace maintenance {

struct Place;

// "bck" and the minute of the backup, "bck200506151030".
QString backupFolderName(const QDateTime& now);

// Makes the backup folder at the top of the place and copies the database into it as
// "fatturazione.mdb". Returns the folder. Throws platform::Error when anything fails, leaving no
// folder and no partial copy behind; a folder of the same minute makes it fail. The folder is
// written as "<name>.incompleto" and renamed when the copy in it is whole and checked, so a
// backup that is killed leaves no folder under a backup's name; the next backup removes what it
// left.
QString runBackup(const Place& place, const QString& database, const QDateTime& now,
                  const data::Progress& progress = {});

}  // namespace maintenance
