#pragma once

#include "einvoice/paymentterms.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace einvoice {

// What one electronic invoice says, gathered from the database before it is written. The figures
// (line amounts, the VAT groups, the total) are those of the document's VAT breakdown, never
// computed again here.

struct Address {
    QString street;
    QString postcode;
    QString town;
    QString province;
    QString country = QStringLiteral("IT");
};

struct Sender {
    QString name;
    QString vatNumber;
    QString taxCode;
    Address address;
    QString taxRegime = QStringLiteral("RF01");
    QString reaOffice;  // both or neither
    QString reaNumber;
    QString iban;  // the company's account
    QString bank;
};

struct Buyer {
    bool found = false;  // the document's customer code names a record of the register
    QString name;
    QString firstName;  // a private person's, as the register splits the name; empty: not split
    QString lastName;
    QString vatNumber;
    QString taxCode;
    Address address;
    QString recipientCode = QStringLiteral("0000000");
    QString pec;
};

struct Line {
    QString description;
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;  // to the cent
    double rate = 0;
    QString natura;          // of the line's VAT code; used only at 0%
    QString vatDescription;  // of the line's VAT code, in messages
    bool vatKnown = true;    // the line's VAT code names a record of the VAT table
};

// One group of the VAT breakdown.
struct Summary {
    double rate = 0;
    QString natura;
    QString vatDescription;
    double taxable = 0;
    double tax = 0;
};

enum class DocumentType { Invoice, CreditNote };

// A delivery note a deferred invoice gathers: its number, date and the invoice's lines (from 1) it
// covers; no lines when it covers the whole invoice.
struct DeliveryNoteRef {
    QString number;
    QDate date;
    QList<int> lines;
};

struct Invoice {
    DocumentType type = DocumentType::Invoice;
    QString number;
    QDate date;
    QString correctedNumber;  // credit notes: the invoice they correct, when known
    QDate correctedDate;
    Sender sender;
    Buyer buyer;
    QList<Line> lines;
    QList<Summary> summaries;
    double total = 0;
    QString note;                          // the document's note: the file's Causale
    QString paymentDescription;            // as the document names its payment type
    std::optional<PaymentTerms> payment;   // the payment type's terms, when it has them
    QList<DeliveryNoteRef> deliveryNotes;  // an invoice of delivery notes is a deferred one (TD24)

    // "la fattura 26-00001", "la nota di credito 26-00003": how messages name the document.
    QString title() const;
};

// TD01 or TD04.
QString documentTypeCode(DocumentType type);
// The file's TipoDocumento: TD24 for an invoice of delivery notes, otherwise TD01 or TD04.
QString documentTypeCode(const Invoice& invoice);

}  // namespace einvoice
