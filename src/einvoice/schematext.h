#pragma once

#include <QString>

namespace einvoice {

// Texts as the schema lets them into the file. Names, addresses and descriptions take the characters
// of Latin-1 only: common typographic signs become their plain equivalents (curly quotes, dashes,
// the euro sign), accented letters outside Latin-1 lose their accent, anything else (an emoji, a
// control character) is dropped; line breaks and tabs become blanks, runs of blanks one blank.
// The result is cut to maxLength characters and has no blanks at either end.
QString latinText(const QString& text, int maxLength);
// The same for the fields that take plain ASCII only (numbers, codes).
QString basicLatinText(const QString& text, int maxLength);

// Amounts with a point and two decimals ("-12.50"); zero never carries a sign.
QString amountText(double value);
// Prices and quantities: two to eight decimals, as many as the value needs.
QString preciseText(double value);

}  // namespace einvoice
