#pragma once

#include <QString>
#include <QVariant>

// How values travel between Qt and the engine: dates as ISO text, booleans as -1/0, amounts as
// double, counters as 64-bit integers.
namespace data {

enum class ColumnType { Text, Integer, Real, Boolean, Date, Blob, Expression };

// A column of a record set: the name it is read by and, for a column of a table, the table's
// column it writes to.
struct ColumnInfo {
    QString name;
    QString source;
    ColumnType type = ColumnType::Expression;
};

namespace values {

// The type of a column from its declared type ("TEXT", "DATE", "BOOLEAN"...); null for an expression.
ColumnType typeFromDeclaration(const char* declaredType);

// The value callers read for a stored value of a column of the type.
QVariant readable(ColumnType type, const QVariant& stored);
// The value to store for what a caller set; throws DbError ConversionError when it does not fit.
QVariant storable(ColumnType type, const QVariant& value, const QString& column);

QString isoDate(const QDate& date);
QString isoDateTime(const QDateTime& dateTime);

}  // namespace values
}  // namespace data
