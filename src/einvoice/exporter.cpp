/*
 * Writes the electronic invoice files for a list of documents into one folder and records each in
 * FattureElettroniche. exportDocuments first checks the sender and schema, finishes an interrupted
 * export, and asks once about documents that already have a file and once about invoices owing
 * stamp duty. It then reads every document, warns of texts the format will change, and in one
 * transaction validates each file, writes it under a partial name and adds its record. Only after
 * the commit are files renamed to their final names; exportMessage turns the ExportResult into
 * text for the user.
 */
#include "einvoice/exporter.h"

#include "common/checkdigits.h"
#include "common/paymentterms.h"
#include "data/database.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentprinting.h"
#include "documents/documentstore.h"
#include "documents/stampduty.h"
#include "einvoice/arithmeticchecks.h"
#include "einvoice/invoicechecks.h"
#include "einvoice/invoicexml.h"
#include "einvoice/schemavalidator.h"
#include "einvoice/sentfiles.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>

#include <unistd.h>

namespace einvoice {

namespace {

// How many refused documents the message lists before it only counts the rest.
constexpr int kListedRefusals = 15;

// The title and a colon, then each problem on its own line after "- ".
QString refusal(const QString& title, const QStringList& problems) {
    QString text = title + QLatin1Char(':');
    for (const QString& p : problems) text += QStringLiteral("\n- ") + p;
    return text;
}

// Five digits with leading zeros: 42 gives "00042".
QString progressiveText(int progressive) {
    return QStringLiteral("%1").arg(progressive, 5, 10, QLatin1Char('0'));
}

bool writeFile(const QString& path, const QByteArray& xml) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A write shorter than the data counts as a failure, just as an error does when the file is
    // closed.
    const bool written = file.write(xml) == xml.size();
    file.close();
    if (written && file.error() == QFileDevice::NoError) return true;
    // A file that was not written whole is removed, so no short file is left behind; the caller
    // sees only false.
    file.remove();
    return false;
}

QString when(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// What the files a document already has allow: nothing (refused, with why), or a new writing
// after the user's word (with what the question says of it).
struct Previous {
    // When not empty, the document is refused whatever the user answers, and question is not used.
    QString refusal;
    QString question;
    std::optional<SentFile> rewritten;  // a file not sent yet: written again under its own name
};

// Returns nothing when the document has no file. Otherwise it returns a refusal if any file is in
// an accepted state, or else a question built from the last file only.
std::optional<Previous> previousFiles(data::Database& database, const DocumentRef& document) {
    const QList<SentFile> files = filesOfDocument(database, document);
    if (files.isEmpty()) return std::nullopt;
    Previous previous;
    for (const SentFile& file : files) {
        if (!acceptedState(file.state)) continue;
        // The correction goes into the message: a credit note for an invoice, a new document for
        // any other type.
        const QString correction = document.type == DocumentType::Invoice
                                       ? QStringLiteral("per correggerla si emette una nota di credito")
                                       : QStringLiteral("per correggerla si emette un nuovo documento");
        previous.refusal =
            file.state == kStateDelivered
                ? QStringLiteral(
                      "Il file %1 è già stato consegnato al cliente: il documento non può essere "
                      "inviato di nuovo (%2)")
                      .arg(file.fileName, correction)
                : QStringLiteral(
                      "Il file %1 è già stato accettato dal Sistema di Interscambio (non consegnato, "
                      "il cliente lo trova nella sua area riservata): il documento non può essere "
                      "inviato di nuovo (%2)")
                      .arg(file.fileName, correction);
        return previous;
    }
    const SentFile& last = files.last();
    const QString name = last.documentTitle() + QStringLiteral(": ") + last.fileName;
    // Only a file still to be sent keeps its name and progressive; a rejected file, or one
    // awaiting its outcome, leads to a new name.
    if (last.state == kStateToSend) {
        previous.rewritten = last;
        previous.question = name + QStringLiteral(
                                       ", non ancora inviato: sarà riscritto con i dati attuali, "
                                       "con lo stesso nome");
    } else if (last.state == kStateRejected) {
        previous.question =
            name + QStringLiteral(", scartato") +
            (last.errorCodes.isEmpty() ? QString() : QStringLiteral(" (") + last.errorCodes + u')') +
            QStringLiteral(": sarà creato un nuovo file da inviare al posto di quello scartato");
    } else {
        previous.question = name + QStringLiteral(", inviato il ") + when(last.stateChanged) +
                            QStringLiteral(
                                " e in attesa dell'esito: un secondo invio può essere scartato "
                                "come duplicato (00404)");
    }
    return previous;
}

// A name a new file cannot take: a file of that name (or its half-written form) is in the folder.
bool nameTaken(const QDir& dir, const QString& name) {
    // Checking the partial name as well keeps a new file from taking the name of one whose rename
    // never happened.
    return QFileInfo::exists(dir.filePath(name)) || QFileInfo::exists(dir.filePath(name + kPartialSuffix));
}

}  // namespace

QString exportFolder(const QString& databasePath) {
    // The folder "fatture elettroniche" in the same directory as the database file.
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("fatture elettroniche"));
}

ExportResult exportDocuments(data::Database& database, const SchemaValidator& schema, const QString& folder,
                             const QList<DocumentRef>& documents,
                             const std::function<void(int, int)>& progress, const Confirm& confirm,
                             const std::function<void(const QString&)>& warn) {
    ExportResult result;
    result.folder = folder;
    result.documentCount = int(documents.size());
    InvoiceSource source(database);
    // Problems with the sender, or a schema that failed to load, stop the export before any
    // question or file.
    result.stopReasons = senderProblems(source.sender());
    if (!schema.isLoaded()) result.stopReasons.append(schema.loadError());
    // An empty list also returns here with documentCount 0, which exportMessage reports as nothing
    // to export.
    if (!result.stopReasons.isEmpty() || documents.isEmpty()) return result;
    if (!QDir().mkpath(folder)) {
        result.stopReasons.append(QStringLiteral("Impossibile creare la cartella \"%1\".").arg(folder));
        return result;
    }
    // Runs before previousFiles reads the records, so whatever an interrupted export left is dealt
    // with first.
    finishInterruptedExport(database, folder);

    // The documents that already have a file: refused, or written again after one question for all.
    QHash<int, Previous> previous;
    QStringList questions;
    for (int i = 0; i < documents.size(); ++i) {
        std::optional<Previous> files = previousFiles(database, documents.at(i));
        if (!files) continue;
        // Refused documents add no question; only those whose file may be written again are
        // listed.
        if (files->refusal.isEmpty()) questions.append(files->question);
        previous.insert(i, *files);
    }
    bool again = false;
    if (!questions.isEmpty()) {
        const QString question =
            (questions.size() == 1
                 ? QStringLiteral("Questo documento ha già una fattura elettronica:\n- ")
                 : QStringLiteral("Questi %1 documenti hanno già una fattura elettronica:\n- ")
                       .arg(questions.size())) +
            questions.mid(0, kListedRefusals).join(QStringLiteral("\n- ")) +
            (questions.size() > kListedRefusals
                 ? QStringLiteral("\n... e altri %1.").arg(questions.size() - kListedRefusals)
                 : QString()) +
            QStringLiteral("\n\nCreare di nuovo la fattura elettronica di questi documenti?");
        // Without a confirm callback the answer counts as No, and documents that already have a
        // file are then skipped.
        again = confirm && confirm(question);
    }

    // Invoices that owe the stamp duty the settings charge to the customer get its line, with the
    // user's word, before they are read: the paper printed afterwards and the file then agree.
    const auto writing = [&](int i) {
        const auto before = previous.constFind(i);
        // True for a document with no file, or for one whose file is not refused when the user
        // said yes; the writing loop uses the same rule.
        return before == previous.cend() || (before->refusal.isEmpty() && again);
    };
    // Stamp duty lines are added before the documents are read below, so the files include them.
    if (documents::stampDutyCharged(database)) {
        documents::DocumentStore store(database);
        QStringList owing;
        for (int i = 0; i < documents.size(); ++i) {
            if (documents.at(i).type != DocumentType::Invoice || !writing(i)) continue;
            const std::optional<documents::Document> invoice =
                store.load(documents::invoiceKind(), documents.at(i).number);
            // Passed over: an invoice that cannot be loaded, one whose payment owes no stamp duty,
            // and one that already has the line.
            if (!invoice || !documents::invoicePayment(database, *invoice).stampDuty ||
                documents::hasStampDutyLine(database, *invoice))
                continue;
            owing.append(documents.at(i).number);
        }
        // Without a confirm callback, or on No, no line is added and the duty stays with the
        // company, as the question says; the result of addStampDutyLine is not checked.
        if (!owing.isEmpty() && confirm &&
            confirm(
                (owing.size() == 1
                     ? QStringLiteral("La fattura %1 deve").arg(owing.first())
                     : QStringLiteral("Le fatture %1 devono")
                           .arg(owing.mid(0, kListedRefusals).join(QStringLiteral(", ")) +
                                (owing.size() > kListedRefusals
                                     ? QStringLiteral(" e altre %1").arg(owing.size() - kListedRefusals)
                                     : QString()))) +
                QStringLiteral(" l'imposta di bollo virtuale, che le impostazioni addebitano al cliente.\n\n"
                               "Aggiungere la riga \"%1\" di 2,00 € (esente, natura N1)? Rispondendo no, "
                               "l'imposta resta a carico dell'azienda.")
                    .arg(common::kStampDutyLine)))
            for (const QString& number : std::as_const(owing)) documents::addStampDutyLine(database, number);
    }
    // A fresh InvoiceSource, created after any stamp duty line and the VAT code it may have made.
    InvoiceSource reader(database);  // the VAT table as it is now

    // The documents as the files will state them, read once; where a file will say something other
    // than the paper (a text cut, a character the format lacks), the user hears it before writing.
    const QDate today = platform::clock().today();
    QList<Invoice> invoices;
    QStringList adapted;
    for (int i = 0; i < documents.size(); ++i) {
        // Every document is read, even one that will be refused or skipped, so invoices keeps the
        // same index as documents for the writing loop.
        invoices.append(reader.read(documents.at(i)));
        const Invoice& invoice = invoices.last();
        const auto before = previous.constFind(i);
        if (before != previous.cend() && (!before->refusal.isEmpty() || !again)) continue;
        // Documents that will fail their checks are left out of the warning; their problems appear
        // among the refusals instead.
        if (!invoiceProblems(invoice).isEmpty() || !dateProblems(invoice, today).isEmpty()) continue;
        const QStringList notes = textAdaptations(invoice);
        if (!notes.isEmpty())
            adapted.append(invoice.title() + QStringLiteral(": ") + notes.join(QStringLiteral("; ")));
    }
    if (!adapted.isEmpty() && warn)
        warn(QStringLiteral(
                 "Nel file alcuni testi saranno diversi dal documento stampato, perché il formato della "
                 "fattura elettronica non li ammette così:\n- ") +
             adapted.mid(0, kListedRefusals).join(QStringLiteral("\n- ")) +
             (adapted.size() > kListedRefusals
                  ? QStringLiteral("\n... e altri %1 documenti.").arg(adapted.size() - kListedRefusals)
                  : QString()));

    // Names are "IT", the sender's VAT number as plainVatNumber gives it, an underscore, the
    // five-digit progressive and ".xml".
    const QString prefix =
        QStringLiteral("IT") + common::plainVatNumber(source.sender().vatNumber) + QLatin1Char('_');
    const QDir dir(folder);
    // One timestamp is shared by every record of this run.
    const QString now = platform::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    struct Written {
        QString path;  // the final name
        QString title;
    };
    QList<Written> written;
    // One transaction for all records. If anything throws, nothing is committed, and the partial
    // files written so far are removed in the catch.
    auto transaction = database.transaction();
    try {
        int next = nextProgressive(database);
        int done = 0;
        for (int i = 0; i < documents.size(); ++i) {
            const DocumentRef& document = documents.at(i);
            const Invoice& invoice = invoices.at(i);
            const auto before = previous.constFind(i);
            QStringList problems;
            // Three outcomes: a refusal from an accepted earlier file, a skip when the user said
            // no, or the document's own checks.
            if (before != previous.cend() && !before->refusal.isEmpty()) {
                problems.append(before->refusal);
            } else if (before != previous.cend() && !again) {
                result.skipped.append(invoice.title());
            } else {
                problems = invoiceProblems(invoice) + dateProblems(invoice, today);
            }
            // A skipped document has no problems but is still not written, because again is false.
            const bool writing = problems.isEmpty() && (before == previous.cend() || again);
            const std::optional<SentFile> rewritten =
                writing && before != previous.cend() ? before->rewritten : std::nullopt;
            int progressive = 0;
            QString name;
            if (writing && rewritten) {
                progressive = rewritten->progressive;
                name = rewritten->fileName;
            } else if (writing) {
                // A name already in the folder (a file written before the record was kept) is skipped.
                while (next <= kLastProgressive &&
                       nameTaken(dir, prefix + progressiveText(next) + QStringLiteral(".xml")))
                    ++next;
                if (next > kLastProgressive) {
                    result.stopReasons.append(
                        QStringLiteral("Il progressivo di invio ha superato %1: non è possibile creare altri "
                                       "file con la partita IVA dell'azienda.")
                            .arg(kLastProgressive));
                    // Leaves the loop: later documents get neither file nor refusal, and what was
                    // written so far still commits below.
                    break;
                }
                progressive = next;
                name = prefix + progressiveText(next) + QStringLiteral(".xml");
            }
            if (writing) {
                const QByteArray xml = invoiceXml(invoice, progressiveText(progressive));
                // Schema validation and the arithmetic checks both run on the exact bytes that
                // would be written.
                const QStringList failed = schema.validate(xml) + arithmeticProblems(xml);
                const QString path = dir.filePath(name);
                if (!failed.isEmpty()) {
                    problems.append(QStringLiteral(
                        "Il file prodotto non supera i controlli del Sistema di Interscambio:"));
                    problems += failed;
                } else if (!writeFile(path + kPartialSuffix, xml)) {
                    problems.append(QStringLiteral("Impossibile scrivere il file \"%1\".").arg(path));
                } else {
                    written.append({path, invoice.title()});
                    // A rewritten file keeps its record, name and progressive; only time, digest
                    // and document date change, and next does not move.
                    if (rewritten) {
                        database.execute(
                            QStringLiteral("update FattureElettroniche set fe_Data_Ora = ?, "
                                           "fe_Impronta = ?, fe_Data_Documento = ? where fe_Id = ?"),
                            {now, fileDigest(xml), invoice.date.toString(Qt::ISODate), rewritten->id});
                    } else {
                        database.execute(
                            QStringLiteral(
                                "insert into FattureElettroniche (fe_Tipo, fe_Numero, fe_Progressivo, "
                                "fe_File, fe_Data_Ora, fe_Impronta, fe_Stato, fe_Data_Documento) values (?, "
                                "?, "
                                "?, ?, ?, ?, ?, ?)"),
                            {documentTable(document.type), document.number, progressive, name, now,
                             fileDigest(xml), kStateToSend, invoice.date.toString(Qt::ISODate)});
                        // next advances only when a new name is used, so a document that fails
                        // does not use up a progressive.
                        ++next;
                    }
                }
            }
            if (!problems.isEmpty()) result.refusals.append(refusal(invoice.title(), problems));
            // Called once per document, whether written or not, with the count so far and the
            // total.
            if (progress) progress(++done, int(documents.size()));
        }
        if (!written.isEmpty()) {
            // Every file is on the disk before its record commits: a record never names bytes lost.
            ::sync();
            // The next progressive is stored only when something was written, so a run that wrote
            // nothing leaves it unchanged.
            database.execute(QStringLiteral("update Impostazione set imp_Progressivo_Invio = ?"), {next});
        }
        transaction.commit();
    } catch (...) {
        // On any exception the partial files are removed and the exception passes on to the
        // caller.
        for (const Written& file : written) QFile::remove(file.path + kPartialSuffix);
        throw;
    }
    // Committed: the files take their names. One that cannot is finished by the next export.
    for (const Written& file : written) {
        // A failed rename is reported as a refusal for that document even though its record is
        // already committed.
        if (replaceFile(file.path + kPartialSuffix, file.path))
            result.files.append(file.path);
        else
            result.refusals.append(refusal(
                file.title, {QStringLiteral("Impossibile dare il nome al file \"%1\": sarà completato alla "
                                            "prossima esportazione.")
                                 .arg(file.path)}));
    }
    // A second sync, so the renames reach the disk as well.
    if (!result.files.isEmpty()) ::sync();
    return result;
}

QString exportMessage(const ExportResult& result) {
    // Stop reasons with no file written give only the reasons; when some files were written, the
    // reasons are appended at the end instead.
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
    if (!result.skipped.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\n\n");
        text += QStringLiteral("Non sono stati creati di nuovo i file di: ") +
                result.skipped.mid(0, kListedRefusals).join(QStringLiteral(", ")) +
                (result.skipped.size() > kListedRefusals
                     ? QStringLiteral(" e altri %1").arg(result.skipped.size() - kListedRefusals)
                     : QString()) +
                u'.';
    }
    if (!result.refusals.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\n\n");
        // A single refusal follows "per" directly, since each refusal starts with the document's
        // title; several get a count and an instruction.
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
    // Stop reasons come last, after files, skips and refusals, as when the progressive runs out
    // partway through.
    for (const QString& reason : result.stopReasons) text += QStringLiteral("\n\n") + reason;
    return text;
}

}  // namespace einvoice
