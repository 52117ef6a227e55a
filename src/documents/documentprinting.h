#pragma once

#include "common/money.h"
#include "common/paymentterms.h"

#include <QList>

#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace documents {

struct DocumentKind;
class Document;

// What an invoice says of its payment, on paper as in its electronic invoice: the instalments of
// its payment type's terms (none when the type has no method) and whether it owes the virtual
// stamp duty. A credit note says only the latter, other kinds of document nothing.
struct InvoicePayment {
    QList<common::Instalment> instalments;
    bool stampDuty = false;
};
InvoicePayment invoicePayment(data::Database& database, const Document& document);

// A line of the document that charges the stamp duty to the customer: "Imposta di bollo" on a VAT
// code of Natura N1; it does not count towards the stamp duty's threshold.
bool isStampDutyLine(const Document& document, int row, const QString& natura);

// Prints one document of a kind through the program's report request: the kind's template
// (bozza.rpt when draft is -1), a selection formula on the document's number, the VAT breakdown of
// its lines (description, taxable amount, rate and tax of each VAT group, then the taxable total,
// the total VAT and the total), the company letterhead and bank line as the settings ask, and the
// printed number; then runs it: preview window when preview is not 0, printer otherwise. Copies 0
// becomes 1 and is written back. A document without lines prints nothing. Nothing is written to the
// archive. Database and report failures go to the caller.
void printDocument(const Document& document, int preview, int& copies, int draft);
// The same for the stored document of a number, as DocumentStore loads it; a number without a
// document prints nothing.
void printDocument(const DocumentKind& kind, const QVariant& number, int preview, int& copies, int draft);

// The print routines of the four kinds, as the editors and batch printing call them.
void StampaFattura(const QString& numero, int preview, int& copies, int draft);
void StampaDDT(const QString& numero, int preview, int& copies, int draft);
void StampaNotaCredito(const QString& numero, int preview, int& copies, int draft);
void StampaPreventivo(qint32 numero, int preview, int& copies, int draft);

// The company's letterhead and bank text from the settings record; with no record every text is
// left as it was. The bank text is empty unless the record asks for the bank to be printed.
void LeggiIntestazione(QString& denominazione, QString& indirizzo, QString& localita, QString& cap,
                       QString& partitaIva, QString& codiceFiscale, QString& datiBonifico,
                       QString& cameraCommercio);

// An amount as formulas take it: two decimals, a point, no thousands separator (1234.50, -3.00).
QString fmt(common::Money value);
// A rate or any other number the same way; never "-0.00".
QString fmt(double value);

}  // namespace documents
