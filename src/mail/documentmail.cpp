/*
 * Builds the e-mail message for a stored document and hands it to the desktop mail program.
 * documentMessage loads the document and prints it once with the report output swapped for a
 * Capture, so the pages are written as a PDF into mailFolder instead of being shown. It then fills
 * subject and body from the settings' templates, or the defaults here, and adds a copy of the
 * newest electronic-invoice file that was not rejected and is still present. sendDocument builds
 * the message inside a trap step; when the mail program is missing or refuses, it explains why and
 * opens the folder so the files can be attached by hand.
 */
#include "mail/documentmail.h"

#include "common/settings.h"
#include "data/database.h"
#include "diagnostics/trap.h"
#include "documents/documentprinting.h"
#include "documents/documentstore.h"
#include "einvoice/exporter.h"
#include "einvoice/sentfiles.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "reports/documentprinter.h"
#include "reports/output.h"
#include "reports/reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mail {

namespace {

// Its placeholders are filled by filledTemplate from the values built in documentMessage; used
// when the subject setting is blank after trimming.
const QString kDefaultSubject = QStringLiteral("{documento} n. {numero} del {data}");
const QString kDefaultBody = QStringLiteral(
    "Gentile {cliente},\n\nin allegato {documento} n. {numero} del {data}.\n\nCordiali saluti\n{azienda}");

void warn(const QString& text) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

// Takes the pages a print hands to the output instead of showing them.
class Capture final : public reports::Output {
public:
    // The real output is kept only to lend its measurer, so the captured pages are laid out
    // exactly as a real print would be.
    explicit Capture(reports::Output& real) : m_real(real) {}
    const reports::TextMeasurer& measurer() const override { return m_real.measurer(); }
    // Keeps the delivered document instead of passing it on; pages stays empty when the print
    // never delivers, which documentMessage treats as failure.
    void deliver(const reports::ReportJob& job) override { pages = job.document; }
    std::optional<reports::ReportDocument> pages;

private:
    reports::Output& m_real;
};

// The output in force again however the print ends.
struct OutputBack {
    reports::Output* previous;
    // Restores the saved output on every exit from the block, early returns and exceptions
    // included.
    ~OutputBack() { reports::setOutput(previous); }
};

// What the document is called in the message: "Fattura", "DDT".
QString documentName(const documents::DocumentKind& kind) {
    // Kinds are told apart only by header table; any kind matching none of the three is named
    // "Fattura".
    if (kind.headerTable == documents::deliveryNoteKind().headerTable) return QStringLiteral("DDT");
    if (kind.headerTable == documents::quoteKind().headerTable) return QStringLiteral("Preventivo");
    if (kind.headerTable == documents::creditNoteKind().headerTable) return QStringLiteral("Nota di credito");
    return QStringLiteral("Fattura");
}

// A file name of the document: "Fattura 05-00001.pdf", without characters a folder refuses.
QString fileName(const QString& name, const QString& number) {
    // Every character of /\:*?"<>| becomes '-': number "05/00001" gives "Fattura 05-00001.pdf".
    QString safe = number;
    for (QChar& c : safe)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'-';
    return name + QLatin1Char(' ') + safe + QStringLiteral(".pdf");
}

// The latest electronic-invoice file of the document the exchange system did not reject, when it
// is in the folder.
QString electronicFile(data::Database& database, const documents::DocumentKind& kind, const QString& number) {
    einvoice::DocumentRef ref;
    // Only invoices and credit notes have electronic files; any other kind yields an empty path.
    if (kind.headerTable == documents::invoiceKind().headerTable)
        ref.type = einvoice::DocumentType::Invoice;
    else if (kind.headerTable == documents::creditNoteKind().headerTable)
        ref.type = einvoice::DocumentType::CreditNote;
    else
        return {};
    ref.number = number;
    const QList<einvoice::SentFile> files = einvoice::filesOfDocument(database, ref);
    // Scans from the end of the list, skipping rejected files and files no longer in the export
    // folder; the first remaining one is returned.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->state == einvoice::kStateRejected) continue;
        const QString path =
            QDir(einvoice::exportFolder(platform::appState().PathDatabase)).filePath(it->fileName);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

}  // namespace

QString mailFolder() {
    // The "e-mail" folder sits in the directory that holds the database file.
    return QFileInfo(platform::appState().PathDatabase).absoluteDir().filePath(QStringLiteral("e-mail"));
}

std::optional<Message> documentMessage(data::Database& database, const documents::DocumentKind& kind,
                                       const QString& number) {
    // Not found in the store means it was never saved.
    const std::optional<documents::Document> document = documents::DocumentStore(database).load(kind, number);
    if (!document) {
        warn(QStringLiteral("Salvare il documento prima di inviarlo per e-mail."));
        return std::nullopt;
    }
    if (document->lineCount() == 0) {
        warn(QStringLiteral("Il documento non ha righe: non c'è nulla da inviare."));
        return std::nullopt;
    }
    const QString name = documentName(kind);
    const QString shownNumber = document->number().toString();

    // The PDF: the document as it prints, taken from the output instead of shown.
    if (!QDir().mkpath(mailFolder())) {
        warn(QStringLiteral("Impossibile creare la cartella %1.").arg(mailFolder()));
        return std::nullopt;
    }
    const QString pdf = QDir(mailFolder()).filePath(fileName(name, shownNumber));
    {
        Capture capture(reports::output());
        // Declared after capture, so it is destroyed first and the real output is back before
        // capture goes away.
        const OutputBack back{&reports::output()};
        reports::setOutput(&capture);
        int copies = 1;
        documents::printDocument(*document, -1, copies, 0);
        if (!capture.pages) {
            warn(QStringLiteral("Impossibile preparare il PDF del documento."));
            return std::nullopt;
        }
        // A failing PDF write becomes a warning and nullopt; the output is still restored by back.
        try {
            reports::DocumentPrinter::writePdf(*capture.pages, pdf);
        } catch (const reports::ReportError&) {
            warn(QStringLiteral("Impossibile scrivere il file %1.").arg(pdf));
            return std::nullopt;
        }
    }

    const common::Settings settings = common::Settings::read(database);
    const QString subject = settings.text(QStringLiteral("imp_Email_Oggetto")).trimmed();
    const QString body = settings.text(QStringLiteral("imp_Email_Testo"));
    // The same customer key looks up both the name and the address.
    const QVariant customer = document->customer();
    const QString customerName =
        database
            .scalar(QStringLiteral("select anag_Denominazione from Anagrafica where anag_Contatore = ?"),
                    {customer})
            .toString();
    const QHash<QString, QString> values = {
        {QStringLiteral("documento"), name},
        {QStringLiteral("numero"), shownNumber},
        {QStringLiteral("data"), document->date().toDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("cliente"), customerName},
        {QStringLiteral("azienda"), settings.text(QStringLiteral("imp_Denominazione"))},
    };
    Message message;
    message.to =
        database
            .scalar(QStringLiteral("select anag_Email from Anagrafica where anag_Contatore = ?"), {customer})
            .toString()
            .trimmed();
    message.subject = filledTemplate(subject.isEmpty() ? kDefaultSubject : subject, values);
    // The body is tested trimmed but used as typed, so its line breaks and spacing are kept.
    message.body = filledTemplate(body.trimmed().isEmpty() ? kDefaultBody : body, values);
    message.attachments << pdf;
    // The electronic invoice beside the PDF, so that one folder holds every file of the message.
    if (const QString xml = electronicFile(database, kind, number); !xml.isEmpty()) {
        const QString copy = QDir(mailFolder()).filePath(QFileInfo(xml).fileName());
        // The earlier copy is removed first because QFile::copy does not overwrite; if copying
        // fails, the file in the export folder is attached instead.
        QFile::remove(copy);
        message.attachments << (QFile::copy(xml, copy) ? copy : xml);
    }
    return message;
}

void sendDocument(const documents::DocumentKind& kind, const QString& number) {
    diagnostics::Trap trap{kind.routineLabel(QStringLiteral("cmdInviaEmail_Click"))};
    std::optional<Message> message;
    trap.step([&] {
        // The database is closed when the step ends; message stays empty if the step fails.
        const std::unique_ptr<data::Database> database = data::openMainDatabase();
        message = documentMessage(*database, kind, number);
    });
    // Reached both after a warned failure and after a failing trap step; either way nothing is
    // sent.
    if (!message) return;
    const QString title = platform::appState().TitoloApplicazione;
    // A missing address does not stop the send: the user types one in the mail program.
    if (message->to.isEmpty())
        platform::dialogs().message(QStringLiteral("Il cliente non ha un indirizzo e-mail in anagrafica: "
                                                   "indicarlo nel programma di posta."),
                                    title, platform::Icon::Information);
    QString detail;
    const Handed handed = handToMailProgram(*message, &detail);
    // A program that shows the message needs nothing more here.
    if (handed == Handed::Open) return;
    QString text = handed == Handed::NoMailProgram
                       ? QStringLiteral("Non è configurato un programma di posta elettronica.")
                       : QStringLiteral("Il programma di posta non ha accettato il messaggio.");
    if (!detail.isEmpty()) text += QLatin1Char('\n') + detail;
    text += QStringLiteral("\nI file da allegare sono nella cartella %1, che viene aperta ora.")
                .arg(QDir::toNativeSeparators(mailFolder()));
    platform::dialogs().message(text, title, platform::Icon::Warning);
    platform::shell().openDocument(mailFolder());
}

}  // namespace mail
