#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// What a user types, read the one way every screen and the engine share.
namespace data {

// Whether the value holds a number of an integer or floating type (text does not count).
bool isNumber(const QVariant& value);
// Whether the value holds a number of an integer type.
bool isWholeNumber(const QVariant& value);

// A typed number. A comma is the decimal separator and points then group thousands ("1.234,5");
// in a text without a comma a point is the decimal separator ("12.50"), and several points group
// thousands ("1.000.000"). Blank text, anything else and infinities give nothing.
std::optional<double> readNumber(const QString& text);
// A number stays as it is; anything else is read as its text.
std::optional<double> readNumber(const QVariant& value);

// A typed date, day first: d/m/yy or dd/mm/yyyy with '/', '-' or '.' between (two-digit years
// 00-29 in this century, 30-99 in the last), day and month alone in the current year, or the ISO
// form yyyy-mm-dd. An invalid date for anything else.
QDate readDate(const QString& text);

}  // namespace data
