#pragma once

#include "search/documentsearchkind.h"
#include "search/searchsql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace search {

// The paid-state list: nothing chosen and "Tutte" both leave the paid flag out.
enum class PaidState { Any, Paid, Unpaid };
PaidState paidStateFromText(const QString& text);

// The criteria as the screen's fields hold them.
struct DocumentCriteria {
    QString number;        // as typed; blank means no number criterion
    QString startDate;     // "dd/mm/yyyy" or empty for 01/01/1900
    QString endDate;       // "dd/mm/yyyy" or empty for 01/01/2100
    QString customerCode;  // blank means any customer
    PaidState paid = PaidState::Any;
};

// At most this many documents are listed.
inline constexpr int kDocumentLimit = 200;

// The search: at most kDocumentLimit documents of the kind's table dated within the range, with the
// customer's name joined in, in the engine's natural order.
SearchStatement documentSearchStatement(const DocumentSearchKind& kind, const DocumentCriteria& criteria);

// One listed document.
struct FoundDocument {
    QVariant number;  // text, or a whole number for quotes
    QVariant date;
    QString customer;  // empty when no register record has the customer's code
    QVariant paid;     // -1/0, null when not set
    QVariant paymentDate;
};

// Runs the search on the main database, on a connection of its own closed before returning.
std::vector<FoundDocument> findDocuments(const DocumentSearchKind& kind, const DocumentCriteria& criteria);

// The list print's selection formula over the listed numbers, in list order; empty for no number.
QString documentListFormula(const DocumentSearchKind& kind, const QStringList& numbers);

}  // namespace search
