#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace data {
class Database;
}

namespace einvoice {

// One notification of the exchange system, as read from its file.
struct Receipt {
    enum class Kind {
        Unreadable,    // not XML, or a signed envelope whose content cannot be found
        Other,         // a message of the exchange system that sets no state, or no message at all
        Delivered,     // RicevutaConsegna
        NotDelivered,  // NotificaMancataConsegna, AttestazioneTrasmissioneFattura
        Rejected,      // NotificaScarto
    };
    Kind kind = Kind::Unreadable;
    QString message;      // the root element's name
    QString invoiceFile;  // NomeFile: the file it answers
    QStringList codes;    // a rejection's error codes
    QString text;         // a rejection's descriptions, or a missed delivery's
    QDateTime received;   // DataOraRicezione
};

// The state a receipt gives the file it answers; empty for none.
QString stateOf(Receipt::Kind kind);

// The XML a notification carries: the file itself, or the signed content of a CAdES envelope
// (".p7m", DER or the same in base64). Empty when none is found.
QByteArray receiptXml(const QByteArray& bytes);

// Reads a notification from the bytes of its file.
Receipt readReceipt(const QByteArray& bytes);

// What importing receipts did.
struct ReceiptImport {
    QStringList applied;    // "IT01234567897_00001.xml: Consegnata"
    QStringList unchanged;  // receipts already imported
    QStringList unknown;    // receipts of files the archive has no record of, "<receipt> (for <file>)"
    QStringList refused;    // files that are no receipt of a state, "<file>: <why>"
};

// Sets the state of each file the receipts answer, in one transaction. A receipt of a file the
// archive does not know is listed, never dropped.
ReceiptImport importReceipts(data::Database& database, const QStringList& paths);

// The receipt files beside `path` (its folder's files named as the exchange system names them),
// `path` first.
QStringList receiptFilesBeside(const QString& path);

// The one message that tells the user what the import did.
QString receiptImportMessage(const ReceiptImport& result);

}  // namespace einvoice
