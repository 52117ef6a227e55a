#pragma once

#include "documents/document.h"
#include "documents/documentkind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class Database;
}

namespace documents {

// A document another one is made from: its kind and number.
struct DocumentSource {
    const DocumentKind* kind = nullptr;
    QVariant number;
};

// A new document made from stored ones, not written yet: its header values (number, date, customer,
// payment, note, the corrected invoice of a credit note), its lines, and what it is made from. When
// nothing could be made, `refusal` tells the user why.
struct Conversion {
    std::optional<Document> document;
    QList<DocumentSource> sources;
    QString refusal;
};

// The document of kind `to` made from the stored document `from` `number`: the customer, payment,
// lines with their prices, discounts and VAT codes, under the next free number of `to` and dated
// `today`. Refused (nothing made) for a source that is not stored, whose customer is no longer in the
// register, that has been taken up already (a quote into a document, a delivery note into an
// invoice), or an invoice already corrected by credit notes for its whole amount. Reads only.
Conversion convertDocument(data::Database& database, const DocumentKind& from, const QVariant& number,
                           const DocumentKind& to, const QDate& today);

// One invoice of the delivery notes given, of one customer: for each note in the order given, a
// heading line "DDT n. … del …" and its lines. Refused like a single delivery note.
Conversion deferredInvoice(data::Database& database, const QStringList& noteNumbers, const QDate& today);

// Keeps only the lines chosen, numbered from 1: "1,3", "2-4"; empty text keeps them all. Answers why
// the choice is refused (a number out of range, a credit note for more than its invoice has left);
// empty when it stands.
QString keepChosenLines(data::Database& database, Conversion& conversion, const QString& chosen);

// Writes the lines of a conversion's document under its number (its header is the editor's), in one
// transaction; false, nothing written, when the number has been taken meanwhile.
bool writeConversionLines(data::Database& database, Conversion& conversion);

// Why a document of kind `kind` `number`, made from `sources`, may not be written now (a source taken
// up meanwhile by another document, a credit note beyond what its invoice has left); empty when it may.
// Read through the caller's connection, so inside its transaction the answer holds until it commits.
QString conversionRefusal(data::Database& database, const DocumentKind& kind, const QVariant& number,
                          const QList<DocumentSource>& sources);
// Records that the document `kind` `number` was made from `sources`: from now on a quote is
// "Accettato" and a delivery note "Fatturato" with that number.
void linkSources(data::Database& database, const DocumentKind& kind, const QVariant& number,
                 const QList<DocumentSource>& sources);
// Forgets a deleted document's links, both ways: the notes it invoiced are free again; and of an
// invoice, the payments recorded of its instalments.
void unlinkDocument(data::Database& database, const DocumentKind& kind, const QVariant& number);

// What became of a source: "Accettato: fattura n. 05-00003", "Fatturato: fattura n. 05-00003";
// empty while nothing was made from it.
QString sourceState(data::Database& database, const DocumentKind& kind, const QVariant& number);
// The invoice a delivery note was invoiced with; empty when none.
QString invoiceOfDeliveryNote(data::Database& database, const QVariant& number);

// The delivery notes of a customer dated within a period (both ends included) that no invoice
// takes up yet, oldest first, with their totals as stored.
struct OpenDeliveryNote {
    QString number;
    QDate date;
    common::Money total;
};
QList<OpenDeliveryNote> openDeliveryNotes(data::Database& database, const QVariant& customer,
                                          const QDate& from, const QDate& to);

// The heading line a deferred invoice carries above the lines of each delivery note:
// "DDT n. 05-00001 del 20/05/2005".
QString deliveryNoteHeading(const QString& number, const QDate& date);

// A delivery note an invoice was made from, with the invoice's lines (rows from 0) it brought: those
// under its heading line, up to the next note's heading. No rows when the invoice holds no heading
// of the note (an invoice of one note, or headings the user removed): then the note covers it all.
struct InvoicedDeliveryNote {
    QString number;
    QDate date;
    QList<int> rows;
};
// The delivery notes an invoice was made from, in the order of their headings (notes without one
// after them, by number). Reads only; notes deleted since are left out.
QList<InvoicedDeliveryNote> deliveryNotesOfInvoice(data::Database& database, const Document& invoice);

}  // namespace documents
