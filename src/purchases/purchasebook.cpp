/*
 * Builds the purchase register of a period from the stored received invoices and writes it out as
 * CSV. readBookPeriod turns the user's text into dates and a title. purchaseBook reads one row per
 * VAT summary line of each document, negates credit notes, and adds each row into per-rate totals
 * and the grand totals. purchaseBookCsv lays out the lines, then the per-rate totals, then the
 * grand total, as ';'-separated UTF-8 text.
 */
#include "purchases/purchasebook.h"

#include "common/period.h"
#include "data/database.h"
#include "data/recordset.h"
#include "purchases/purchaseregister.h"

#include <QLocale>
#include <map>

namespace purchases {

namespace {

// Negates through the cents; when fromCents yields no value, the amount comes back unchanged.
common::Money negated(common::Money money) {
    return common::Money::fromCents(-money.cents()).value_or(money);
}

// When plus yields no value, the left operand is kept as the result.
common::Money sum(common::Money a, common::Money b) {
    return a.plus(b).value_or(a);
}

// Escapes one field of the ';'-separated file. For example, =SUM(A1) gains a leading apostrophe,
// and a;b is written between double quotes.
QString field(QString text) {
    // A cell that a spreadsheet would take for a formula is kept as text.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front())) text.prepend(u'\'');
    // Quoting is needed only for the separator, a double quote or a line break; an inner double
    // quote is written twice.
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        return u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

QString amount(common::Money money) {
    // The point of the plain amount becomes a decimal comma, as in the rate column.
    return money.toPlainString().replace(u'.', u',');
}

QString rate(double value) {
    // Two decimals with a comma: 22 gives "22,00" and 4.5 gives "4,50".
    return QString::number(value, 'f', 2).replace(u'.', u',');
}

}  // namespace

std::optional<BookPeriod> readBookPeriod(const QString& text) {
    const std::optional<common::RegisterPeriod> period = common::readRegisterPeriod(text);
    if (!period) return std::nullopt;
    switch (period->kind) {
        case common::RegisterPeriod::Kind::Month: {
            // The locale gives the month name in lower case, so its first letter is raised:
            // "marzo" becomes "Marzo".
            QString name = QLocale(QLocale::Italian).standaloneMonthName(period->number);
            if (!name.isEmpty()) name[0] = name[0].toUpper();
            return BookPeriod{period->from, period->to, QStringLiteral("%1 %2").arg(name).arg(period->year)};
        }
        case common::RegisterPeriod::Kind::Quarter:
            return BookPeriod{period->from, period->to,
                              QStringLiteral("%1° trimestre %2").arg(period->number).arg(period->year)};
        case common::RegisterPeriod::Kind::Year:
            // A year leaves the switch for the title below, as would any kind not listed.
            break;
    }
    return BookPeriod{period->from, period->to, QStringLiteral("Anno %1").arg(period->year)};
}

// Gives one BookLine per VAT summary row of each document dated in the period, so a document with
// two rates gives two lines. A document with no summary rows is left out, and a missing supplier
// leaves the name and VAT number empty.
PurchaseBook purchaseBook(data::Database& database, const BookPeriod& period) {
    PurchaseBook book;
    book.period = period;
    const auto rs = database.openReadOnlyRecordset(
        QStringLiteral(
            "select fr_Id, fr_Data, fr_Numero, fr_Tipo, anag_Denominazione, anag_Partita_Iva, "
            "frr_Aliquota, frr_Natura, frr_Imponibile, frr_Imposta from FattureRicevute join "
            "FattureRicevuteRiepilogo on frr_Fattura = fr_Id left join Anagrafica on anag_Contatore = "
            "fr_Fornitore where fr_Data between ? and ? order by fr_Data, fr_Id, frr_Aliquota desc, "
            "frr_Natura, frr_Id"),
        {period.from.toString(Qt::ISODate), period.to.toString(Qt::ISODate)});
    // Keyed by minus the rate in hundredths, then by Natura. The map's ascending order puts 22%
    // (-2200) before 10% (-1000), and an empty Natura before N1 at the same rate.
    std::map<std::pair<qint64, QString>, BookTotal> totals;
    for (; !rs->eof(); rs->moveNext()) {
        BookLine line;
        line.id = rs->value(QStringLiteral("fr_Id")).toLongLong();
        // Only the first ten characters are parsed, so a time stored after the ISO date is
        // ignored.
        line.date = QDate::fromString(rs->value(QStringLiteral("fr_Data")).toString().left(10), Qt::ISODate);
        line.number = rs->value(QStringLiteral("fr_Numero")).toString();
        line.type = rs->value(QStringLiteral("fr_Tipo")).toString();
        line.supplier = rs->value(QStringLiteral("anag_Denominazione")).toString();
        line.supplierVat = rs->value(QStringLiteral("anag_Partita_Iva")).toString();
        line.rate = rs->value(QStringLiteral("frr_Aliquota")).toDouble();
        line.nature = rs->value(QStringLiteral("frr_Natura")).toString();
        line.taxable = common::Money::fromStored(rs->value(QStringLiteral("frr_Imponibile")));
        line.tax = common::Money::fromStored(rs->value(QStringLiteral("frr_Imposta")));
        // Negating before any sum makes a credit note reduce both its rate's total and the grand
        // totals.
        if (line.type == u"TD04") {
            line.taxable = negated(line.taxable);
            line.tax = negated(line.tax);
        }
        // Rates are keyed in hundredths, from the highest down.
        BookTotal& total = totals[{-qRound64(line.rate * 100), line.nature}];
        total.rate = line.rate;
        total.nature = line.nature;
        total.taxable = sum(total.taxable, line.taxable);
        total.tax = sum(total.tax, line.tax);
        book.taxable = sum(book.taxable, line.taxable);
        book.tax = sum(book.tax, line.tax);
        book.lines.append(line);
    }
    for (const auto& [key, total] : totals) book.totals.append(total);
    return book;
}

QByteArray purchaseBookCsv(const PurchaseBook& book) {
    QStringList rows;
    rows << QStringLiteral("Registro acquisti;%1;dal %2 al %3")
                .arg(field(book.period.title), book.period.from.toString(QStringLiteral("dd/MM/yyyy")),
                     book.period.to.toString(QStringLiteral("dd/MM/yyyy")));
    rows << QStringLiteral("Data;Numero;Tipo;Fornitore;Partita IVA;Aliquota;Natura;Imponibile;Imposta");
    for (const BookLine& line : book.lines)
        rows << QStringList{line.date.toString(QStringLiteral("dd/MM/yyyy")),
                            field(line.number),
                            field(documentTypeName(line.type)),
                            field(line.supplier),
                            field(line.supplierVat),
                            rate(line.rate),
                            field(line.nature),
                            amount(line.taxable),
                            amount(line.tax)}
                    .join(u';');
    rows << QString();
    // Five empty fields put the rate, Natura and amounts under the same columns as in the document
    // rows.
    rows << QStringLiteral("Totali per aliquota;;;;;Aliquota;Natura;Imponibile;Imposta");
    for (const BookTotal& total : book.totals)
        rows << QStringLiteral(";;;;;%1;%2;%3;%4")
                    .arg(rate(total.rate), field(total.nature), amount(total.taxable), amount(total.tax));
    rows << QStringLiteral("Totale;;;;;;;%1;%2").arg(amount(book.taxable), amount(book.tax));
    // Every row, the last included, ends with CRLF.
    return (rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace purchases
