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
    common::Money amount;  // the instalment's
    common::Money paid;    // what was recorded paid of it
    QDate paidOn;          // the last payment recorded
    int daysOverdue = 0;   // 0 while not yet due

    // What is still owed of it.
    common::Money owed() const { return amount.minus(paid).value_or(common::Money()); }
};

// The instalments of every invoice not marked paid, by the payment terms of its payment type (an
// unknown type or one without days: a single instalment on the invoice date), of its total less the
// credit notes that correct it, less what was recorded paid of each; those still owed, ordered by due
// date, then invoice. Worked out when asked, from what is stored: a changed invoice or payment type
// shows at once, and a payment recorded for a due date the invoice no longer has counts for nothing.
QList<OpenInstalment> openInstalments(data::Database& database, const QDate& today);
// Every instalment of one invoice, paid or not; empty for a number without an invoice.
QList<OpenInstalment> invoiceInstalments(data::Database& database, const QString& invoice,
                                         const QDate& today);

// Records that `amount` of the instalment of `invoice` due on `due` was paid on `paidOn`, in one
// transaction with the invoice's "Pagata" (and its payment date), which then follows its
// instalments: set when every one is paid, cleared otherwise. Payments kept for due dates the
// invoice no longer has are dropped. Answers why the payment is refused (no such instalment, an
// amount of nothing or beyond what the instalment still owes, a date before the invoice's); empty
// when it is recorded.
QString recordPayment(data::Database& database, const QString& invoice, const QDate& due, const QDate& paidOn,
                      common::Money amount, const QDate& today);
// Forgets the payments recorded of one instalment; the invoice's "Pagata" follows as above.
void cancelPayments(data::Database& database, const QString& invoice, const QDate& due, const QDate& today);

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
