#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace data {
class Database;
}

namespace journal {

// The grid's columns, in the order shown.
enum JournalColumn {
    ColData = 0,
    ColDescrizione,
    ColEntrataLire,
    ColUscitaLire,
    ColEntrataEuro,
    ColUscitaEuro,
    ColNote,
    JournalColumnCount
};
QString journalColumnName(int column);
QString journalHeading(int column);

// "Gennaio" to "Dicembre", the positions of the month list.
QStringList monthNames();
// The years the list offers: from 2006, or from the earliest entry's year when that is earlier, up
// to the year after the current one.
QStringList yearList(int currentYear, std::optional<int> earliestEntryYear);
// The year of the journal's earliest entry; nullopt for an empty journal.
std::optional<int> earliestEntryYear(data::Database& database);

// The entries of a month (1 to 12) of a year, as the grid loads them.
QString monthStatement(int month, int year);
// The print's selection formula: from the first day of the month to before the first of the next.
QString monthSelection(int month, int year);

// The euro and lire cells of a row being written, as texts the user typed or values read back.
struct AmountCells {
    QVariant entrataLire;
    QVariant uscitaLire;
    QVariant entrataEuro;
    QVariant uscitaEuro;
};
// The euro rule of a row: a euro cell holding anything but a number becomes 0, except a lone minus
// sign, which the user is still typing and is left alone.
bool isLoneMinus(const QVariant& cell);
QVariant euroCellValue(const QVariant& cell);
// A lire amount for an euro amount typed alone: the lire cell empty or 0 and the euro one not.
// nullopt when the lire cell keeps what it holds.
std::optional<double> lireFromEuro(const QVariant& lire, const QVariant& euro);

// The month's euro income and expense.
struct MonthTotals {
    double entrate = 0;
    double uscite = 0;
};
MonthTotals monthTotals(data::Database& database, int month, int year);

}  // namespace journal
