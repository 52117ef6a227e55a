/*
 * Lists documents left incomplete in each document kind's tables: line numbers with no header, and
 * headers whose lines no longer add up to the stored taxable amount. Kinds are checked in a fixed
 * order (invoices, delivery notes, quotes, credit notes). Within a kind, the lines with no header
 * come first, then the short headers, each sorted by number.
 */
#include "maintenance/damageddocuments.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentkind.h"

namespace maintenance {

namespace {

struct Kind {
    const documents::DocumentKind& kind;
    QString name;
};

// One line gives "1 riga rimasta"; any other count takes the plural, so 3 gives "3 righe rimaste".
QString linesText(qlonglong lines) {
    return lines == 1 ? QStringLiteral("1 riga rimasta") : QStringLiteral("%1 righe rimaste").arg(lines);
}

}  // namespace

QStringList damagedDocuments(data::Database& database) {
    const Kind kinds[] = {{documents::invoiceKind(), QStringLiteral("Fattura")},
                          {documents::deliveryNoteKind(), QStringLiteral("DDT")},
                          {documents::quoteKind(), QStringLiteral("Preventivo")},
                          {documents::creditNoteKind(), QStringLiteral("Nota di credito")}};
    QStringList found;
    for (const Kind& k : kinds) {
        const documents::DocumentKind& kind = k.kind;
        const int amount = kind.columnIndex(documents::LineColumn::Amount);
        // A kind whose lines have no amount column cannot be checked by either query and is passed
        // over.
        if (amount < 0) continue;
        const QString& number = kind.header.number;
        // Null numbers are left out on both sides, because in SQL a single null in the subquery
        // makes "not in" match nothing.
        const auto headless = database.openReadOnlyRecordset(
            QStringLiteral("select [%1] as n, count(*) as c from [%2] where [%1] is not null and [%1] not in "
                           "(select [%3] from [%4] where [%3] is not null) group by [%1] order by [%1]")
                .arg(kind.lineNumberField, kind.lineTable, number, kind.headerTable));
        for (headless->moveFirst(); !headless->eof(); headless->moveNext())
            found << QStringLiteral("%1 %2: intestazione persa (%3)")
                         .arg(k.name, headless->value(QStringLiteral("n")).toString(),
                              linesText(headless->value(QStringLiteral("c")).toLongLong()));
        // Amounts are compared in cents, as they are stored with two decimals.
        const auto short_ = database.openReadOnlyRecordset(
            QStringLiteral(
                "select h.[%1] as n, (select count(*) from [%3] l where l.[%4] = h.[%1]) as c from [%2] h "
                "where h.[%6] is not null and round(h.[%6] * 100) <> (select round(coalesce(sum(l.[%5]), "
                "0) * 100) from [%3] l where l.[%4] = h.[%1]) order by h.[%1]")
                .arg(number, kind.headerTable, kind.lineTable, kind.lineNumberField,
                     kind.columns.at(amount).field, kind.header.taxable));
        for (short_->moveFirst(); !short_->eof(); short_->moveNext()) {
            const qlonglong lines = short_->value(QStringLiteral("c")).toLongLong();
            // With no lines left it reads "tutte le righe perse"; with two it reads "righe perse
            // (2 righe rimaste)".
            found << QStringLiteral("%1 %2: %3")
                         .arg(k.name, short_->value(QStringLiteral("n")).toString(),
                              lines == 0 ? QStringLiteral("tutte le righe perse")
                                         : QStringLiteral("righe perse (%1)").arg(linesText(lines)));
        }
    }
    return found;
}

}  // namespace maintenance
