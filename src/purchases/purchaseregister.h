#pragma once

#include "purchases/receivedinvoice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Database;
}

namespace purchases {

// What an import did, in Italian lines for the user.
struct ImportReport {
    QStringList imported;  // "Fattura TD01 n. 123 del 18/12/2014 di Alpha SRL (file.xml)"
    QStringList refused;   // "file.xml: <reason>", and the documents already in the register
    QStringList notes;     // suppliers added, signatures found
    int documents = 0;     // documents recorded
};

// Imports received electronic invoices: ".xml" and ".xml.p7m" files, ".zip" archives holding only
// such files, and folders of them (not their sub-folders). Each file is read whole before anything
// of it is written: a file, or an archive, with one fault imports nothing. The supplier is found
// among the registry's suppliers by VAT number, or tax code, or added. A document already in the
// register (supplier, number and date) is refused; the other bodies of the file are imported.
ImportReport importReceivedInvoices(data::Database& database, const QStringList& paths,
                                    const einvoice::SchemaValidator& schema);

// One document of the register as the list shows it.
struct RegisterEntry {
    qlonglong id = 0;
    qlonglong supplierId = 0;
    QString supplierName;
    QString supplierVat;
    QString type;
    QString number;
    QDate date;
    common::Money taxable;
    common::Money vat;
    common::Money total;
    QString paymentMethod;
    bool paid = false;
    QDate paidOn;
    bool isSigned = false;
    QString fileName;
    int body = 1;
    QString imported;  // yyyy-MM-dd HH:mm:ss
};

struct RegisterFilter {
    QString supplier;  // part of the name, or the VAT number
    QString number;    // part of the number
    QDate from;        // invalid: no bound
    QDate to;
};

QList<RegisterEntry> registerEntries(data::Database& database, const RegisterFilter& filter = {});
std::optional<RegisterEntry> registerEntry(data::Database& database, qlonglong id);
QList<VatSummary> summaryOf(data::Database& database, qlonglong id);
QList<Instalment> instalmentsOf(data::Database& database, qlonglong id);
// The file as it was imported, byte for byte.
QByteArray originalFile(data::Database& database, qlonglong id);
// The document read again from its file (its lines, attachments…); nullopt when it cannot be.
std::optional<ReceivedInvoice> documentOf(data::Database& database, qlonglong id,
                                          const einvoice::SchemaValidator& schema);

// Marks a document paid on a date, or not paid (the date is then cleared).
void setPaid(data::Database& database, qlonglong id, bool paid, const QDate& on = {});
// Removes a document with its summary and instalments.
void removeEntry(data::Database& database, qlonglong id);

// "Fattura", "Nota di credito"… for a TipoDocumento code.
QString documentTypeName(const QString& code);

}  // namespace purchases
