#pragma once

#include "data/dialect.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

struct sqlite3;

namespace data {

// The names of a database's tables and columns, found by their case-folded form, and the
// translations of the statements run on databases with that schema. One per schema per process,
// so that opening a connection costs no catalogue reading.
class Catalogue {
public:
    // The catalogue of the schema of the connection's main database.
    static std::shared_ptr<Catalogue> of(sqlite3* db);

    // The exact spelling of a table or column name given in any case; empty when unknown.
    QString exactName(const QString& name) const;
    bool isTable(const QString& exactName) const { return m_tables.contains(exactName); }
    // The translation of a statement, cached.
    std::shared_ptr<const Translation> translation(const QString& sql) const;

private:
    QHash<QString, QString> m_names;  // folded -> exact
    QSet<QString> m_tables;
    mutable QHash<QString, std::shared_ptr<const Translation>> m_translations;
};

}  // namespace data
