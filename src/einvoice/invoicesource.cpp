/*
 * Builds Invoice values from the database for the XML writer and the checks. The constructor reads
 * the sender from the settings, the VAT table's natura for each code and the payment types; these
 * are kept for every later read. read() loads one document through DocumentStore, fills the
 * header, the payment terms, a credit note's corrected invoice and the delivery notes, and takes
 * the buyer from a cache filled on first use. readLines copies the lines and takes the VAT groups
 * and the total from the document's figures. documentsBetween lists which documents a period
 * holds, to be passed to read() one at a time.
 */
#include "einvoice/invoicesource.h"

#include "common/settings.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/vatbreakdown.h"

namespace einvoice {

namespace {

// A NULL column reads as an empty string.
QString text(const data::Recordset& rs, const char* column) {
    const QVariant value = rs.value(QString::fromUtf8(column));
    return value.isNull() ? QString() : value.toString();
}

// This gives the store's kind, whose headerTable documentsBetween also queries.
const documents::DocumentKind& kindOf(DocumentType type) {
    return type == DocumentType::Invoice ? documents::invoiceKind() : documents::creditNoteKind();
}

// With no record, found stays false and the buyer keeps its defaults; checkBuyer then reports it.
// The address is filled in field order: street, postcode, town, province, country. An empty
// country is read as IT by countryOf.
Buyer readBuyer(data::Database& database, const QVariant& code) {
    Buyer buyer;
    const auto rs =
        database.openRecordset(QStringLiteral("select * from Anagrafica where anag_Contatore = ?"), {code});
    if (rs->isEmpty()) return buyer;
    buyer.found = true;
    buyer.name = text(*rs, "anag_Denominazione");
    buyer.firstName = text(*rs, "anag_Nome").trimmed();
    buyer.lastName = text(*rs, "anag_Cognome").trimmed();
    buyer.vatNumber = text(*rs, "anag_Partita_Iva");
    buyer.taxCode = text(*rs, "anag_Codice_Fiscale");
    buyer.address = {text(*rs, "anag_Indirizzo"), text(*rs, "anag_Cap"), text(*rs, "anag_Località"),
                     text(*rs, "anag_Provincia"), text(*rs, "anag_Nazione")};
    buyer.recipientCode = text(*rs, "anag_Codice_Destinatario");
    buyer.pec = text(*rs, "anag_PEC");
    return buyer;
}

}  // namespace

// With no settings record, the Sender keeps its defaults, and senderProblems reports what is
// missing.
Sender readSender(data::Database& database) {
    Sender sender;
    const common::Settings settings = common::Settings::read(database);
    if (!settings.exists()) return sender;
    const auto text = [&](const char* column) { return settings.text(QString::fromUtf8(column)); };
    sender.name = text("imp_Denominazione");
    sender.vatNumber = text("imp_Partita_Iva");
    sender.taxCode = text("imp_Codice_Fiscale");
    sender.address = {text("imp_Indirizzo"), text("imp_CAP"), text("imp_Localita"), text("imp_Provincia"),
                      text("imp_Nazione")};
    sender.taxRegime = text("imp_Regime_Fiscale");
    sender.reaOffice = text("imp_REA_Ufficio");
    sender.reaNumber = text("imp_REA_Numero");
    // The settings keep the company's IBAN in the column the first version used for a path.
    sender.iban = text("imp_Path_Acroread").remove(u' ').toUpper();
    sender.bank = text("imp_Banca").trimmed();
    return sender;
}

// Reads the settings, the VAT natures and the payment types once. Every read() then works from
// these copies.
InvoiceSource::InvoiceSource(data::Database& database)
    : m_database(database),
      m_sender(readSender(database)),
      m_store(std::make_unique<documents::DocumentStore>(database)) {
    // Natures are keyed by the numeric VAT code. A code absent here makes a line's vatKnown false.
    const auto rs = database.openRecordset(QStringLiteral("select IVA_Codice, IVA_Natura from IVA"));
    for (; !rs->eof(); rs->moveNext())
        m_natures.insert(rs->value(QStringLiteral("IVA_Codice")).toLongLong(),
                         text(*rs, "IVA_Natura").trimmed());
    const auto payments = database.openRecordset(QStringLiteral(
        "select pag_Descrizione, pag_Modalita, pag_Giorni, pag_Fine_Mese, pag_IBAN from Pagamenti"));
    for (; !payments->eof(); payments->moveNext()) {
        PaymentTerms terms;
        terms.description = text(*payments, "pag_Descrizione").trimmed();
        terms.method = text(*payments, "pag_Modalita").trimmed().toUpper();
        terms.days = paymentDays(text(*payments, "pag_Giorni"));
        terms.endOfMonth = payments->value(QStringLiteral("pag_Fine_Mese")).toLongLong() != 0;
        terms.bankAccount = payments->value(QStringLiteral("pag_IBAN")).toLongLong() != 0;
        // Types without a method are left out, so a document naming one gets no terms and no
        // DatiPagamento. Keys are case-folded, and a later duplicate description replaces an
        // earlier one.
        if (!terms.method.isEmpty()) m_payments.insert(terms.description.toCaseFolded(), terms);
    }
}

InvoiceSource::~InvoiceSource() = default;

// The type, number and sender are set before loading, so even a missing document names itself in
// messages.
Invoice InvoiceSource::read(const DocumentRef& document) {
    Invoice invoice;
    invoice.type = document.type;
    invoice.number = document.number;
    invoice.sender = m_sender;
    const std::optional<documents::Document> stored = m_store->load(kindOf(document.type), document.number);
    // When the document fails to load, the invoice has no date, no lines and a buyer not found,
    // and invoiceProblems refuses it.
    if (!stored) return invoice;
    invoice.date = stored->date().toDate();
    invoice.note = stored->value(QStringLiteral("fat_Nota")).toString();
    invoice.paymentDescription =
        stored->value(QStringLiteral("fat_Descrizione_Pagamento")).toString().trimmed();
    // Only invoices get payment terms. A credit note therefore never writes DatiPagamento.
    if (document.type == DocumentType::Invoice &&
        m_payments.contains(invoice.paymentDescription.toCaseFolded()))
        invoice.payment = m_payments.value(invoice.paymentDescription.toCaseFolded());
    if (document.type == DocumentType::CreditNote) {
        invoice.correctedNumber =
            stored->value(QStringLiteral("fat_Numero_Fattura_Rettificata")).toString().trimmed();
        invoice.correctedDate = stored->value(QStringLiteral("fat_Data_Fattura_Rettificata")).toDate();
        // The date not typed is the corrected invoice's own, when the archive holds it.
        if (!invoice.correctedNumber.isEmpty() && !invoice.correctedDate.isValid())
            invoice.correctedDate =
                m_database
                    .scalar(QStringLiteral("select fat_Data from Fattura where fat_Numero = ?"),
                            {invoice.correctedNumber})
                    .toDate();
    }
    const QVariant customer = stored->customer();
    const qlonglong code = customer.toLongLong();
    // Buyers are cached by numeric customer code and read once per source, so a change in the
    // register while the source lives is not seen. A NULL customer gives code 0.
    if (!m_buyers.contains(code)) m_buyers.insert(code, readBuyer(m_database, customer));
    invoice.buyer = m_buyers.value(code);
    readLines(invoice, *stored);
    if (document.type == DocumentType::Invoice)
        for (const documents::InvoicedDeliveryNote& note :
             documents::deliveryNotesOfInvoice(m_database, *stored)) {
            DeliveryNoteRef ref{note.number, note.date, {}};
            for (int row : note.rows) ref.lines.append(row + 1);
            invoice.deliveryNotes.append(ref);
        }
    return invoice;
}

// The rate and VAT description come from the store's VAT table, the natura from m_natures.
void InvoiceSource::readLines(Invoice& invoice, const documents::Document& document) {
    using documents::LineColumn;
    const documents::VatTable& vat = m_store->vatTable();
    for (int row = 0; row < document.lineCount(); ++row) {
        const QVariant code = document.lineValue(row, LineColumn::Vat);
        const documents::VatTable::Rate rate = vat.rate(code);
        Line line;
        line.description = document.lineValue(row, LineColumn::Description).toString();
        line.quantity = document.lineValue(row, LineColumn::Quantity).toDouble();
        line.unitPrice = document.lineValue(row, LineColumn::Price).toDouble();
        line.amount = document.lineAmount(row).toDouble();
        line.rate = rate.rate;
        line.vatDescription = rate.description;
        // The code must be non-null and present in the IVA table. Otherwise the natura is left
        // empty and checkLines reports the line.
        line.vatKnown = !code.isNull() && m_natures.contains(code.toLongLong());
        line.natura = m_natures.value(code.toLongLong());
        invoice.lines.append(line);
    }
    // The groups and the total are taken from the document's VAT breakdown, not added up from the
    // lines. Each group's natura is looked up by its code.
    for (const documents::VatBreakdown::Group& group : document.figures().groups())
        invoice.summaries.append({group.rate, m_natures.value(group.code.toLongLong()), group.description,
                                  group.taxable.toDouble(), group.tax.toDouble()});
    invoice.total = document.figures().total().toDouble();
}

// The dates are passed as ISO text with between, so both ends are included. Invoices come first,
// then credit notes.
QList<DocumentRef> InvoiceSource::documentsBetween(const QDate& from, const QDate& to) {
    QList<DocumentRef> documents;
    for (DocumentType type : {DocumentType::Invoice, DocumentType::CreditNote}) {
        const auto rs = m_database.openRecordset(
            QStringLiteral("select fat_Numero from ") + kindOf(type).headerTable +
                QStringLiteral(" where fat_Data between ? and ? order by fat_Numero"),
            {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
        for (; !rs->eof(); rs->moveNext())
            documents.append({type, rs->value(QStringLiteral("fat_Numero")).toString()});
    }
    return documents;
}

}  // namespace einvoice
