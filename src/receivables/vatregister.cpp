/*
 * Builds the sales VAT register of a date range and reads the period names users type. parsePeriod
 * takes the range from common::readRegisterPeriod and gives it a display name. vatRegister loads
 * each VAT code's Natura, collects invoice and credit note headers dated in the range, and orders
 * them by date, with invoices before credit notes on the same day, then by number. It then loads
 * each document and emits one row per non-empty VAT group, with credit note amounts negated, while
 * accumulating totals per rate, Natura and description, plus grand totals. vatRegisterRows lays
 * the register out as text rows.
 */
#include "receivables/vatregister.h"

#include "common/csvfile.h"
#include "common/period.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentstore.h"

#include <QHash>
#include <QLocale>

namespace receivables {

std::optional<Period> parsePeriod(const QString& text) {
    const std::optional<common::RegisterPeriod> period = common::readRegisterPeriod(text);
    if (!period) return std::nullopt;
    switch (period->kind) {
        case common::RegisterPeriod::Kind::Month:
            // Names: a month as "MM/yyyy" of its first day; a quarter as "T", its number, "/" and
            // the year (quarter 2 of 2005 gives "T2/2005").
            return Period{period->from, period->to, period->from.toString(QStringLiteral("MM/yyyy"))};
        case common::RegisterPeriod::Kind::Quarter:
            return Period{period->from, period->to,
                          QStringLiteral("T%1/%2").arg(period->number).arg(period->year)};
        case common::RegisterPeriod::Kind::Year:
            // A year breaks out of the switch and takes the final return, which names the period
            // by the year alone.
            break;
    }
    return Period{period->from, period->to, QString::number(period->year)};
}

VatRegister vatRegister(data::Database& database, const QDate& from, const QDate& to) {
    // The Natura text is trimmed and keyed by the VAT code as an integer; it is looked up only for
    // zero-rate groups.
    QHash<qlonglong, QString> natures;
    const auto vat = database.openReadOnlyRecordset(QStringLiteral("select IVA_Codice, IVA_Natura from IVA"));
    for (vat->moveFirst(); !vat->eof(); vat->moveNext())
        natures.insert(vat->value(QStringLiteral("IVA_Codice")).toLongLong(),
                       vat->value(QStringLiteral("IVA_Natura")).toString().trimmed());

    struct Entry {
        const documents::DocumentKind* kind;
        QString number;
        QDate date;
        QString customer;
    };
    QList<Entry> entries;
    for (const documents::DocumentKind* kind : {&documents::invoiceKind(), &documents::creditNoteKind()}) {
        const auto records = database.openReadOnlyRecordset(
            QStringLiteral(
                "select d.fat_Numero, d.fat_Data, a.anag_Denominazione from [%1] d left join Anagrafica a "
                "on a.anag_Contatore = d.fat_Codice_Cliente where substr(d.fat_Data, 1, 10) between ? and ?")
                .arg(kind->headerTable),
            {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
        for (records->moveFirst(); !records->eof(); records->moveNext())
            entries.append({kind, records->value(QStringLiteral("fat_Numero")).toString(),
                            records->value(QStringLiteral("fat_Data")).toDate(),
                            records->value(QStringLiteral("anag_Denominazione")).toString()});
    }
    // Same date: the invoice goes before the credit note. Same kind: numbers compare as text, so
    // "10" sorts before "9".
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.kind != b.kind) return a.kind == &documents::invoiceKind();
        return a.number < b.number;
    });

    VatRegister result;
    documents::DocumentStore store(database);
    for (const Entry& e : entries) {
        const std::optional<documents::Document> document = store.load(*e.kind, e.number);
        // A header whose document cannot be loaded is left out of the rows and the totals.
        if (!document) continue;
        const bool credit = e.kind == &documents::creditNoteKind();
        // Always uses the computed VAT groups, even when the document has stored figures.
        for (const documents::VatBreakdown::Group& g : document->figures().groups()) {
            // A group with nothing taxable and no tax adds no row and creates no total line.
            if (g.taxable.isZero() && g.tax.isZero()) continue;
            VatRegisterRow row;
            row.type = credit ? QStringLiteral("Nota di credito") : QStringLiteral("Fattura");
            row.number = e.number;
            row.date = e.date;
            row.customer = e.customer;
            row.vatCode = g.code.toString();
            row.description = g.description;
            row.rate = g.rate;
            // Only a zero rate carries a Natura; a code missing from the IVA table gives an empty
            // one.
            row.nature = g.rate == 0 ? natures.value(g.code.toLongLong()) : QString();
            // Negates credit note amounts, so taxable 100.00 becomes -100.00; if no negation can
            // be formed, the amount is zero.
            const auto sign = [&](common::Money m) {
                return credit ? common::Money().minus(m).value_or(common::Money()) : m;
            };
            row.taxable = sign(g.taxable);
            row.tax = sign(g.tax);
            result.rows.append(row);

            // Totals are keyed on rate, Natura and description together, so two 22% codes with
            // different descriptions give two total lines, in the order they are first met.
            auto it = std::find_if(result.totals.begin(), result.totals.end(), [&](const VatRateTotal& t) {
                return t.rate == row.rate && t.nature == row.nature && t.description == row.description;
            });
            if (it == result.totals.end())
                it = result.totals.insert(result.totals.end(),
                                          VatRateTotal{row.description, row.rate, row.nature, {}, {}});
            // When an addition yields no value, the running total keeps its previous amount.
            it->taxable = it->taxable.plus(row.taxable).value_or(it->taxable);
            it->tax = it->tax.plus(row.tax).value_or(it->tax);
            result.taxable = result.taxable.plus(row.taxable).value_or(result.taxable);
            result.tax = result.tax.plus(row.tax).value_or(result.tax);
        }
    }
    // Highest rate first (22 before 10 before 0); a stable sort keeps equal rates with different
    // Natura in first-met order.
    std::stable_sort(result.totals.begin(), result.totals.end(),
                     [](const VatRateTotal& a, const VatRateTotal& b) { return a.rate > b.rate; });
    return result;
}

QList<QStringList> vatRegisterRows(const VatRegister& r, bool forCsv) {
    // The Italian locale writes a rate of 22.0 as "22" and 5.5 as "5,5".
    const QLocale italian(QLocale::Italian);
    const auto amount = [forCsv](common::Money m) { return forCsv ? common::csvAmount(m) : m.toString(); };
    QList<QStringList> rows = {{QStringLiteral("Tipo"), QStringLiteral("Numero"), QStringLiteral("Data"),
                                QStringLiteral("Cliente"), QStringLiteral("Aliquota"),
                                QStringLiteral("Natura"), QStringLiteral("Descrizione IVA"),
                                QStringLiteral("Imponibile"), QStringLiteral("Imposta")}};
    for (const VatRegisterRow& row : r.rows)
        rows.append({row.type, row.number, row.date.toString(QStringLiteral("dd/MM/yyyy")), row.customer,
                     italian.toString(row.rate), row.nature, row.description, amount(row.taxable),
                     amount(row.tax)});
    // After the blank row come one row per rate total, then the grand total, all in the heading's
    // nine-column layout.
    rows.append(QStringList());
    for (const VatRateTotal& t : r.totals)
        rows.append({QStringLiteral("Totale aliquota"), QString(), QString(), QString(),
                     italian.toString(t.rate), t.nature, t.description, amount(t.taxable), amount(t.tax)});
    rows.append({QStringLiteral("Totale"), QString(), QString(), QString(), QString(), QString(), QString(),
                 amount(r.taxable), amount(r.tax)});
    return rows;
}

}  // namespace receivables
