/*
 * Screen for the register of received invoices: rows of FattureRicevute sorted by date then id,
 * with the current one shown as labels, a grid of its lines and a grid of its VAT summary. Every
 * change of the row set goes through reopen, which rebuilds the query from m_where and
 * m_parameters and positions the cursor; applyFilter sets those two and importPaths clears them.
 * recordShown redraws everything from currentId. Import, payment, attachment saving and preview
 * act on the current invoice and run their database work inside diagnostics::Trap steps, stopping
 * early when a step does not complete. One SchemaValidator, built on first use, serves import and
 * every re-reading of a stored invoice file.
 */
#include "purchases/frmfatturericevute.h"

#include "data/database.h"
#include "data/datasource.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "einvoice/schemavalidator.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "purchases/purchaseregister.h"
#include "purchases/receivedprint.h"
#include "reports/output.h"
#include "skin/imagetoolbar.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace purchases {

namespace {

// kColumns ends with a space and kOrder starts with one, so kColumns + m_where + kOrder is a valid
// query whether or not m_where is empty.
const QString kColumns = QStringLiteral("select * from FattureRicevute ");
const QString kOrder = QStringLiteral(" order by fr_Data, fr_Id");

// The entries are positional: their order must follow the members of RecordScreen::Texts.
skin::RecordScreen::Texts texts() {
    return {QStringLiteral("frmFattureRicevute.toolbar_Buttonclick"),
            QStringLiteral("frmFattureRicevute.Form_Unload"),
            {},
            {},
            {},
            QStringLiteral("Eliminare dal registro la fattura ricevuta corrente? Il file importato viene "
                           "eliminato con essa."),
            {},
            QStringLiteral("La fattura ricevuta è stata salvata"),
            {}};
}

// An invalid date, such as a missing payment date, shows as empty text instead of a malformed
// string.
QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Tries each format in turn on the trimmed text and returns the first valid date. Text that
// matches no format gives an invalid QDate, which every caller checks.
QDate readDate(const QString& text) {
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
        QDate date = QDate::fromString(text.trimmed(), QString::fromLatin1(format));
        if (date.isValid()) {
            // A parsed year below 100 is moved forward 2000 years, so year 24 becomes 2024.
            if (date.year() < 100) date = date.addYears(2000);
            return date;
        }
    }
    return {};
}

// The Italian locale uses a decimal comma. For example, rate 22 with no nature gives "22,00%", and
// rate 0 with nature X gives "0,00% X".
QString rateText(double rate, const QString& nature) {
    const QString percent = QLocale(QLocale::Italian).toString(rate, 'f', 2) + u'%';
    return nature.isEmpty() ? percent : percent + QStringLiteral(" ") + nature;
}

// Builds a read-only grid that selects whole rows and has no row-number header; the parent owns
// it.
QTableWidget* table(const QString& name, const QStringList& headers, QWidget* parent) {
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    return grid;
}

// Number cells are right-aligned so digits line up. The grid takes ownership of the new item.
void setCell(QTableWidget* grid, int row, int column, const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

// Blocks are separated by a blank line. For example, 3 imported documents with one refusal give
// "Importati 3 documenti.", then the imported and note lines, then "Non importati:" with the
// reasons, under a warning icon.
void tellReport(const ImportReport& report) {
    QStringList parts;
    parts << (report.documents == 1 ? QStringLiteral("Importato 1 documento.")
                                    : QStringLiteral("Importati %1 documenti.").arg(report.documents));
    if (!report.imported.isEmpty()) parts << report.imported.join(u'\n');
    if (!report.notes.isEmpty()) parts << report.notes.join(u'\n');
    if (!report.refused.isEmpty()) parts << QStringLiteral("Non importati:\n") + report.refused.join(u'\n');
    // Any refused file turns the information icon into a warning, even when other documents went
    // in.
    platform::dialogs().message(
        parts.join(QStringLiteral("\n\n")), platform::appState().TitoloApplicazione,
        report.refused.isEmpty() ? platform::Icon::Information : platform::Icon::Warning);
}

}  // namespace

// Lays out the toolbar, then the five value labels, the lines grid, the VAT summary grid, the
// buttons and the signature notice, from top to bottom in the body.
frmFattureRicevute::frmFattureRicevute(QWidget* parent)
    : skin::RecordScreen(QStringLiteral("frmFattureRicevute"), QStringLiteral("Fatture ricevute"), texts(),
                         parent) {
    datPrimaryRs().setObjectName(QStringLiteral("datFattureRicevute"));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar(skin::ImageToolbar::documentPictures(), 150);
    // The toolbar keeps its height however small the window is made.
    toolbar()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(toolbar());

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(6);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    // Adds a caption in column 0 and a selectable, wrapping value label in column 1 of the given
    // row. The value label is returned so it can be kept in its member.
    const auto row = [&](int at, const QString& caption, const char* name) {
        auto* value = new QLabel(body());
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        fields->addWidget(skin::captionLabel(caption, body()), at, 0, Qt::AlignTop);
        fields->addWidget(value, at, 1);
        return value;
    };
    m_lblFornitore = row(0, QStringLiteral("Fornitore"), "lblFornitore");
    m_lblDocumento = row(1, QStringLiteral("Documento"), "lblDocumento");
    m_lblImporti = row(2, QStringLiteral("Importi"), "lblImporti");
    m_lblPagamento = row(3, QStringLiteral("Pagamento"), "lblPagamento");
    m_lblFirma = row(4, QStringLiteral("File"), "lblFirma");
    // Only the value column widens with the window; captions keep their natural width.
    fields->setColumnStretch(1, 1);
    content->addLayout(fields);

    content->addWidget(skin::captionLabel(QStringLiteral("Righe del documento"), body()));
    m_grdRighe = table(QStringLiteral("grdRighe"),
                       {QStringLiteral("N."), QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                        QStringLiteral("Quantità"), QStringLiteral("U.M."), QStringLiteral("Prezzo"),
                        QStringLiteral("Importo"), QStringLiteral("IVA")},
                       body());
    // Every column fits its contents except Descrizione (column 2), which takes the remaining
    // width. Word wrap lets long descriptions run over several lines.
    m_grdRighe->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grdRighe->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grdRighe->setWordWrap(true);
    // Extra height is shared 3:2 between the lines grid and the VAT summary grid, whose stretch is
    // 2.
    content->addWidget(m_grdRighe, 3);
    content->addWidget(skin::captionLabel(QStringLiteral("Riepilogo IVA"), body()));
    m_grdRiepilogo = table(QStringLiteral("grdRiepilogo"),
                           {QStringLiteral("Aliquota"), QStringLiteral("Imponibile"),
                            QStringLiteral("Imposta"), QStringLiteral("Esigibilità")},
                           body());
    m_grdRiepilogo->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Keeps a few summary rows visible when the window is made short.
    m_grdRiepilogo->setMinimumHeight(100);
    content->addWidget(m_grdRiepilogo, 2);

    auto* buttons = new QHBoxLayout;
    m_cmdImporta = new QPushButton(QStringLiteral("&Importa..."), body());
    m_cmdImporta->setObjectName(QStringLiteral("cmdImporta"));
    m_cmdPagata = new QPushButton(QStringLiteral("Segna &pagata..."), body());
    m_cmdPagata->setObjectName(QStringLiteral("cmdPagata"));
    m_cmdAllegati = new QPushButton(QStringLiteral("Salva &allegati..."), body());
    m_cmdAllegati->setObjectName(QStringLiteral("cmdAllegati"));
    m_cmdVisualizza = new QPushButton(QStringLiteral("&Visualizza"), body());
    m_cmdVisualizza->setObjectName(QStringLiteral("cmdVisualizza"));
    m_cmdVisualizza->setToolTip(
        QStringLiteral("Mostra la fattura in anteprima di stampa, da cui stamparla o salvarla in PDF"));
    buttons->addWidget(m_cmdVisualizza);
    buttons->addWidget(m_cmdImporta);
    buttons->addWidget(m_cmdPagata);
    buttons->addWidget(m_cmdAllegati);
    buttons->addStretch();
    content->addLayout(buttons);
    auto* trust =
        new QLabel(QStringLiteral("Della firma digitale si verifica che il contenuto sia leggibile; "
                                  "l'attendibilità del certificato non è verificata."),
                   body());
    trust->setWordWrap(true);
    content->addWidget(trust);
    column->addLayout(content, 1);

    // The lambdas drop the return values of saveAttachments and visualizza; those values are there
    // for direct callers.
    connect(m_cmdImporta, &QPushButton::clicked, this, [this] { chooseAndImport(); });
    connect(m_cmdPagata, &QPushButton::clicked, this, [this] { choosePaid(); });
    connect(m_cmdAllegati, &QPushButton::clicked, this, [this] { saveAttachments(); });
    connect(m_cmdVisualizza, &QPushButton::clicked, this, [this] { visualizza(); });
    resize(860, 700);
}

frmFattureRicevute::~frmFattureRicevute() = default;

// Built only on first use and kept for the screen's lifetime. Import, record display, attachment
// saving and preview all share this one validator.
const einvoice::SchemaValidator& frmFattureRicevute::schema() {
    if (!m_schema) m_schema = std::make_unique<einvoice::SchemaValidator>(einvoice::shippedSchemaPath());
    return *m_schema;
}

// The toolbar is filled inside the trap. Opening the unfiltered, ordered records runs outside it.
void frmFattureRicevute::load() {
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.Form_Load")};
    trap.step([&] { PopolaToolBar(QPoint(45, 90)); });
    openRecords(kColumns + kOrder);
}

// Returns 0 when there is no recordset or the cursor is before the first or after the last row.
// Every caller treats 0 as "no current invoice".
qlonglong frmFattureRicevute::currentId() const {
    const data::Recordset* records = datPrimaryRs().recordset();
    if (!records || records->bof() || records->eof()) return 0;
    return records->value(QStringLiteral("fr_Id")).toLongLong();
}

// A standOn of 0 skips the search and leaves the cursor on the first row. An id no longer in the
// filtered set also ends on the first row.
void frmFattureRicevute::reopen(qlonglong standOn) {
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.Aggiorna")};
    trap.step([&] {
        datPrimaryRs().setRecordSource(kColumns + m_where + kOrder, m_parameters);
        datPrimaryRs().refresh();
        data::Recordset* records = datPrimaryRs().recordset();
        // With no rows there is nothing to move to, so the display is cleared here by a direct
        // call to recordShown.
        if (!records || records->isEmpty()) {
            recordShown();
            return;
        }
        datPrimaryRs().moveFirst();
        if (standOn && !datPrimaryRs().findFirst(QStringLiteral("fr_Id = ?"), {standOn}))
            datPrimaryRs().moveFirst();
    });
}

// With no database, the report comes back empty and nothing else changes.
ImportReport frmFattureRicevute::importPaths(const QStringList& paths) {
    ImportReport report;
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.cmdImporta_Click")};
    data::Database* database = datPrimaryRs().database();
    if (!database) return report;
    const bool done = trap.step([&] { report = importReceivedInvoices(*database, paths, schema()); });
    // When the import step does not complete, the filter, the cursor and the screen stay as they
    // were, and no report is shown.
    if (!done) return report;
    // After a successful import, the cursor goes to the largest fr_Id. When nothing was imported,
    // it stays on the invoice that was current.
    const qlonglong last =
        report.documents > 0
            ? database->scalar(QStringLiteral("select max(fr_Id) from FattureRicevute")).toLongLong()
            : currentId();
    // The filter is cleared so newly imported invoices are not hidden by an earlier search.
    m_where.clear();
    m_parameters.clear();
    reopen(last);
    tellReport(report);
    return report;
}

// Does nothing while a record is being edited. Dismissing the menu or a dialog leaves paths empty,
// so nothing is imported.
void frmFattureRicevute::chooseAndImport() {
    if (editMode() != data::EditMode::None) return;
    QMenu menu(this);
    QAction* files = menu.addAction(QStringLiteral("Uno o più file..."));
    QAction* folder = menu.addAction(QStringLiteral("Una cartella..."));
    // The menu opens just below the button. exec returns null when dismissed, which matches
    // neither action.
    QAction* chosen = menu.exec(m_cmdImporta->mapToGlobal(QPoint(0, m_cmdImporta->height())));
    QStringList paths;
    if (chosen == files)
        paths =
            QFileDialog::getOpenFileNames(this, QStringLiteral("Importa fatture ricevute"), QString(),
                                          QStringLiteral("Fatture elettroniche (*.xml *.p7m *.zip);;Tutti i "
                                                         "file (*)"));
    else if (chosen == folder)
        if (const QString dir =
                QFileDialog::getExistingDirectory(this, QStringLiteral("Importa fatture ricevute"));
            !dir.isEmpty())
            paths << dir;
    if (!paths.isEmpty()) importPaths(paths);
}

// Sends the toolbar's new-record command to the import menu.
void frmFattureRicevute::startNewRecord(diagnostics::Trap&) {
    // A received invoice comes from its file, never typed.
    chooseAndImport();
}

// Only redraws the labels and grids from the current record.
void frmFattureRicevute::startFirstRecord() {
    recordShown();
}

// Parameters are appended in the same order as their ? marks. For example, supplier "Rossi" with a
// from date of 1 Jan 2024 gives the parameters "%Rossi%", "Rossi", "2024-01-01". Empty or invalid
// inputs add no condition, so all-empty input drops the where clause.
void frmFattureRicevute::applyFilter(const QString& supplier, const QString& number, const QDate& from,
                                     const QDate& to) {
    QStringList conditions;
    m_parameters.clear();
    if (!supplier.trimmed().isEmpty()) {
        conditions << QStringLiteral(
            "fr_Fornitore in (select anag_Contatore from Anagrafica where anag_Denominazione like ? or "
            "anag_Partita_Iva = ?)");
        // One value is used as a substring pattern on the name and as an exact match on the VAT
        // number.
        m_parameters << QString(u'%' + supplier.trimmed() + u'%') << supplier.trimmed();
    }
    if (!number.trimmed().isEmpty()) {
        conditions << QStringLiteral("fr_Numero like ?");
        m_parameters << QString(u'%' + number.trimmed() + u'%');
    }
    if (from.isValid()) {
        conditions << QStringLiteral("fr_Data >= ?");
        // Dates are bound as ISO text (yyyy-MM-dd).
        m_parameters << from.toString(Qt::ISODate);
    }
    if (to.isValid()) {
        conditions << QStringLiteral("fr_Data <= ?");
        m_parameters << to.toString(Qt::ISODate);
    }
    m_where = conditions.isEmpty()
                  ? QString()
                  : QString(QStringLiteral("where ") + conditions.join(QStringLiteral(" and ")));
    // After filtering, the cursor stands on the first matching row.
    reopen(0);
}

// Cancelling any of the three prompts abandons the search with the current filter unchanged.
void frmFattureRicevute::openSearch() {
    const QString title = QStringLiteral("Cerca fatture ricevute");
    const auto supplier = platform::dialogs().input(
        QStringLiteral("Fornitore (parte del nome o partita IVA; vuoto per tutti):"), title);
    if (!supplier) return;
    const auto number =
        platform::dialogs().input(QStringLiteral("Numero (o parte; vuoto per tutti):"), title);
    if (!number) return;
    const auto period = platform::dialogs().input(
        QStringLiteral("Periodo, date gg/mm/aaaa separate da \"-\" (vuoto per tutto):"), title);
    if (!period) return;
    QDate from;
    QDate to;
    if (!period->trimmed().isEmpty()) {
        // Splits on '-'. For example, "01/01/2024-31/03/2024" gives two bounds, while a single
        // date serves as both the start and the end of the period.
        const QStringList bounds = period->split(u'-');
        from = readDate(bounds.value(0));
        to = readDate(bounds.value(1, bounds.value(0)));
        if (!from.isValid() || !to.isValid()) {
            tell(QStringLiteral(
                     "Il periodo \"%1\" non è valido: scrivere due date gg/mm/aaaa separate da \"-\".")
                     .arg(*period));
            return;
        }
    }
    applyFilter(*supplier, *number, from, to);
    // A current id of 0 after filtering means no row matched.
    if (!currentId()) tell(QStringLiteral("Nessuna fattura ricevuta corrisponde alla ricerca."));
}

// Reopens on the same id so the cursor stays on the invoice just changed. Nothing reopens when the
// step does not complete.
void frmFattureRicevute::markPaid(bool paid, const QDate& on) {
    const qlonglong id = currentId();
    data::Database* database = datPrimaryRs().database();
    if (!id || !database) return;
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.cmdPagata_Click")};
    if (trap.step([&] { setPaid(*database, id, paid, on); })) reopen(id);
}

void frmFattureRicevute::choosePaid() {
    if (!currentId()) return;
    // The prompt is prefilled with today's date in dd/MM/yyyy form.
    const auto answer = platform::dialogs().input(
        QStringLiteral("Data del pagamento (gg/mm/aaaa); vuoto per segnare la fattura come non pagata:"),
        QStringLiteral("Fattura pagata"), dateText(platform::clock().today()));
    if (!answer) return;
    // Blank input marks the invoice as unpaid. A non-blank date that cannot be parsed changes
    // nothing.
    if (answer->trimmed().isEmpty()) {
        markPaid(false);
        return;
    }
    const QDate on = readDate(*answer);
    if (!on.isValid()) {
        tell(QStringLiteral("La data \"%1\" non è valida.").arg(*answer));
        return;
    }
    markPaid(true, on);
}

// Reads the invoice file again to get its attachments, asking where to save each one in turn.
// Returns the paths actually written.
QStringList frmFattureRicevute::saveAttachments() {
    QStringList written;
    const qlonglong id = currentId();
    data::Database* database = datPrimaryRs().database();
    if (!id || !database) return written;
    std::optional<ReceivedInvoice> document;
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.cmdAllegati_Click")};
    // documentOf gives nothing when the stored file cannot be read again, and that is reported to
    // the user.
    if (!trap.step([&] { document = documentOf(*database, id, schema()); })) return written;
    if (!document) {
        tell(QStringLiteral("Il file della fattura non si può leggere di nuovo."));
        return written;
    }
    if (document->attachments.isEmpty()) {
        tell(QStringLiteral("Il documento non ha allegati."));
        return written;
    }
    // The first dialog opens in the database's folder. Each later dialog opens where the previous
    // attachment was saved.
    QString folder = QFileInfo(platform::appState().PathDatabase).absolutePath();
    for (int n = 0; n < document->attachments.size(); ++n) {
        const Attachment& attachment = document->attachments[n];
        const auto path = platform::dialogs().saveFile(
            QStringLiteral("Salva allegato \"%1\"").arg(attachment.name),
            QDir(folder).filePath(attachmentFileName(attachment, n + 1)), QStringLiteral("Tutti i file (*)"));
        // Cancelling one dialog skips that attachment and moves on to the next.
        if (!path) continue;
        QSaveFile file(*path);
        // QSaveFile replaces the target only on commit. A failed open or write leaves any existing
        // file untouched and discards the partial copy.
        if (!file.open(QIODevice::WriteOnly) || file.write(attachment.data) < 0 || !file.commit()) {
            tell(QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                     .arg(QDir::toNativeSeparators(*path), file.errorString()));
            continue;
        }
        folder = QFileInfo(*path).absolutePath();
        written << *path;
    }
    if (!written.isEmpty())
        tell(QStringLiteral("Allegati salvati:\n") + QDir::toNativeSeparators(written.join(u'\n')));
    return written;
}

// Needs both the register row and the re-read file. Returns whether the preview step completed.
bool frmFattureRicevute::visualizza() {
    const qlonglong id = currentId();
    data::Database* database = datPrimaryRs().database();
    if (!id || !database) return false;
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.cmdVisualizza_Click")};
    std::optional<RegisterEntry> entry;
    std::optional<ReceivedInvoice> document;
    if (!trap.step([&] {
            entry = registerEntry(*database, id);
            document = documentOf(*database, id, schema());
        }))
        return false;
    if (!entry || !document) {
        tell(QStringLiteral("Il file della fattura non si può leggere di nuovo."));
        return false;
    }
    return trap.step([&] {
        reports::Output& out = reports::output();
        reports::ReportJob job;
        job.document = receivedInvoiceDocument(*document, *entry, out.measurer(), platform::clock().today());
        // The title names the PDF the preview saves: no character a file name may not hold.
        static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
        // Every character in the class becomes "-". For example, "n. 12/A del 05/03/2024" becomes
        // "n. 12-A del 05-03-2024".
        job.windowTitle = QStringLiteral("%1 n. %2 del %3 - %4")
                              .arg(documentTypeName(document->type), document->number,
                                   dateText(document->date), document->supplier.name)
                              .replace(unsafe, QStringLiteral("-"));
        job.destination = reports::Destination::Preview;
        out.deliver(job);
    });
}

// Deletes the summary and due-date rows keyed by the current id first. Then the base class deletes
// the invoice row itself.
void frmFattureRicevute::deleteRecord(data::Database& database) {
    const qlonglong id = currentId();
    database.execute(QStringLiteral("delete from FattureRicevuteRiepilogo where frr_Fattura = ?"), {id});
    database.execute(QStringLiteral("delete from FattureRicevuteScadenze where frs_Fattura = ?"), {id});
    skin::RecordScreen::deleteRecord(database);
}

// For example, position 3 of 10 gives "Fattura ricevuta: 3 di 10".
QString frmFattureRicevute::positionText(int position, int count) const {
    return QStringLiteral("Fattura ricevuta: %1 di %2").arg(position).arg(count);
}

void frmFattureRicevute::recordShown() {
    // Both grids are emptied first, so rows from the previous invoice never remain.
    m_grdRighe->setRowCount(0);
    m_grdRiepilogo->setRowCount(0);
    const qlonglong id = currentId();
    data::Database* database = datPrimaryRs().database();
    m_cmdPagata->setEnabled(id != 0);
    m_cmdAllegati->setEnabled(id != 0);
    m_cmdVisualizza->setEnabled(id != 0);
    // With no current invoice, the three action buttons are disabled and every label is cleared
    // except for the hint.
    if (!id || !database) {
        for (QLabel* label : {m_lblFornitore, m_lblDocumento, m_lblImporti, m_lblPagamento, m_lblFirma})
            label->clear();
        m_lblDocumento->setText(QStringLiteral("Nessuna fattura ricevuta: usare \"Importa...\"."));
        return;
    }
    diagnostics::Trap trap{QStringLiteral("frmFattureRicevute.Mostra")};
    trap.step([&] {
        const std::optional<RegisterEntry> entry = registerEntry(*database, id);
        if (!entry) return;
        m_lblFornitore->setText(
            entry->supplierVat.isEmpty()
                ? entry->supplierName
                : QStringLiteral("%1 (P.IVA %2)").arg(entry->supplierName, entry->supplierVat));
        m_lblDocumento->setText(
            QStringLiteral("%1 (%2) n. %3 del %4")
                .arg(documentTypeName(entry->type), entry->type, entry->number, dateText(entry->date)));
        m_lblImporti->setText(
            QStringLiteral("Imponibile %1   IVA %2   Totale %3")
                .arg(entry->taxable.toString(), entry->vat.toString(), entry->total.toString()));
        // One "method amount scad. date" entry per instalment, then the paid state, joined with ";
        // ". For example: "X <amount> scad. 31/03/2024; da pagare".
        QStringList payment;
        for (const Instalment& instalment : instalmentsOf(*database, id))
            payment << QStringLiteral("%1 %2 scad. %3")
                           .arg(instalment.method, instalment.amount.toString(), dateText(instalment.due));
        payment << (entry->paid ? QStringLiteral("PAGATA il %1").arg(dateText(entry->paidOn))
                                : QStringLiteral("da pagare"));
        m_lblPagamento->setText(payment.join(QStringLiteral("; ")));
        m_lblFirma->setText(QStringLiteral("%1%2, importato il %3")
                                .arg(entry->fileName,
                                     entry->isSigned ? QStringLiteral(" (firmato digitalmente)") : QString(),
                                     importTimeText(entry->imported)));
        // The VAT summary comes from the database before the file is re-read, so it still shows
        // when the file cannot be read. In that case the lines grid stays empty.
        const QList<VatSummary> summary = summaryOf(*database, id);
        m_grdRiepilogo->setRowCount(int(summary.size()));
        for (int r = 0; r < summary.size(); ++r) {
            setCell(m_grdRiepilogo, r, 0, rateText(summary[r].rate, summary[r].nature));
            setCell(m_grdRiepilogo, r, 1, summary[r].taxable.toString(), true);
            setCell(m_grdRiepilogo, r, 2, summary[r].tax.toString(), true);
            setCell(m_grdRiepilogo, r, 3, summary[r].chargeability);
        }
        const std::optional<ReceivedInvoice> document = documentOf(*database, id, schema());
        if (!document) return;
        const QLocale italian(QLocale::Italian);
        m_grdRighe->setRowCount(int(document->lines.size()));
        for (int r = 0; r < document->lines.size(); ++r) {
            const ReceivedLine& line = document->lines[r];
            setCell(m_grdRighe, r, 0, QString::number(line.number), true);
            setCell(m_grdRighe, r, 1, line.code);
            setCell(m_grdRighe, r, 2, line.description);
            setCell(m_grdRighe, r, 3,
                    line.quantity == 0 ? QString() : italian.toString(line.quantity, 'f', 2), true);
            setCell(m_grdRighe, r, 4, line.unit);
            setCell(m_grdRighe, r, 5, italian.toString(line.unitPrice, 'f', 2), true);
            setCell(m_grdRighe, r, 6, line.amount.toString(), true);
            setCell(m_grdRighe, r, 7, rateText(line.vatRate, line.nature));
        }
    });
}

}  // namespace purchases
