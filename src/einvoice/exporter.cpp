#include "einvoice/exporter.h"

#include "common/checkdigits.h"
#include "data/database.h"
#include "einvoice/arithmeticchecks.h"
#include "einvoice/invoicechecks.h"
#include "einvoice/invoicexml.h"
#include "einvoice/schemavalidator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace einvoice {

namespace {

// How many refused documents the message lists before it only counts the rest.
constexpr int kListedRefusals = 15;

QString refusal(const QString& title, const QStringList& problems) {
    QString text = title + QLatin1Char(':');
    for (const QString& p : problems) text += QStringLiteral("\n- ") + p;
    return text;
}

QString progressiveText(int progressive) {
    return QStringLiteral("%1").arg(progressive, 5, 10, QLatin1Char('0'));
}

// A file being written carries this ending until every file of the export is on the disk, so
// that no half-written file ever bears an invoice's name.
const QString kPartial = QStringLiteral(".part");

bool writeFile(const QString& path, const QByteArray& xml) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool written = file.write(xml) == xml.size();
    file.close();
    if (written && file.error() == QFileDevice::NoError) return true;
    file.remove();
    return false;
}

}  // namespace

QString exportFolder(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("fatture elettroniche"));
}

ExportResult exportDocuments(data::Database& database, const SchemaValidator& schema, const QString& folder,
                             const QList<DocumentRef>& documents,
                             const std::function<void(int, int)>& progress) {
    ExportResult result;
    result.folder = folder;
    result.documentCount = int(documents.size());
    InvoiceSource source(database);
    result.stopReasons = senderProblems(source.sender());
    if (!schema.isLoaded()) result.stopReasons.append(schema.loadError());
    if (!result.stopReasons.isEmpty() || documents.isEmpty()) return result;
    if (!QDir().mkpath(folder)) {
        result.stopReasons.append(QStringLiteral("Impossibile creare la cartella \"%1\".").arg(folder));
        return result;
    }

    // One reading of the archive for the whole export, and the progressive moved on within it.
    auto transaction = database.transaction();
    int next =
        qMax(1, database.scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt());
    const QString prefix =
        QStringLiteral("IT") + common::plainVatNumber(source.sender().vatNumber) + QLatin1Char('_');
    const QDir dir(folder);
    QList<std::pair<QString, QString>> written;  // the final name of each file and its document
    int done = 0;
    for (const DocumentRef& document : documents) {
        const Invoice invoice = source.read(document);
        QStringList problems = invoiceProblems(invoice);
        if (problems.isEmpty()) {
            // A name already taken (a progressive set back by hand) is never overwritten.
            while (next <= kLastProgressive &&
                   QFileInfo::exists(dir.filePath(prefix + progressiveText(next) + QStringLiteral(".xml"))))
                ++next;
            if (next > kLastProgressive) {
                result.stopReasons.append(QStringLiteral("Il progressivo di invio ha superato %1: impostarne "
                                                         "uno libero (Sistema, Impostazioni).")
                                              .arg(kLastProgressive));
                break;
            }
            const QString progressive = progressiveText(next);
            const QByteArray xml = invoiceXml(invoice, progressive);
            const QStringList failed = schema.validate(xml) + arithmeticProblems(xml);
            if (!failed.isEmpty()) {
                problems.append(
                    QStringLiteral("Il file prodotto non supera i controlli del Sistema di Interscambio:"));
                problems += failed;
            } else {
                const QString path = dir.filePath(prefix + progressive + QStringLiteral(".xml"));
                if (writeFile(path + kPartial, xml)) {
                    written.append({path, invoice.title()});
                    ++next;
                } else {
                    problems.append(QStringLiteral("Impossibile scrivere il file \"%1\".").arg(path));
                }
            }
        }
        if (!problems.isEmpty()) result.refusals.append(refusal(invoice.title(), problems));
        if (progress) progress(++done, int(documents.size()));
    }
    // One flush for the whole export, then the names: a file with an invoice's name is whole.
    if (!written.isEmpty()) ::sync();
    for (const auto& [path, title] : written) {
        if (QFile::rename(path + kPartial, path)) {
            result.files.append(path);
            continue;
        }
        QFile::remove(path + kPartial);
        result.refusals.append(
            refusal(title, {QStringLiteral("Impossibile scrivere il file \"%1\".").arg(path)}));
    }
    if (!written.isEmpty())
        database.execute(QStringLiteral("update Impostazione set imp_Progressivo_Invio = ?"), {next});
    transaction.commit();
    return result;
}

QString exportMessage(const ExportResult& result) {
    if (!result.stopReasons.isEmpty() && result.files.isEmpty())
        return QStringLiteral("Impossibile creare le fatture elettroniche:\n- ") +
               result.stopReasons.join(QStringLiteral("\n- "));
    if (result.documentCount == 0) return QStringLiteral("Nessuna fattura o nota di credito da esportare.");
    QString text;
    if (result.files.size() == 1)
        text = QStringLiteral("La fattura elettronica è stata creata:\n") +
               QDir::toNativeSeparators(result.files.first());
    else if (!result.files.isEmpty())
        text = QStringLiteral("Sono state create %1 fatture elettroniche nella cartella\n")
                   .arg(result.files.size()) +
               QDir::toNativeSeparators(result.folder);
    if (!result.refusals.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\n\n");
        text += result.refusals.size() == 1
                    ? QStringLiteral("Non è stato possibile creare la fattura elettronica per ")
                    : QStringLiteral(
                          "Non è stato possibile creare la fattura elettronica per %1 documenti; "
                          "correggere quanto segue e ripetere l'esportazione.\n\n")
                          .arg(result.refusals.size());
        text += result.refusals.mid(0, kListedRefusals).join(QStringLiteral("\n\n"));
        if (result.refusals.size() > kListedRefusals)
            text +=
                QStringLiteral("\n\n... e altri %1 documenti.").arg(result.refusals.size() - kListedRefusals);
    }
    for (const QString& reason : result.stopReasons) text += QStringLiteral("\n\n") + reason;
    return text;
}

}  // namespace einvoice
