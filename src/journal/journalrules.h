#pragma once

#include "common/money.h"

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
// sign, which the user is still typing and is left alone, and an amount mistyped (a text with
// digits that is no number, "1OOOOO"), which amountCellError names.
bool isLoneMinus(const QVariant& cell);
QVariant euroCellValue(const QVariant& cell);
// Why a lire or euro cell cannot be stored: an amount mistyped ("1OOOOO": the letter O for a zero)
// or one beyond the range of amounts. Empty for a number in range, an empty cell, a lone minus and
// a text without digits (which the euro rule makes 0).
QString amountCellError(int column, const QVariant& cell);
// Why the date typed for a movement cannot be stored: missing, or not a date. Empty when it is one.
QString dateCellError(const QString& typed);
// Whether a stored date belongs to the month shown.
bool inMonth(const QDate& date, int month, int year);
// A lire amount for an euro amount typed alone: the lire cell empty or 0 and the euro one not.
// nullopt when the lire cell keeps what it holds.
std::optional<double> lireFromEuro(const QVariant& lire, const QVariant& euro);

// The month's euro income and expense.
struct MonthTotals {
    common::Money entrate;
    common::Money uscite;
};
MonthTotals monthTotals(data::Database& database, int month, int year);

}  // namespace journal
