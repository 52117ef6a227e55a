#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace data {
class Database;
}

namespace common {

// How a payment type is paid, as the table Pagamenti states it: the electronic invoice carries it
// as its payment data, the printed invoice as its due dates.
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

// "30 60 90", "30/60/90", "30-60-90 gg": the days of each instalment; text that is no list of
// days gives none.
QList<int> paymentDays(const QString& text);

// What is wrong with the days a payment type is given, in the user's words; empty when they are a
// list of days (or nothing, paid at once).
QString paymentDaysProblem(const QString& text);

// The instalments of a total: due dates from the invoice date, amounts to the cent that add up to
// the total (the cents left over go to the first instalments).
QList<Instalment> instalments(const PaymentTerms& terms, const QDate& invoiceDate, qint64 totalCents);

// The payment types of the table by their description, case folded, as documents name them.
QHash<QString, PaymentTerms> readPaymentTerms(data::Database& database);

// The instalments a document shows, on paper and in its electronic invoice: those of the terms of
// its payment type when they have a method and the total is above zero, none otherwise.
QList<Instalment> documentInstalments(const QHash<QString, PaymentTerms>& terms, const QString& payment,
                                      const QDate& date, qint64 totalCents);

// The virtual stamp duty: owed when the lines without VAT of the kinds the stamp law taxes
// (excluded, not subject, exempt, margin scheme, non-taxable on a declaration of intent or other
// grounds; not exports or supplies within the EU) add up to more than 77,47 euro. The stamp a
// customer is charged is a line of its own, which does not count.
inline constexpr qint64 kStampDutyThresholdCents = 7747;
inline constexpr qint64 kStampDutyCents = 200;
bool stampDutyNatura(const QString& natura);
inline bool owesStampDuty(qint64 taxedCents) {
    return (taxedCents < 0 ? -taxedCents : taxedCents) > kStampDutyThresholdCents;
}

// The description of the line that charges the stamp duty to the customer.
inline const QString kStampDutyLine = QStringLiteral("Imposta di bollo");
// What the printed invoice says when the stamp duty applies.
inline const QString kStampDutyNote = QStringLiteral("Imposta di bollo assolta in modo virtuale");

}  // namespace common
