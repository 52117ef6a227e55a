#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace receivables {

// One instalment still owed: of which invoice, when due, how much, and how late on the day asked.
struct OpenInstalment {
    QString invoice;
    QDate invoiceDate;
    QVariant customer;
    QString customerName;
    int instalment = 1;  // from 1
    int instalments = 1;
    QDate due;
    common::Money amount;
    int daysOverdue = 0;  // 0 while not yet due
};

// The instalments of every invoice not marked paid, by the payment terms of its payment type (an
// unknown type or one without days: a single instalment on the invoice date), of its total less the
// credit notes that correct it; ordered by due date, then invoice. Worked out when asked, from what
// is stored: a changed invoice or payment type shows at once.
QList<OpenInstalment> openInstalments(data::Database& database, const QDate& today);

// A sum per key, in the order keys first appear.
struct Subtotal {
    QString key;
    common::Money amount;
    common::Money overdue;
};
QList<Subtotal> totalsByCustomer(const QList<OpenInstalment>& instalments);
// Keyed "2005-06", in calendar order.
QList<Subtotal> totalsByMonth(const QList<OpenInstalment>& instalments);

// The list as rows for a CSV file, with its heading row.
QList<QStringList> instalmentRows(const QList<OpenInstalment>& instalments);

}  // namespace receivables
