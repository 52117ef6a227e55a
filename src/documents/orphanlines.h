#pragma once

#include "documents/documentkind.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace documents {

// Lines whose document header is absent: older versions left them when a new document was
// abandoned or the program was cut short. Nothing shows them, yet they keep their number taken and
// a document given that number would adopt them.
struct OrphanLines {
    struct Number {
        QVariant number;  // null for lines stored without a number
        int lines = 0;
    };
    const DocumentKind* kind = nullptr;
    QList<Number> numbers;  // in ascending order
};

// The lines of every kind of document that have no header, by kind; kinds without any are left out.
QList<OrphanLines> findOrphanLines(data::Database& database);

// Removes, in one transaction, the lines of the numbers found that still have no header; answers
// how many lines went.
int removeOrphanLines(data::Database& database, const QList<OrphanLines>& found);

// The question that names the numbers found.
QString orphanLinesQuestion(const QList<OrphanLines>& found);

// Looks for lines without a header and, when there are some, names their numbers and asks whether
// to remove them; answers how many lines were removed. Start-up and the repair ask this.
int offerOrphanLineRemoval(data::Database& database);

}  // namespace documents
