#pragma once

#include <QString>
#include <QVariant>

namespace documents {

// The number a text starts with, as the editors read typed numbers: leading blanks, an optional
// sign, digits and a decimal point; 0 when the text does not start with a number ("12ab" is 12,
// "abc" and "" are 0).
double leadingNumber(const QString& text);

// A cell's value as the user sees it, trimmed.
QString cellText(const QVariant& value);

// A double as plain decimal text in the user's locale: 15 significant digits, no thousands separator
// (0.75 × 1.2 reads 0,9).
QString plainNumberText(double value);

}  // namespace documents
