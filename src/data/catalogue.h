#pragma once

#include "data/dialect.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data {

// What an engine tells of one table.
struct TableDefinition {
    QString name;
    QStringList columns;
    QString key;              // the single column that identifies a row; empty when there is none
    QStringList textColumns;  // columns declared as text
};

// The names of a database's tables and columns, found by their case-folded form, and the
// translations of the statements run on databases with that schema. One per schema per process,
// so that opening a connection costs no catalogue reading.
class Catalogue {
public:
    explicit Catalogue(const QList<TableDefinition>& tables);
    // The catalogue of the schema described by schemaText; read() runs only for a schema not met yet.
    static std::shared_ptr<Catalogue> shared(const QString& schemaText,
                                             const std::function<QList<TableDefinition>()>& read);

    // The exact spelling of a table or column name given in any case; empty when unknown.
    QString exactName(const QString& name) const;
    bool isTable(const QString& exactName) const { return m_keys.contains(exactName); }
    // The column that identifies a row of the table; empty when it has none.
    QString keyColumn(const QString& table) const { return m_keys.value(table); }
    // Whether the column (exact name) is text that the program compares without regard to case
    // and accents: no index of the file can hold that order, so statements ask for it. Document
    // numbers are the exception: codes the program writes in plain letters and digits, which the
    // engine's own case-insensitive order sorts alike and its indexes find at once.
    bool isProgramCompared(const QString& column) const { return m_programCompared.contains(column); }
    // The translation of a statement, cached.
    std::shared_ptr<const Translation> translation(const QString& sql) const;

private:
    QHash<QString, QString> m_names;  // folded -> exact
    QHash<QString, QString> m_keys;   // table -> key column
    QSet<QString> m_programCompared;
    mutable QHash<QString, std::shared_ptr<const Translation>> m_translations;
};

}  // namespace data
