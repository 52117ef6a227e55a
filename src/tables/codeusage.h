#pragma once

#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace tables {

// Which documents refer to the rows of a code table: the lines name a VAT code by its counter,
// the headers a payment type by its description. Banks are named by no document. The settings
// name their default VAT code.
enum class CodeUsage { None, VatCode, PaymentType };

// The refusal to delete a row that documents use, or empty text when nothing uses it. A VAT row is
// known to the grid by its rate and description; every VAT code that has both counts.
QString refusalToDelete(data::Database& database, CodeUsage usage, const QVariant& code,
                        const QVariant& description);

// The stored document lines whose VAT code has this rate and description.
int vatCodeLines(data::Database& database, const QVariant& rate, const QVariant& description);

// The question asked before the rate of a VAT code that stored lines use is changed: Yes adds a new
// code with the new rate instead, No changes the rate all the same.
QString vatRateChangeQuestion(int lines, const QVariant& description, const QVariant& oldRate,
                              const QVariant& newRate);

}  // namespace tables
