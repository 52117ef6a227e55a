#pragma once

#include "einvoice/invoice.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <memory>

namespace data {
class Database;
}

namespace documents {
class Document;
class DocumentStore;
}  // namespace documents

namespace einvoice {

// An invoice or credit note of the archive, by kind and number.
struct DocumentRef {
    DocumentType type = DocumentType::Invoice;
    QString number;
};

// Reads what the electronic invoice says from the database: the company from the settings, the
// customer from the register, the document (header, lines and VAT breakdown) from DocumentStore. The settings
// and the VAT table are read once, however many documents follow.
class InvoiceSource {
public:
    explicit InvoiceSource(data::Database& database);
    ~InvoiceSource();

    const Sender& sender() const { return m_sender; }
    // The document as the file will state it; a number without a document gives an invoice with no
    // lines and no customer, which the checks refuse.
    Invoice read(const DocumentRef& document);
    // The invoices and then the credit notes dated from `from` to `to`, each in order of number.
    QList<DocumentRef> documentsBetween(const QDate& from, const QDate& to);

private:
    void readLines(Invoice& invoice, const documents::Document& document);

    data::Database& m_database;
    Sender m_sender;
    std::unique_ptr<documents::DocumentStore> m_store;  // reads each document; the VAT table once
    QHash<qlonglong, QString> m_natures;                // by VAT code
    QHash<qlonglong, Buyer> m_buyers;                   // by customer code, read once each
    QHash<QString, PaymentTerms> m_payments;            // by description, those with a method
};

// The sender data of the settings record.
Sender readSender(data::Database& database);

}  // namespace einvoice
