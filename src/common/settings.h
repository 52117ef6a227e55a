#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace common {

// The settings record (the first record of Impostazione): the company's letterhead and bank, the
// printing switches, the default VAT code, the electronic invoice's sender data. Every reader takes
// its values here, by column name, instead of a statement of its own.
class Settings {
public:
    // An archive without a settings record reads as one whose every value is null.
    static Settings read(data::Database& database);

    bool exists() const { return m_exists; }
    // The stored value of a column (any case); null for a column the record lacks.
    QVariant value(const QString& column) const;
    // The value as text; empty for null.
    QString text(const QString& column) const;
    // A switch: true for any number but 0.
    bool flag(const QString& column) const;

private:
    QHash<QString, QVariant> m_values;  // by lower-case column name
    bool m_exists = false;
};

}  // namespace common
