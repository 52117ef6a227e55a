#pragma once

#include "documents/documentkind.h"
#include "documents/linecells.h"

#include <QString>
#include <QVariant>

namespace documents {

// The amount of the line being edited, run whenever one of its cells changes: price times
// quantity once both hold something. A lone "-" in the price is a negative price being typed and
// waits; a price or quantity that is not a number becomes 0.
void computeAmount(LineCells& line);
// The same with a discount in percent taken off: a discount that is not a number becomes 0.
void computeDiscountedAmount(LineCells& line);
// Price times quantity once both hold something; a cell that is not a number makes the amount 0.
void computePlainAmount(LineCells& line);

// The keys of a column where a line is typed and sent on: Enter is dropped, Ctrl+Enter stores the
// line and moves to the next one.
GridKey entryKey(QChar key);

// Before a line is stored: it belongs to the number shown, takes the default VAT code when it has
// none, a price that is not a number becomes 0, and the amount with VAT is computed from the rate
// of its VAT code; amount and amount with VAT are kept to the cent. An empty amount (or a VAT code
// without a rate) leaves the amount with VAT empty.
void prepareLine(LineCells& line, const QVariant& number, const QVariant& defaultVatCode);

// A chosen article fills the line: its code where the kind shows it, its description, quantity 1,
// its euro price, no discount and its VAT code; then the amount by the kind's rule.
void fillFromArticle(const DocumentKind& kind, LineCells& line, const QVariant& code,
                     const QString& description);

// amount ÷ 100 × (rate + 100).
double amountWithVat(double amount, double rate);

}  // namespace documents
