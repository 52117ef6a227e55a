/*
 * Builds the document search query and the print formula for a list of found documents.
 * documentSearchStatement assembles SQL with '?' placeholders and a parameter list kept in the
 * same order. findDocuments runs that statement and copies each row into a FoundDocument.
 * documentListFormula turns the listed numbers into a selection formula for the report.
 */
#include "search/documentquery.h"

#include "data/recordset.h"

namespace search {

namespace {

// The bounds of the date range when a field is empty.
const QDate kEarliest(1900, 1, 1);
const QDate kLatest(2100, 1, 1);

// Empty or unreadable text falls back to the given bound, so an open end of the range takes in
// every date up to that bound.
QDate dateOr(const QString& text, const QDate& fallback) {
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date : fallback;
}

// Each quote is doubled and the whole is wrapped in quotes: l'IVA becomes 'l''IVA'.
QString quotedFormulaText(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

PaidState paidStateFromText(const QString& text) {
    if (text == QStringLiteral("Si")) return PaidState::Paid;
    if (text == QStringLiteral("No")) return PaidState::Unpaid;
    // Anything other than "Si" or "No", "Tutte" and empty included, sets no paid criterion.
    return PaidState::Any;
}

SearchStatement documentSearchStatement(const DocumentSearchKind& kind, const DocumentCriteria& criteria) {
    SearchStatement s;
    s.sql = QStringLiteral(
                "select top %1 d.fat_Numero, d.fat_Data, d.fat_Pagato, d.fat_Data_Pagamento, "
                "c.anag_Denominazione from [%2] as d left join Anagrafica as c "
                "on c.anag_Contatore = d.fat_Codice_Cliente where ")
                .arg(kDocumentLimit)
                .arg(kind.table());
    QStringList conditions;
    if (!criteria.number.trimmed().isEmpty()) {
        // Whole numbers compare for equality. Otherwise a like match with '*' on both sides finds
        // the typed text anywhere in the number.
        if (kind.numberMatch() == NumberMatch::Whole) {
            conditions << QStringLiteral("d.fat_Numero = ?");
            s.params << leadingValue(criteria.number);
        } else {
            conditions << QStringLiteral("d.fat_Numero like ?") + likeEscapeClause();
            s.params << QString(QLatin1Char('*') + likePattern(criteria.number) + QLatin1Char('*'));
        }
    }
    // The date clause is always added, so the statement never ends with an empty "where". Each
    // condition's parameters are appended in the order of its placeholders.
    conditions << QStringLiteral("d.fat_Data between ? and ?");
    s.params << dateOr(criteria.startDate, kEarliest) << dateOr(criteria.endDate, kLatest);
    if (!criteria.customerCode.trimmed().isEmpty()) {
        conditions << QStringLiteral("d.fat_Codice_Cliente = ?");
        s.params << leadingValue(criteria.customerCode);
    }
    if (kind.hasPaidState && criteria.paid != PaidState::Any) {
        conditions << QStringLiteral("d.fat_Pagato = ?");
        // The paid flag is stored as -1 for paid and 0 for unpaid.
        s.params << (criteria.paid == PaidState::Paid ? -1 : 0);
    }
    s.sql += conditions.join(QStringLiteral(" and "));
    return s;
}

std::vector<FoundDocument> findDocuments(const DocumentSearchKind& kind, const DocumentCriteria& criteria) {
    const SearchStatement statement = documentSearchStatement(kind, criteria);
    std::vector<FoundDocument> found;
    forEachRecord(statement, [&](const data::Recordset& records, int i) {
        found.push_back({records.valueAt(i, QStringLiteral("fat_Numero")),
                         records.valueAt(i, QStringLiteral("fat_Data")),
                         records.valueAt(i, QStringLiteral("anag_Denominazione")).toString(),
                         records.valueAt(i, QStringLiteral("fat_Pagato")),
                         records.valueAt(i, QStringLiteral("fat_Data_Pagamento"))});
    });
    return found;
}

QString documentListFormula(const DocumentSearchKind& kind, const QStringList& numbers) {
    const QString field = QStringLiteral("{%1.fat_Numero} = ").arg(kind.printTable());
    QStringList terms;
    for (const QString& number : numbers) {
        // Example for a kind with text numbers and print table Fattura: numbers A1 and A2 give
        // "{Fattura.fat_Numero} = 'A1' or {Fattura.fat_Numero} = 'A2'".
        terms << field + (kind.numberMatch() == NumberMatch::Whole ? leadingValue(number).toString()
                                                                   : quotedFormulaText(number));
    }
    return terms.join(QStringLiteral(" or "));
}

}  // namespace search
