#include "data/catalogue.h"

#include "data/textfold.h"

#include <sqlite3.h>
#include <QByteArray>

namespace data {

namespace {

constexpr int kMaxTranslations = 4096;

// Runs a one-column query and returns its texts (the catalogue's own reading: no dialect).
QStringList texts(sqlite3* db, const char* sql, const QByteArray& parameter = {}) {
    QStringList result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return result;
    if (!parameter.isNull())
        sqlite3_bind_text(statement, 1, parameter.constData(), parameter.size(), SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        result.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                        sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return result;
}

}  // namespace

std::shared_ptr<Catalogue> Catalogue::of(sqlite3* db) {
    static QHash<QString, std::shared_ptr<Catalogue>> bySchema;
    const QStringList schema =
        texts(db, "select type || ' ' || name || ' ' || coalesce(sql, '') from sqlite_master order by name");
    const QString key = schema.join(u'\n');
    if (const auto it = bySchema.constFind(key); it != bySchema.constEnd()) return *it;

    auto catalogue = std::make_shared<Catalogue>();
    for (const QString& table : texts(db,
                                      "select name from sqlite_master where type in ('table', 'view') and "
                                      "substr(name, 1, 7) <> 'sqlite_'")) {
        catalogue->m_tables.insert(table);
        catalogue->m_names.insert(textfold::fold(table), table);
        for (const QString& column : texts(db, "select name from pragma_table_info(?)", table.toUtf8())) {
            catalogue->m_names.insert(textfold::fold(column), column);
        }
    }
    bySchema.insert(key, catalogue);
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
