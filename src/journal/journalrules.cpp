/*
 * Stateless helpers behind the monthly cash journal. They give the grid's column names and
 * headings and the month and year lists, build the SQL that loads a month and the print formula
 * that selects it, and judge and normalise the amount and date cells of a row being written. They
 * also derive a lire amount from an euro one and total a month's euro columns. Only
 * earliestEntryYear and monthTotals touch the database; the rest work on the values passed in, so
 * they can be called in any order.
 */
#include "journal/journalrules.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "data/typedinput.h"

#include <algorithm>
#include <cmath>

namespace journal {

namespace {

constexpr int kFirstYear = 2006;

// Builds the year,month,day argument of the formula's date(): the month is padded to two digits
// and the day is always 01, so month 3 gives "…,03,01".
QString formulaDate(int year, int month) {
    return QStringLiteral("%1,%2,01").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString journalColumnName(int column) {
    static const QStringList names = {"pn_Data",        "pn_Descrizione",  "pn_Entrata_Lire",
                                      "pn_Uscita_Lire", "pn_Entrata_Euro", "pn_Uscita_Euro",
                                      "pn_Note"};
    // QStringList::value returns an empty string for a column outside 0 to 6, so a bad index
    // yields no name rather than an out-of-range access.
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
    // The list starts at the earlier of 2006 and the earliest entry's year; the upper bound is at
    // least first, so a current year before 2006 still yields the single year 2006.
    const int first = std::min(kFirstYear, earliestEntryYear.value_or(kFirstYear));
    QStringList years;
    for (int year = first; year <= std::max(first, currentYear + 1); ++year) years << QString::number(year);
    return years;
}

std::optional<int> earliestEntryYear(data::Database& database) {
    // An empty table, or any result that does not convert to a valid date, gives nullopt.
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
    // December wraps to January of the next year, so month 12 selects from the first of December
    // up to before the following first of January.
    const int nextMonth = month == 12 ? 1 : month + 1;
    const int nextYear = month == 12 ? year + 1 : year;
    return QStringLiteral("{prima nota.pn_Data} >= date(") + formulaDate(year, month) +
           QStringLiteral(") and {prima nota.pn_data} < date(") + formulaDate(nextYear, nextMonth) +
           QLatin1Char(')');
}

bool isLoneMinus(const QVariant& cell) {
    return cell.toString().trimmed() == QLatin1String("-");
}

namespace {

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Lire were worth 1936,27 to the euro: the largest lire amount is the euro range in lire.
constexpr double kLireLimit = static_cast<double>(common::Money::kLimitCents) / 100 * 1936.27;

}  // namespace

QVariant euroCellValue(const QVariant& cell) {
    // Null, a lone minus and blank strings pass through unchanged, as does anything that reads as
    // a number or holds a digit, so "1OOOOO" survives for amountCellError to name while "abc"
    // becomes 0.
    if (cell.isNull() || isLoneMinus(cell)) return cell;
    if (cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty()) return cell;
    if (data::readNumber(cell) || hasDigit(cell.toString())) return cell;
    return QVariant(0);
}

QString amountCellError(int column, const QVariant& cell) {
    if (cell.isNull() || isLoneMinus(cell)) return {};
    const bool lire = column == ColEntrataLire || column == ColUscitaLire;
    // Lire cells allow kLireLimit and euro cells the Money limit in whole units; a numeric cell
    // that is finite and within it passes at once.
    const double limit = lire ? kLireLimit : static_cast<double>(common::Money::kLimitCents) / 100;
    if (data::isNumber(cell)) {
        const double value = cell.toDouble();
        if (std::isfinite(value) && std::fabs(value) <= limit) return {};
    }
    const QString text = cell.toString().trimmed();
    // Text without digits is no error here, since euroCellValue turns it into 0; out-of-range
    // numbers and texts with digits go on to readBoundedNumber, whose error follows the column
    // heading in the message.
    if (text.isEmpty() || (!data::isNumber(cell) && !hasDigit(text))) return {};
    const common::ReadNumber read = common::readBoundedNumber(text, limit);
    if (read.value) return {};
    return journalHeading(column) + QStringLiteral(": ") + read.error +
           QStringLiteral(
               "\r\nCorreggere l'importo (una lettera O al posto dello zero?) oppure premere Esc.");
}

QString dateCellError(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QStringLiteral("La data del movimento è obbligatoria.");
    // An empty result from ControllaData counts as not a date; the quoted input is cut to 40
    // characters.
    if (common::ControllaData(typed).isEmpty())
        return QStringLiteral("La data \"%1\" non è valida.").arg(typed.trimmed().left(40));
    return {};
}

bool inMonth(const QDate& date, int month, int year) {
    return date.isValid() && date.month() == month && date.year() == year;
}

std::optional<double> lireFromEuro(const QVariant& lire, const QVariant& euro) {
    // The lire side counts as empty when null, blank or reading as 0. A non-numeric text yields an
    // empty optional, which compares unequal to 0.0, so it keeps its value. Lire "0" with euro
    // "10" converts; lire "5", or a missing or zero euro amount, gives nullopt.
    const bool lireEmpty =
        lire.isNull() || lire.toString().trimmed().isEmpty() || data::readNumber(lire) == 0.0;
    const std::optional<double> euros = data::readNumber(euro);
    if (!lireEmpty || !euros || *euros == 0) return std::nullopt;
    return common::ConvertiValuta(*euros, 1);
}

MonthTotals monthTotals(data::Database& database, int month, int year) {
    // Month and year are bound as parameters, and both sums share the same where clause.
    const QString where = QStringLiteral(" from [Prima Nota] where month(pn_data) = ? and year(pn_data) = ?");
    MonthTotals totals;
    totals.entrate = common::Money::fromStored(
        database.scalar(QStringLiteral("select sum(pn_Entrata_Euro)") + where, {month, year}));
    totals.uscite = common::Money::fromStored(
        database.scalar(QStringLiteral("select sum(pn_Uscita_Euro)") + where, {month, year}));
    return totals;
}

}  // namespace journal
