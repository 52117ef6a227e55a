#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace einvoice {
class SchemaValidator;
}

namespace purchases {

// A party of a received invoice: the seller (CedentePrestatore) or the buyer
// (CessionarioCommittente), as the file gives it.
struct Supplier {
    QString vatCountry;  // IdFiscaleIVA/IdPaese
    QString vatNumber;   // IdFiscaleIVA/IdCodice
    QString taxCode;     // CodiceFiscale
    QString name;        // Denominazione, or Nome and Cognome
    QString address;     // Indirizzo and NumeroCivico
    QString postCode;
    QString town;
    QString province;
    QString country;
};

struct ReceivedLine {
    int number = 0;
    QString code;  // the first CodiceArticolo's value
    QString description;
    double quantity = 0;  // 0 when the file gives none
    QString unit;
    double unitPrice = 0;
    common::Money amount;
    double vatRate = 0;
    QString nature;
};

struct VatSummary {
    double rate = 0;
    QString nature;
    common::Money taxable;
    common::Money tax;
    QString chargeability;  // EsigibilitaIVA
};

struct Instalment {
    QString method;  // ModalitaPagamento, MP01…
    QDate due;
    common::Money amount;
    QString iban;
};

struct Attachment {
    QString name;
    QString format;
    QString description;
    QByteArray data;
};

// A name to save an attachment under: the file's own name without any folder, with the characters
// no file name may hold replaced; "allegato<n>" (with the format as extension) when nothing is left.
QString attachmentFileName(const Attachment& attachment, int number);

// One body of a received FatturaPA file: one document.
struct ReceivedInvoice {
    Supplier supplier;
    Supplier customer;  // who received it: the business itself, as the supplier wrote it
    int body = 1;       // its place among the file's bodies, from 1
    QString type;       // TD01, TD04, TD24…
    QString currency;
    QDate date;
    QString number;
    common::Money taxable;  // sum of the VAT summary
    common::Money vat;
    common::Money total;    // ImportoTotaleDocumento, or taxable plus VAT when the file gives none
    QString paymentTerms;   // CondizioniPagamento
    QString paymentMethod;  // the first instalment's method
    QList<ReceivedLine> lines;
    QList<VatSummary> summary;
    QList<Instalment> instalments;
    QList<Attachment> attachments;
    QString causale;
};

// The outcome of reading the bytes of one file.
struct ReadFile {
    QList<ReceivedInvoice> invoices;  // one for each body; empty when error is set
    QString error;                    // why the file is refused, in Italian
    bool isSigned = false;            // it came in a CAdES envelope
    bool signedContentRead = false;   // the envelope's content could be taken out
};

// Files larger than this are refused unread: a received invoice with its attachments stays well
// below it.
inline constexpr qsizetype kMaxFileSize = 20 * 1024 * 1024;

// The XML inside a CAdES envelope (".p7m", DER or the same in base64), or why it cannot be read.
struct Unwrapped {
    QByteArray content;
    QString error;
};
Unwrapped unwrapSigned(const QByteArray& bytes);
// Whether the bytes look like an envelope rather than XML.
bool looksSigned(const QByteArray& bytes);

// Reads a received FatturaPA (FPR12 or FPA12), plain or signed, and checks it against the schema. A
// document type definition (and with it any entity, internal or external) is refused before
// parsing, and nothing is ever fetched.
ReadFile readInvoiceFile(const QByteArray& bytes, const einvoice::SchemaValidator& schema);

}  // namespace purchases
