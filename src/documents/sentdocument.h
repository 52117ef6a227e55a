#pragma once

#include <QString>

namespace data {
class Database;
}

namespace documents {

struct DocumentKind;

// The file of the document's electronic invoice that the exchange system has (state "Inviata",
// "Consegnata" or "Non consegnata"), as "IT01234567897_00001.xml (Consegnata)"; empty when none.
QString sentFileOf(data::Database& database, const DocumentKind& kind, const QString& number);

// Before a document whose electronic invoice was sent is changed or deleted: says why that is
// unwise and asks; true when the user goes on (or nothing was sent).
bool confirmChangeOfSentDocument(data::Database& database, const DocumentKind& kind, const QString& number,
                                 bool deleting);

}  // namespace documents
