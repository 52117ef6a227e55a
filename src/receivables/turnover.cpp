/*
 * Sums what each customer was invoiced in one calendar year, less that year's credit notes. For
 * each of the two document kinds, it queries the header table for the numbers and customer names
 * dated in the year, loads each document through the DocumentStore, and adds its taxable, tax and
 * total to a per-customer entry found by name and to the grand totals, subtracting credit notes.
 * The customers are then ordered by total, largest first. turnoverRows turns the result into a
 * heading, one row per customer, a blank row and a total row, for a CSV file or for the page.
 */
#include "receivables/turnover.h"

#include "common/csvfile.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentstore.h"

#include <algorithm>

namespace receivables {

namespace {

// Adds b to a, or subtracts b for a credit note; when the Money operation yields no value, a comes
// back unchanged, so that one amount is left out of the sum.
common::Money add(common::Money a, common::Money b, bool subtract) {
    return (subtract ? a.minus(b) : a.plus(b)).value_or(a);
}

}  // namespace

Turnover turnover(data::Database& database, int year) {
    Turnover result;
    result.year = year;
    // The bounds are zero-padded to four digits, so year 5 gives "0005-01-01". The query compares
    // only the first ten characters of fat_Data, so a stored "2005-12-31 10:00" still falls within
    // the year.
    const QString from = QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'));
    const QString to = QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0'));
    documents::DocumentStore store(database);
    for (const documents::DocumentKind* kind : {&documents::invoiceKind(), &documents::creditNoteKind()}) {
        // Whether a document is a credit note is decided by comparing addresses, which relies on
        // creditNoteKind() returning the same object on every call.
        const bool credit = kind == &documents::creditNoteKind();
        const auto records = database.openReadOnlyRecordset(
            QStringLiteral(
                "select d.fat_Numero, coalesce(a.anag_Denominazione, '') as nome from [%1] d left "
                "join Anagrafica a on a.anag_Contatore = d.fat_Codice_Cliente where substr(d.fat_Data, "
                "1, 10) between ? and ? order by d.fat_Numero")
                .arg(kind->headerTable),
            {from, to});
        // Every number and name is read out of the recordset before any document is loaded.
        QList<std::pair<QString, QString>> documents;
        for (records->moveFirst(); !records->eof(); records->moveNext())
            documents.append({records->value(QStringLiteral("fat_Numero")).toString(),
                              records->value(QStringLiteral("nome")).toString()});
        for (const auto& [number, name] : documents) {
            const std::optional<documents::Document> document = store.load(*kind, number);
            // A number the store cannot load is skipped: it is neither counted nor summed.
            if (!document) continue;
            // Stored figures are preferred, and computed ones are used only when none are stored.
            // Tax is derived as the difference, so total 122.00 and taxable 100.00 give tax 22.00;
            // when no difference can be formed, tax is zero.
            const common::Money taxable =
                document->hasStoredFigures() ? document->storedTaxable() : document->figures().taxableTotal();
            const common::Money total =
                document->hasStoredFigures() ? document->storedTotal() : document->figures().total();
            const common::Money tax = total.minus(taxable).value_or(common::Money());
            // Customers are grouped by name, not by code, so two customers with the same name
            // share one entry. Documents with no registry match come back from the left join with
            // an empty name and are gathered under one placeholder.
            const QString customer = name.isEmpty() ? QStringLiteral("(cliente non in anagrafica)") : name;
            auto it = std::find_if(result.customers.begin(), result.customers.end(),
                                   [&](const CustomerTurnover& c) { return c.customer == customer; });
            if (it == result.customers.end())
                it = result.customers.insert(result.customers.end(), CustomerTurnover{customer});
            (credit ? it->creditNotes : it->invoices) += 1;
            it->taxable = add(it->taxable, taxable, credit);
            it->tax = add(it->tax, tax, credit);
            it->total = add(it->total, total, credit);
            result.taxable = add(result.taxable, taxable, credit);
            result.tax = add(result.tax, tax, credit);
            result.total = add(result.total, total, credit);
        }
    }
    // Largest total first; equal totals fall back to a locale-aware name order, so 500.00 comes
    // before 300.00, and two customers at 300.00 appear alphabetically.
    std::stable_sort(result.customers.begin(), result.customers.end(),
                     [](const CustomerTurnover& a, const CustomerTurnover& b) {
                         if (a.total != b.total) return a.total > b.total;
                         return a.customer.localeAwareCompare(b.customer) < 0;
                     });
    return result;
}

QList<QStringList> turnoverRows(const Turnover& t, bool csv) {
    // A CSV file gets csvAmount's form, the page gets Money::toString's.
    const auto amount = [csv](common::Money m) { return csv ? common::csvAmount(m) : m.toString(); };
    QList<QStringList> rows = {{QStringLiteral("Cliente"), QStringLiteral("Fatture"),
                                QStringLiteral("Note di credito"), QStringLiteral("Imponibile"),
                                QStringLiteral("Imposta"), QStringLiteral("Totale")}};
    for (const CustomerTurnover& c : t.customers)
        rows.append({c.customer, QString::number(c.invoices), QString::number(c.creditNotes),
                     amount(c.taxable), amount(c.tax), amount(c.total)});
    // The blank row separates the customers from the year's total; callers showing the page drop
    // only the heading row.
    rows.append(QStringList());
    rows.append({QStringLiteral("Totale %1").arg(t.year), QString(), QString(), amount(t.taxable),
                 amount(t.tax), amount(t.total)});
    return rows;
}

}  // namespace receivables
