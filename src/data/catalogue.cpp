/*
 * Builds lookup tables from an engine's table definitions and shares one Catalogue per schema text
 * across the process. It also caches statement translations on the catalogue they were made with.
 */
#include "data/catalogue.h"

#include "data/schema.h"
#include "data/textfold.h"

namespace data {

namespace {

// Caps the number of cached translations before the cache is emptied.
constexpr int kMaxTranslations = 4096;

}  // namespace

Catalogue::Catalogue(const QList<TableDefinition>& tables) {
    for (const TableDefinition& table : tables) {
        m_keys.insert(table.name, table.key);
        // Table and column names share one folded map. A later name with the same folded form
        // replaces the earlier entry.
        m_names.insert(textfold::fold(table.name), table.name);
        for (const QString& column : table.columns) m_names.insert(textfold::fold(column), column);
        for (const QString& column : table.textColumns) {
            // Document-number columns are left out, so they are compared by the engine's own
            // order.
            if (!schema::isDocumentNumber(column)) m_programCompared.insert(column);
        }
    }
}

std::shared_ptr<Catalogue> Catalogue::shared(const QString& schemaText,
                                             const std::function<QList<TableDefinition>()>& read) {
    // The key is the schema text, so read() runs once per distinct schema. The map lives until the
    // process ends.
    static QHash<QString, std::shared_ptr<Catalogue>> bySchema;
    if (const auto it = bySchema.constFind(schemaText); it != bySchema.constEnd()) return *it;
    auto catalogue = std::make_shared<Catalogue>(read());
    bySchema.insert(schemaText, catalogue);
    return catalogue;
}

QString Catalogue::exactName(const QString& name) const {
    return m_names.value(textfold::fold(name));
}

std::shared_ptr<const Translation> Catalogue::translation(const QString& sql) const {
    if (const auto it = m_translations.constFind(sql); it != m_translations.constEnd()) return *it;
    // Statements with values pasted into their text are all different: keep the cache bounded.
    if (m_translations.size() >= kMaxTranslations) m_translations.clear();
    auto translated = std::make_shared<const Translation>(translate(sql, *this));
    m_translations.insert(sql, translated);
    return translated;
}

}  // namespace data
