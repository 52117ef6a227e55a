/*
 * Connects the menu commands and screens to the export and to the receipt import. Each one opens
 * the main database inside a diagnostics trap, runs the work, and then shows the user one message
 * box. runExport keeps the wait pointer up for the whole export and swaps in the normal pointer
 * around each question or warning the export raises. exportActiveDocument turns the active
 * editor's document into a DocumentRef and turns away unsaved or empty ones; after the export it
 * reloads the editor if the invoice's line count changed. importChosenReceipts imports the chosen
 * receipt together with the files receiptFilesBeside finds for it.
 */
#include "einvoice/exportrun.h"

#include "data/database.h"
#include "data/datasource.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "documents/documenteditor.h"
#include "documents/documentstore.h"
#include "einvoice/exporter.h"
#include "einvoice/receipts.h"
#include "einvoice/schemavalidator.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace einvoice {

namespace {

void tell(const QString& text, platform::Icon icon = platform::Icon::Information) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, icon);
}

// The schema is read once per run of the program.
const SchemaValidator& shippedSchema() {
    // A function-local static is built on the first call and shared by every later export, so the
    // schema file is parsed only once.
    static const SchemaValidator schema(shippedSchemaPath());
    return schema;
}

}  // namespace

void runExport(const QString& routine, const QList<DocumentRef>& documents,
               const std::function<void(int, int)>& progress) {
    diagnostics::Trap trap{routine};
    ExportResult result;
    // done is false when the step fails; the summary message is then skipped.
    const bool done = trap.step([&] {
        ui::CursoreAttesa();
        const auto db = documents::openMainDatabase();
        result = exportDocuments(
            *db, shippedSchema(), exportFolder(platform::appState().PathDatabase), documents, progress,
            [](const QString& question) {
                // The question is answered under the normal pointer, and the wait pointer comes
                // back before the export continues.
                ui::CursoreNormale();
                const bool yes =
                    platform::dialogs().message(question, platform::appState().TitoloApplicazione,
                                                platform::Icon::Question,
                                                platform::Buttons::YesNo) == platform::Answer::Yes;
                ui::CursoreAttesa();
                return yes;
            },
            [](const QString& warning) {
                ui::CursoreNormale();
                tell(warning, platform::Icon::Warning);
                ui::CursoreAttesa();
            });
    });
    // This sits outside the step, so the normal pointer returns whether or not the export failed.
    ui::CursoreNormale();
    if (!done) return;
    // Skipped files do not turn the message into a warning; only refusals or stop reasons do.
    const bool clean = result.refusals.isEmpty() && result.stopReasons.isEmpty();
    tell(exportMessage(result), clean ? platform::Icon::Information : platform::Icon::Warning);
}

void exportActiveDocument(ui::Screens& screens) {
    QMdiSubWindow* window = screens.area()->activeSubWindow();
    auto* editor = window ? qobject_cast<documents::DocumentEditor*>(window->widget()) : nullptr;
    DocumentRef document;
    // The type changes only for a credit-note editor. With the type left at Invoice, the next
    // check requires the editor to be of the invoice kind, so any other editor is turned away.
    if (editor && &editor->kind() == &documents::creditNoteKind()) document.type = DocumentType::CreditNote;
    if (!editor || (document.type == DocumentType::Invoice && &editor->kind() != &documents::invoiceKind())) {
        tell(QStringLiteral(
            "Per creare la fattura elettronica aprire la fattura o la nota di credito da inviare."));
        return;
    }
    const data::Recordset* rs = editor->datPrimaryRs().recordset();
    // The export reads the document from the database, so pending edits would not be in the file.
    if (editor->editMode() != data::EditMode::None) {
        tell(QStringLiteral("Salvare il documento prima di creare la fattura elettronica."));
        return;
    }
    // There must be a current record; an empty recordset or one positioned past either end has no
    // number to export.
    if (!rs || rs->isEmpty() || rs->eof() || rs->bof()) {
        tell(QStringLiteral("Non c'è alcun documento da inviare."));
        return;
    }
    document.number = rs->value(QStringLiteral("fat_Numero")).toString();
    // Credit notes give -1 both before and after, so they never trigger the reload below; for an
    // invoice, a count of 3 before and 4 after means a line was added.
    const auto lineCount = [&] {
        if (document.type != DocumentType::Invoice) return -1;
        return documents::openMainDatabase()
            ->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = ?"),
                     {document.number})
            .toInt();
    };
    const int linesBefore = lineCount();
    // The QPointer becomes null if the editor is destroyed while the export's dialogs are open, so
    // the code below does not touch a deleted widget.
    const QPointer<documents::DocumentEditor> shown = editor;
    runExport(QStringLiteral("mdiFatturazione.mnuFatturaElettronica"), {document});
    // The export gave the invoice the stamp duty's line: the editor shows it as stored now.
    if (shown && shown->editMode() == data::EditMode::None && lineCount() != linesBefore) {
        shown->datPrimaryRs().refresh();
        // The refresh may move the current record, and this puts the editor back on the exported
        // document.
        shown->datPrimaryRs().findFirst(QStringLiteral("fat_Numero = ?"), {document.number});
        shown->Aggiornagrid();
        shown->CalcolaTotali();
    }
}

bool importChosenReceipts() {
    const std::optional<QString> chosen = platform::dialogs().openFile(
        QStringLiteral("Importa ricevute"), exportFolder(platform::appState().PathDatabase),
        QStringLiteral("Ricevute del Sistema di Interscambio (*.xml *.p7m);;Tutti i file (*)"));
    // A cancelled file dialog returns false, so callers do not refresh.
    if (!chosen) return false;
    const QStringList files = receiptFilesBeside(*chosen);
    ReceiptImport result;
    diagnostics::Trap trap{QStringLiteral("mdiFatturazione.mnuImportaRicevute")};
    if (!trap.step([&] {
            const auto db = documents::openMainDatabase();
            result = importReceipts(*db, files);
        }))
        return false;
    QString text = receiptImportMessage(result);
    // With more than one receipt, the message first says how many were read and from which folder.
    if (files.size() > 1)
        text = QStringLiteral("Lette %1 ricevute dalla cartella %2.\n\n")
                   .arg(files.size())
                   .arg(QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath())) +
               text;
    // The message becomes a warning when any receipt was refused or matched nothing known.
    tell(text, result.refused.isEmpty() && result.unknown.isEmpty() ? platform::Icon::Information
                                                                    : platform::Icon::Warning);
    return true;
}

}  // namespace einvoice
