#include "journal/journalrules.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "data/typedinput.h"

namespace journal {

namespace {

constexpr int kFirstYear = 2006;

QString formulaDate(int year, int month) {
    return QStringLiteral("%1,%2,01").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString journalColumnName(int column) {
    static const QStringList names = {"pn_Data",        "pn_Descrizione",  "pn_Entrata_Lire",
                                      "pn_Uscita_Lire", "pn_Entrata_Euro", "pn_Uscita_Euro",
                                      "pn_Note"};
    return names.value(column);
}

QString journalHeading(int column) {
    static const QStringList headings = {"Data",         "Descrizione",  "Entrata Lire", "Uscita Lire",
                                         "Entrata Euro", " Uscita Euro", "Note"};
    return headings.value(column);
}

QStringList monthNames() {
    return {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
            "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
}

QStringList yearList(int currentYear, std::optional<int> earliestEntryYear) {
    const int first = std::min(kFirstYear, earliestEntryYear.value_or(kFirstYear));
    QStringList years;
    for (int year = first; year <= std::max(first, currentYear + 1); ++year) years << QString::number(year);
    return years;
}

std::optional<int> earliestEntryYear(data::Database& database) {
    const QVariant first = database.scalar(QStringLiteral("select min(pn_Data) from [Prima Nota]"));
    const QDate date = first.toDate();
    if (!date.isValid()) return std::nullopt;
    return date.year();
}

QString monthStatement(int month, int year) {
    return QStringLiteral("select * from [Prima Nota] where month(pn_data) = %1 and year(pn_data) = %2")
        .arg(month)
        .arg(year);
}

QString monthSelection(int month, int year) {
    const int nextMonth = month == 12 ? 1 : month + 1;
    const int nextYear = month == 12 ? year + 1 : year;
    return QStringLiteral("{prima nota.pn_Data} >= date(") + formulaDate(year, month) +
           QStringLiteral(") and {prima nota.pn_data} < date(") + formulaDate(nextYear, nextMonth) +
           QLatin1Char(')');
}

bool isLoneMinus(const QVariant& cell) {
    return cell.toString().trimmed() == QLatin1String("-");
}

QVariant euroCellValue(const QVariant& cell) {
    if (cell.isNull() || isLoneMinus(cell)) return cell;
    if (cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty()) return cell;
    return data::readNumber(cell) ? cell : QVariant(0);
}

std::optional<double> lireFromEuro(const QVariant& lire, const QVariant& euro) {
    const bool lireEmpty =
        lire.isNull() || lire.toString().trimmed().isEmpty() || data::readNumber(lire) == 0.0;
    const std::optional<double> euros = data::readNumber(euro);
    if (!lireEmpty || !euros || *euros == 0) return std::nullopt;
    return common::ConvertiValuta(*euros, 1);
}

MonthTotals monthTotals(data::Database& database, int month, int year) {
    const QString where = QStringLiteral(" from [Prima Nota] where month(pn_data) = ? and year(pn_data) = ?");
    MonthTotals totals;
    totals.entrate =
        database.scalar(QStringLiteral("select sum(pn_Entrata_Euro)") + where, {month, year}).toDouble();
    totals.uscite =
        database.scalar(QStringLiteral("select sum(pn_Uscita_Euro)") + where, {month, year}).toDouble();
    return totals;
}

}  // namespace journal
