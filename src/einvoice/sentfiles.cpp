/*
 * Reads and updates the FattureElettroniche records of written electronic-invoice files, and
 * tidies the export folder after an interrupted export. Every query goes through the anonymous
 * read(), which appends a where and order clause to one fixed column list and turns each row into
 * a SentFile; sentFiles, filesOfDocument and sentFileNamed differ only in that clause.
 * setFileState and nextProgressive read and write the same table directly. finishInterruptedExport
 * ties folder and table together: a ".part" file keeps its bytes only when sentFileNamed finds a
 * row whose digest, made by fileDigest, matches them.
 */
#include "einvoice/sentfiles.h"

#include "data/database.h"
#include "data/recordset.h"
#include "platform/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace einvoice {

namespace {

// The one format both timestamps are written with and parsed back with; stored text in any other
// shape parses to an invalid QDateTime.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Ends with a space so that a where clause can be appended directly.
const QString kColumns = QStringLiteral(
    "select fe_Id, fe_Tipo, fe_Numero, fe_Data_Documento, fe_Progressivo, fe_File, fe_Data_Ora, fe_Impronta, "
    "fe_Stato, "
    "fe_Data_Stato, fe_Codici_Errore, fe_Errore from FattureElettroniche ");

// A NULL column reads as an empty string.
QString textOf(const data::Recordset& rs, const char* column) {
    const QVariant value = rs.value(QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toString();
}

QList<SentFile> read(data::Database& database, const QString& where, const QVariantList& parameters) {
    QList<SentFile> files;
    const auto rs = database.openReadOnlyRecordset(kColumns + where, parameters);
    for (; !rs->eof(); rs->moveNext()) {
        SentFile file;
        file.id = rs->value(QStringLiteral("fe_Id")).toLongLong();
        // Any type text other than the credit-note table's name, an empty one included, reads as
        // an invoice.
        file.document.type = textOf(*rs, "fe_Tipo") == documentTable(DocumentType::CreditNote)
                                 ? DocumentType::CreditNote
                                 : DocumentType::Invoice;
        file.document.number = textOf(*rs, "fe_Numero");
        // Only the first ten characters are parsed, so a stored date that carries a time after the
        // day still gives its day.
        file.documentDate = QDate::fromString(textOf(*rs, "fe_Data_Documento").left(10), Qt::ISODate);
        file.progressive = rs->value(QStringLiteral("fe_Progressivo")).toInt();
        file.fileName = textOf(*rs, "fe_File");
        file.written = QDateTime::fromString(textOf(*rs, "fe_Data_Ora"), kTimeFormat);
        file.digest = textOf(*rs, "fe_Impronta");
        file.state = textOf(*rs, "fe_Stato");
        file.stateChanged = QDateTime::fromString(textOf(*rs, "fe_Data_Stato"), kTimeFormat);
        file.errorCodes = textOf(*rs, "fe_Codici_Errore");
        file.errorText = textOf(*rs, "fe_Errore");
        files.append(file);
    }
    return files;
}

}  // namespace

// Uses std::rename with both names in the file system's encoding; true only when it returns zero.
bool replaceFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QStringList fileStates() {
    return {kStateToSend, kStateSent, kStateDelivered, kStateRejected, kStateNotDelivered};
}

bool acceptedState(const QString& state) {
    return state == kStateDelivered || state == kStateNotDelivered;
}

QString SentFile::documentTitle() const {
    return (document.type == DocumentType::CreditNote ? QStringLiteral("Nota di credito ")
                                                      : QStringLiteral("Fattura ")) +
           document.number;
}

QString documentTable(DocumentType type) {
    return type == DocumentType::CreditNote ? QStringLiteral("NotaCredito") : QStringLiteral("Fattura");
}

QList<SentFile> sentFiles(data::Database& database, const QDate& from, const QDate& to,
                          const QString& state) {
    QString where = QStringLiteral("where fe_Data_Documento between ? and ?");
    // Both days are bound as ISO text ("yyyy-MM-dd"), so "between" compares them with the stored
    // text.
    QVariantList parameters{from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    if (!state.isEmpty()) {
        where += QStringLiteral(" and fe_Stato = ?");
        parameters.append(state);
    }
    // Files written at the same second are ordered by progressive, the highest first.
    return read(database, where + QStringLiteral(" order by fe_Data_Ora desc, fe_Progressivo desc"),
                parameters);
}

QList<SentFile> filesOfDocument(data::Database& database, const DocumentRef& document) {
    return read(database, QStringLiteral("where fe_Tipo = ? and fe_Numero = ? order by fe_Id"),
                {documentTable(document.type), document.number});
}

std::optional<SentFile> sentFileNamed(data::Database& database, const QString& fileName) {
    const QList<SentFile> files = read(database, QStringLiteral("where fe_File = ?"), {fileName});
    // No order is given, so when several rows share a name the one taken is whichever the database
    // returns first.
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

void setFileState(data::Database& database, qlonglong id, const QString& state, const QString& codes,
                  const QString& text) {
    // Codes and text are stored only for a rejection and only when non-empty; any other state
    // writes NULL, so leaving "Scartata" clears the earlier codes.
    const bool rejected = state == kStateRejected;
    database.execute(QStringLiteral("update FattureElettroniche set fe_Stato = ?, fe_Data_Stato = ?, "
                                    "fe_Codici_Errore = ?, fe_Errore = ? where fe_Id = ?"),
                     {state, platform::clock().now().toString(kTimeFormat),
                      rejected && !codes.isEmpty() ? QVariant(codes) : QVariant(),
                      rejected && !text.isEmpty() ? QVariant(text) : QVariant(), id});
}

int nextProgressive(data::Database& database) {
    const int recorded =
        database.scalar(QStringLiteral("select max(fe_Progressivo) from FattureElettroniche")).toInt();
    const int configured =
        database.scalar(QStringLiteral("select max(imp_Progressivo_Invio) from Impostazione")).toInt();
    // With a recorded maximum of 41 and a configured 30 this gives max(max(1, 30), 42) = 42; if
    // both scalars read as 0 the result is 1.
    return qMax(qMax(1, configured), recorded + 1);
}

QString fileDigest(const QByteArray& bytes) {
    // The SHA-256 of the bytes as 64 hex digits, the form compared with fe_Impronta.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Recovery finishInterruptedExport(data::Database& database, const QString& folder) {
    Recovery recovery;
    const QDir dir(folder);
    // A missing folder is not created; the result is empty.
    if (!dir.exists()) return recovery;
    const QStringList partial =
        dir.entryList({QStringLiteral("*") + kPartialSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : partial) {
        const QString path = dir.filePath(name);
        // "a.xml.part" becomes "a.xml", the name the record is looked up by.
        const QString finalName = name.chopped(kPartialSuffix.size());
        const std::optional<SentFile> record = sentFileNamed(database, finalName);
        QFile file(path);
        // An unreadable file is treated as not matching and goes to removal.
        const bool readable = file.open(QIODevice::ReadOnly);
        const QByteArray bytes = readable ? file.readAll() : QByteArray();
        file.close();
        // Only the very bytes the record was committed with take the final name: a file being
        // rewritten when the export stopped may be cut short, and the one in place is then kept.
        if (record && readable && record->digest == fileDigest(bytes)) {
            // A rename that fails falls through to the removal below.
            if (replaceFile(path, dir.filePath(finalName))) {
                recovery.completed.append(finalName);
                continue;
            }
        }
        // A file whose removal fails appears in neither list and stays in the folder.
        if (QFile::remove(path)) recovery.removed.append(name);
    }
    return recovery;
}

}  // namespace einvoice
