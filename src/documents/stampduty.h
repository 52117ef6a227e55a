#pragma once

#include <QVariant>

namespace data {
class Database;
}

namespace documents {

class Document;

// Whether the settings charge the virtual stamp duty to the customer, on a line of the invoice,
// rather than leave it to the company.
bool stampDutyCharged(data::Database& database);

// Whether the document has the line that charges the stamp duty to the customer.
bool hasStampDutyLine(data::Database& database, const Document& document);

// Adds to a stored invoice the line that charges the stamp duty to the customer: "Imposta di bollo",
// 1 × 2,00 on the VAT code without VAT of Natura N1 (made, "Escluso art. 15", when the table has
// none), the whole invoice written again with its figures in one transaction. An invoice that has
// the line, or no lines at all, is left as it is; false then.
bool addStampDutyLine(data::Database& database, const QVariant& number);

}  // namespace documents
