#include "einvoice/invoicesource.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/documentkind.h"
#include "documents/vatbreakdown.h"

namespace einvoice {

namespace {

QString text(const data::Recordset& rs, const char* column) {
    const QVariant value = rs.value(QString::fromUtf8(column));
    return value.isNull() ? QString() : value.toString();
}

const documents::DocumentKind& kindOf(DocumentType type) {
    return type == DocumentType::Invoice ? documents::invoiceKind() : documents::creditNoteKind();
}

QString lineField(const documents::DocumentKind& kind, documents::LineColumn role) {
    return kind.columns.at(kind.columnIndex(role)).field;
}

Buyer readBuyer(data::Database& database, const QVariant& code) {
    Buyer buyer;
    const auto rs =
        database.openRecordset(QStringLiteral("select * from Anagrafica where anag_Contatore = ?"), {code});
    if (rs->isEmpty()) return buyer;
    buyer.found = true;
    buyer.name = text(*rs, "anag_Denominazione");
    buyer.vatNumber = text(*rs, "anag_Partita_Iva");
    buyer.taxCode = text(*rs, "anag_Codice_Fiscale");
    buyer.address = {text(*rs, "anag_Indirizzo"), text(*rs, "anag_Cap"), text(*rs, "anag_Località"),
                     text(*rs, "anag_Provincia"), text(*rs, "anag_Nazione")};
    buyer.recipientCode = text(*rs, "anag_Codice_Destinatario");
    buyer.pec = text(*rs, "anag_PEC");
    return buyer;
}

}  // namespace

Sender readSender(data::Database& database) {
    Sender sender;
    const auto rs = database.openRecordset(QStringLiteral("select * from Impostazione"));
    if (rs->isEmpty()) return sender;
    sender.name = text(*rs, "imp_Denominazione");
    sender.vatNumber = text(*rs, "imp_Partita_Iva");
    sender.taxCode = text(*rs, "imp_Codice_Fiscale");
    sender.address = {text(*rs, "imp_Indirizzo"), text(*rs, "imp_CAP"), text(*rs, "imp_Localita"),
                      text(*rs, "imp_Provincia"), text(*rs, "imp_Nazione")};
    sender.taxRegime = text(*rs, "imp_Regime_Fiscale");
    sender.reaOffice = text(*rs, "imp_REA_Ufficio");
    sender.reaNumber = text(*rs, "imp_REA_Numero");
    // The settings keep the company's IBAN in the column the first version used for a path.
    sender.iban = text(*rs, "imp_Path_Acroread").remove(u' ').toUpper();
    sender.bank = text(*rs, "imp_Banca").trimmed();
    return sender;
}

InvoiceSource::InvoiceSource(data::Database& database)
    : m_database(database),
      m_sender(readSender(database)),
      m_vat(std::make_unique<documents::VatTable>(documents::VatTable::read(database))) {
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
        if (!terms.method.isEmpty()) m_payments.insert(terms.description.toCaseFolded(), terms);
    }
}

InvoiceSource::~InvoiceSource() = default;

Invoice InvoiceSource::read(const DocumentRef& document) {
    const documents::DocumentKind& kind = kindOf(document.type);
    Invoice invoice;
    invoice.type = document.type;
    invoice.number = document.number;
    invoice.sender = m_sender;
    const auto header = m_database.openRecordset(
        QStringLiteral("select * from ") + kind.headerTable + QStringLiteral(" where fat_Numero = ?"),
        {document.number});
    if (header->isEmpty()) return invoice;
    invoice.date = header->value(QStringLiteral("fat_Data")).toDate();
    invoice.note = text(*header, "fat_Nota");
    invoice.paymentDescription = text(*header, "fat_Descrizione_Pagamento").trimmed();
    if (document.type == DocumentType::Invoice &&
        m_payments.contains(invoice.paymentDescription.toCaseFolded()))
        invoice.payment = m_payments.value(invoice.paymentDescription.toCaseFolded());
    if (document.type == DocumentType::CreditNote) {
        invoice.correctedNumber = text(*header, "fat_Numero_Fattura_Rettificata").trimmed();
        invoice.correctedDate = header->value(QStringLiteral("fat_Data_Fattura_Rettificata")).toDate();
        // The date not typed is the corrected invoice's own, when the archive holds it.
        if (!invoice.correctedNumber.isEmpty() && !invoice.correctedDate.isValid())
            invoice.correctedDate =
                m_database
                    .scalar(QStringLiteral("select fat_Data from Fattura where fat_Numero = ?"),
                            {invoice.correctedNumber})
                    .toDate();
    }
    const QVariant customer = header->value(QStringLiteral("fat_Codice_Cliente"));
    const qlonglong code = customer.toLongLong();
    if (!m_buyers.contains(code)) m_buyers.insert(code, readBuyer(m_database, customer));
    invoice.buyer = m_buyers.value(code);
    readLines(invoice, document);
    return invoice;
}

void InvoiceSource::readLines(Invoice& invoice, const DocumentRef& document) {
    using documents::LineColumn;
    const documents::DocumentKind& kind = kindOf(document.type);
    const QString vatField = lineField(kind, LineColumn::Vat);
    const QString description = lineField(kind, LineColumn::Description);
    const QString quantity = lineField(kind, LineColumn::Quantity);
    const QString price = lineField(kind, LineColumn::Price);
    const QString amount = lineField(kind, LineColumn::Amount);
    const auto rs = m_database.openRecordset(QStringLiteral("select * from [") + kind.lineTable +
                                                 QStringLiteral("] where ") + kind.lineNumberField +
                                                 QStringLiteral(" = ? order by df_Id_Dettaglio"),
                                             {document.number});
    QVector<documents::VatLine> vatLines;
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant vat = rs->value(vatField);
        const documents::VatTable::Rate rate = m_vat->rate(vat);
        Line line;
        line.description = rs->value(description).toString();
        line.quantity = rs->value(quantity).toDouble();
        line.unitPrice = rs->value(price).toDouble();
        line.amount = documents::roundCents(rs->value(amount).toDouble());
        line.rate = rate.rate;
        line.vatDescription = rate.description;
        line.vatKnown = !vat.isNull() && m_natures.contains(vat.toLongLong());
        line.natura = m_natures.value(vat.toLongLong());
        invoice.lines.append(line);
        vatLines.append({vat, rs->value(amount).toDouble()});
    }
    const documents::VatBreakdown breakdown(vatLines, *m_vat);
    for (const documents::VatBreakdown::Group& group : breakdown.groups())
        invoice.summaries.append({group.rate, m_natures.value(group.code.toLongLong()), group.description,
                                  group.taxable, group.tax});
    invoice.total = breakdown.total();
}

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
