#pragma once

#include "common/money.h"
#include "documents/documentkind.h"
#include "documents/linecells.h"

#include <QString>
#include <QVariant>

namespace documents {

// The amount of the line being edited, run whenever one of its cells changes: price times
// quantity once both hold something, to the cent by the one rule of common::Money. A lone "-" in
// the price is a negative price being typed and waits; a price or quantity that is not a number
// becomes 0; one outside its bounds (or a product outside the range of amounts) leaves the amount
// empty, and prepareLine names it.
void computeAmount(LineCells& line);
// The same with a discount in percent taken off: a discount that is not a number becomes 0.
void computeDiscountedAmount(LineCells& line);
// Price times quantity once both hold something; a cell that is not a number makes the amount 0.
void computePlainAmount(LineCells& line);

// The keys of a column where a line is typed and sent on: Enter is dropped, Ctrl+Enter stores the
// line and moves to the next one.
GridKey entryKey(QChar key);

// What keeps the line from being stored: a quantity, price or discount outside its bounds, or an
// amount outside the range of amounts, named in Italian. Empty when the line may be stored.
QString lineInputError(const LineCells& line);

// Before a line is stored: a line with a cell out of bounds is refused with the message of
// lineInputError (false), and nothing of it changes. Otherwise it belongs to the number shown, takes the
// default VAT code when it has none, a price that is not a number becomes 0, and the amount with VAT is
// computed from the rate of its VAT code; amount and amount with VAT are kept to the cent. An empty amount
// (or a VAT code without a rate) leaves the amount with VAT empty.
bool prepareLine(LineCells& line, const QVariant& number, const QVariant& defaultVatCode);

// A chosen article fills the line: its code where the kind shows it, its description, quantity 1,
// its euro price, no discount and its VAT code; then the amount by the kind's rule.
void fillFromArticle(const DocumentKind& kind, LineCells& line, const QVariant& code,
                     const QString& description);

// The amount with the VAT of a rate in percent added, to the cent, halves away from zero.
common::Money amountWithVat(common::Money amount, double rate);

}  // namespace documents
