#pragma once

#include "einvoice/invoicesource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Database;
}

namespace einvoice {

// The states of a file with the exchange system, as the record stores and the screens show them.
inline const QString kStateToSend = QStringLiteral("Da inviare");
inline const QString kStateSent = QStringLiteral("Inviata");
inline const QString kStateDelivered = QStringLiteral("Consegnata");
inline const QString kStateRejected = QStringLiteral("Scartata");
inline const QString kStateNotDelivered = QStringLiteral("Non consegnata");

// Every state, in the order a file goes through them.
QStringList fileStates();

// A file is "Consegnata" or "Non consegnata": the exchange system accepted it, and the document
// it carries can never be sent again.
bool acceptedState(const QString& state);

// One electronic-invoice file written, as the table FattureElettroniche records it.
struct SentFile {
    qlonglong id = 0;
    DocumentRef document;
    QDate documentDate;
    int progressive = 0;
    QString fileName;  // without the folder
    QDateTime written;
    QString digest;  // of the file's bytes
    QString state;
    QDateTime stateChanged;  // invalid until the state first changes
    QString errorCodes;      // a rejection's codes, "00404, 00418"
    QString errorText;

    QString documentTitle() const;  // "Fattura 26-00001"
};

// The header table that holds documents of the type, as the record names it.
QString documentTable(DocumentType type);

// The files of the documents dated from `from` to `to` (both days included), the latest written
// first; an empty `state` takes every state.
QList<SentFile> sentFiles(data::Database& database, const QDate& from, const QDate& to,
                          const QString& state = {});
// The files written for a document, the oldest first.
QList<SentFile> filesOfDocument(data::Database& database, const DocumentRef& document);
std::optional<SentFile> sentFileNamed(data::Database& database, const QString& fileName);

// Sets a file's state; codes and text are kept only for a rejection.
void setFileState(data::Database& database, qlonglong id, const QString& state, const QString& codes = {},
                  const QString& text = {});

// The progressive of the next file: past every one recorded and not below the one the settings
// started from (files written before the record was kept).
int nextProgressive(data::Database& database);

// The digest the record keeps of a file's bytes.
QString fileDigest(const QByteArray& bytes);

// What finishing an interrupted export did in the folder.
struct Recovery {
    QStringList completed;  // files whose record was committed, now under their final name
    QStringList removed;    // files of an export that never committed, deleted
};

// An export interrupted (a crash, a kill, a power cut) leaves files ending in ".part". A file whose
// record was committed with the same bytes is given its final name; any other is removed, so
// that no file ever bears a name the archive does not know.
Recovery finishInterruptedExport(data::Database& database, const QString& folder);

// Gives a file its final name in one step, in place of any file of that name.
bool replaceFile(const QString& from, const QString& to);

// The ending a file carries until its record is committed.
inline const QString kPartialSuffix = QStringLiteral(".part");

}  // namespace einvoice
