#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace tables {

// The values of the settings record by column: text for the text columns (empty for null), the code
// for a list (its first code when the stored one is not offered), bool for the two printing switches.
using SettingsValues = QHash<QString, QVariant>;

// The first record of Impostazione; a table without a record gives empty texts and false switches.
SettingsValues readSettings(data::Database& database);
// Writes every field of settingsFields() into the first record of Impostazione, adding that record
// when the table holds none.
void saveSettings(data::Database& database, const SettingsValues& values);

}  // namespace tables
