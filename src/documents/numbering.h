#pragma once

#include "documents/documentkind.h"

#include <QString>

namespace data {
class Database;
}
#include <QVariant>
#include <optional>

namespace documents {

// The number text of a sequence: two year digits, a hyphen and the sequence with at least five
// digits (05-00012). An empty year takes the current date's; a longer sequence keeps all its digits.
QString FormattaNumeroFattura(int sequence, const QString& year = {});

// The next number of a kind, one that no header and no line uses. Text numbers continue the greatest
// sequence of the current year (in a year without numbers yet, that of the latest earlier year, so
// the sequence runs on across a change of year); numbers of a later year or of another form never
// move it, and a number in use is skipped. Quotes take the greatest whole number plus one. A
// failure is reported under the kind's routine label and gives the first number.
QVariant nextNumber(const DocumentKind& kind);
QString CercaNumeroFattura();
// The number New gives, or nullopt when the year's numbers are used up (the user is told).
std::optional<QVariant> freeNumber(const DocumentKind& kind);

// Renumbering of a document that has not been written yet: asks for the number and answers the
// text to write into the number field, or nullopt when the document keeps its number (written
// already, cancelled, a number out of the kind's range, or the number belongs to another document;
// the user is told where it matters).
std::optional<QVariant> renumber(const DocumentKind& kind, bool adding);

// Whether a header of the kind has the number already (read through the caller's connection, so
// that inside its transaction the answer holds until it commits).
bool isNumberTaken(data::Database& database, const DocumentKind& kind, const QVariant& number);
// Whether a header or a line of the kind has the number: a number that lines left without their
// header still use is no free number.
bool isNumberUsed(data::Database& database, const DocumentKind& kind, const QVariant& number);
// What the user is told when a number belongs to another document.
QString numberTakenMessage(const DocumentKind& kind, const QString& number);

}  // namespace documents
