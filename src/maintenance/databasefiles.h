#pragma once

#include "data/maintenance.h"

#include <QDateTime>
#include <QString>

namespace maintenance {

// Compacts the database into the temporary file and puts the compacted file in its place in one
// step. Throws platform::Error on failure; the database is then as it was.
void compactInPlace(const QString& database, const QString& temporary);

// Repairs the database; a damaged file is kept beside it as
// "<name>-danneggiato-yyyyMMdd-HHmm.mdb", and the documents the damaged pages left incomplete are
// named in the report. Throws platform::Error when it cannot.
data::RepairReport repairInPlace(const QString& database, const QDateTime& now);

// What the user is told after a repair: the completion message; that nothing was changed, when
// so; when the file had to be rebuilt, where the damaged file is, how many records each table got
// back and which documents are incomplete; the tables and columns made again.
QString repairMessage(const data::RepairReport& report);

}  // namespace maintenance
