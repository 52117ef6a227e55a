/*
 * Reads the settings record once into a hash keyed by lower-case column name. Afterwards value,
 * text and flag look up any column in any case without running another statement.
 */
#include "common/settings.h"

#include "data/database.h"
#include "data/recordset.h"

#include <memory>

namespace common {

Settings Settings::read(data::Database& database) {
    Settings settings;
    // The first record written is the settings record; a later one is never read.
    const std::unique_ptr<data::Recordset> record =
        database.openReadOnlyRecordset(QStringLiteral("select * from Impostazione order by imp_Id"));
    // With no record, m_exists stays false and the hash stays empty, so every lookup returns a
    // null QVariant.
    if (record->isEmpty()) return settings;
    settings.m_exists = true;
    for (const QString& column : record->columnNames())
        settings.m_values.insert(column.toLower(), record->value(column));
    return settings;
}

QVariant Settings::value(const QString& column) const {
    return m_values.value(column.toLower());
}

QString Settings::text(const QString& column) const {
    const QVariant stored = value(column);
    return stored.isNull() ? QString() : stored.toString();
}

bool Settings::flag(const QString& column) const {
    // A null or missing value converts to 0, so an absent switch reads as off.
    return value(column).toLongLong() != 0;
}

}  // namespace common
