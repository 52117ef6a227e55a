/*
 * Turns the registry screen's criteria into one parameterised select on Anagrafica, runs it, and
 * maps each row to a FoundRecord. A condition is added only for a non-blank field, and every typed
 * value is bound in the same order as its placeholder. codeColumnText and registryListFormula work
 * as a pair: the texts written into the list's code column are later joined into the report's
 * selection formula.
 */
#include "search/registryquery.h"

#include "data/recordset.h"

namespace search {

RegistryType registryTypeFromText(const QString& text) {
    // The match is exact and case-sensitive; any other text, the empty one included, means Any.
    if (text == QStringLiteral("Clienti")) return RegistryType::Customers;
    if (text == QStringLiteral("Fornitori")) return RegistryType::Suppliers;
    return RegistryType::Any;
}

SearchStatement registrySearchStatement(const RegistryCriteria& criteria) {
    SearchStatement s;
    QStringList conditions;
    if (!criteria.code.trimmed().isEmpty()) {
        // Binds the number the code starts with, so "12ab" searches counter 12 and "abc" searches
        // counter 0.
        conditions << QStringLiteral("anag_Contatore = ?");
        s.params << leadingValue(criteria.code.trimmed());
    }
    if (const QString name = criteria.name.trimmed(); !name.isEmpty()) {
        // The names that can match lie in one stretch of the name index: read only that stretch.
        if (const QString prefix = literalPrefix(name); !prefix.isEmpty()) {
            conditions << QStringLiteral("anag_Denominazione >= ? and anag_Denominazione < ?");
            // Example: "Ros*" gives prefix "Ros", bounding the names to at least "Ros" and below
            // "Ros" followed by U+FFFF. A pattern starting with * has an empty prefix and gets no
            // range.
            s.params << prefix << QString(prefix + QChar(0xFFFF));
        }
        // The like condition is still needed, because the range only narrows the rows that are
        // read.
        conditions << QStringLiteral("anag_Denominazione like ?") + likeEscapeClause();
        s.params << likePattern(name);
    }
    if (!criteria.vatNumber.trimmed().isEmpty()) {
        conditions << QStringLiteral("anag_Partita_Iva like ?") + likeEscapeClause();
        s.params << likePattern(criteria.vatNumber.trimmed());
    }
    // Any adds no condition, so customers and suppliers are both listed.
    if (criteria.type == RegistryType::Customers) conditions << QStringLiteral("anag_Fornitore = 0");
    if (criteria.type == RegistryType::Suppliers) conditions << QStringLiteral("anag_Fornitore <> 0");
    // Distinct rows (the counter makes every row distinct) give a set read once, not row by row.
    s.sql = QStringLiteral(
                "select distinct top %1 anag_Contatore, anag_Denominazione, anag_Stato, "
                "anag_Partita_Iva from Anagrafica")
                .arg(kRegistryLimit);
    // With no conditions, the statement lists the first kRegistryLimit records by name.
    if (!conditions.isEmpty()) s.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    s.sql += QStringLiteral(" order by anag_Denominazione");
    return s;
}

std::vector<FoundRecord> findRecords(const RegistryCriteria& criteria) {
    const SearchStatement statement = registrySearchStatement(criteria);
    std::vector<FoundRecord> found;
    forEachRecord(statement, [&](const data::Recordset& records, int i) {
        found.push_back({records.valueAt(i, QStringLiteral("anag_Contatore")),
                         records.valueAt(i, QStringLiteral("anag_Denominazione")).toString(),
                         records.valueAt(i, QStringLiteral("anag_Stato")).toString(),
                         records.valueAt(i, QStringLiteral("anag_Partita_Iva")).toString()});
    });
    return found;
}

QString codeColumnText(const QVariant& code) {
    const qlonglong value = code.toLongLong();
    // Example: 12 gives " 12" and -3 gives "-3"; a value that does not convert becomes 0 and gives
    // " 0".
    return value >= 0 ? QLatin1Char(' ') + QString::number(value) : QString::number(value);
}

QString registryListFormula(const QStringList& codeTexts) {
    QStringList terms;
    // Example: " 12" and "-3" give "{Anagrafica.anag_Contatore} =  12 or
    // {Anagrafica.anag_Contatore} = -3"; an empty list gives an empty formula.
    for (const QString& code : codeTexts) terms << QStringLiteral("{Anagrafica.anag_Contatore} = ") + code;
    return terms.join(QStringLiteral(" or "));
}

}  // namespace search
