#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace einvoice {

// How a payment type is paid, as the table Pagamenti states it for the electronic invoice.
struct PaymentTerms {
    QString description;      // the payment type's own, as documents name it
    QString method;           // ModalitaPagamento, MP01 to MP23; empty: the file carries no payment data
    QList<int> days;          // one instalment per entry, due that many days after the invoice; none: at once
    bool endOfMonth = false;  // each due date moves to the end of its month
    bool bankAccount = false;  // paid into the company's account: its IBAN goes into the file
};

// One instalment: when it falls due and how much.
struct Instalment {
    QDate due;
    qint64 cents = 0;
};

// The payment methods of the schema, code and Italian name.
const QList<QPair<QString, QString>>& paymentMethods();

// "30 60 90", "30/60/90", "30-60-90 gg": the days of each instalment; text that is no list of
// days gives none.
QList<int> paymentDays(const QString& text);

// The instalments of a total: due dates from the invoice date, amounts to the cent that add up to
// the total (the cents left over go to the first instalments).
QList<Instalment> instalments(const PaymentTerms& terms, const QDate& invoiceDate, qint64 totalCents);

}  // namespace einvoice
