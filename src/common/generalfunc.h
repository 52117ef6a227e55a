#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace data {
class DbError;
}

namespace common {

// The small routines every screen shares. They keep no state of their own.

// A typed date made whole: "010205" and "01022005" become "01/02/2005", a recognised date is
// written "dd/mm/yyyy", anything else gives empty text. Never fails.
QString ControllaData(const QVariant& value);
// Empty text for a null value, the value itself otherwise.
QVariant ValoreNonNullo(const QVariant& value);
// One column of the first record of table whose key column equals key, as text; empty text when no
// record matches or the column is null. The key is always bound as a parameter; table and column
// names must be the program's own names (anything else is refused).
QString CercaValore(const QString& table, const QString& keyColumn, const QString& resultColumn,
                    const QVariant& key, bool numeric);
// The file chosen on the shared file-open dialog, without its folder; empty text when cancelled.
QString ScegliFile();
// Lire and euro at the fixed rate 1936.27: direction 1 euro to lire (to the nearest 50 lire),
// direction 2 lire to euro (to the cent). Any other direction shows "Errore!" and gives 0.
double ConvertiValuta(double amount, int direction);
// value rounded to a multiple of step, halves going up; step 0 leaves the value unchanged.
double Arrotonda(double value, double step);
// The warning for a grid row refused because its code repeats another one; other data errors pass
// silently.
void FiltraErroreDati(const data::DbError& error);
// "Eliminare la riga selezionata?": true when the user answers Yes. Every grid asks it before a
// row is deleted.
bool confirmRowDeletion();
// A date written month first, "MM/DD/YYYY", for date constants in statements.
QString FormatoDataSQL(const QDate& date);

// The euro's fixed conversion rate.
inline constexpr double kLirePerEuro = 1936.27;

}  // namespace common
