#pragma once

#include "common/money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace common {

// A list as Italian spreadsheets open it: UTF-8 with a byte-order mark, fields separated by
// semicolons, amounts with a decimal comma and no thousands separator, lines ended by CR LF. A field
// holding a semicolon, a quote or a line break is quoted, its quotes doubled.
QByteArray csvText(const QList<QStringList>& rows);
// "1234,50" / "-0,70".
QString csvAmount(Money amount);
// Writes the list to a file; false when it cannot be written.
bool writeCsv(const QString& path, const QList<QStringList>& rows);
// The same, telling the user when the file cannot be written.
bool saveCsv(const QString& path, const QList<QStringList>& rows);

}  // namespace common
