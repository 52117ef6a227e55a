/*
 * Screen for exporting a period's invoices and credit notes and following the files written for
 * them. load sets the period to the current month so far, shows the target folder, completes any
 * interrupted export, and fills the list. refreshList asks sentFiles for the period and the chosen
 * state and stores each file's id in every cell of its row. Exporting hands the period's documents
 * to runExport with a callback that drives the progress bar. "Segna inviata" moves the selected
 * files still to send into the sent state in one transaction. Each database step runs inside a
 * diagnostics trap.
 */
#include "einvoice/frmfatturaelettronica.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "diagnostics/trap.h"
#include "documents/documentstore.h"
#include "einvoice/exporter.h"
#include "einvoice/exportrun.h"
#include "einvoice/sentfiles.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "ui/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace einvoice {

namespace {

// The same pattern is used to fill the date fields, to parse what was typed, and to show document
// dates in the list.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QLineEdit* dateField(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(10);
    // The width fits a sample one digit longer than a date, plus a margin for the frame.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    // A typed date is made whole when left, as every date field of the program is.
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [edit] { edit->setText(common::ControllaData(edit->text())); });
    return edit;
}

// Unlike the helper of the same name in exportrun.cpp, this one always shows the information icon.
void tell(const QString& text) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Information);
}

}  // namespace

frmFatturaElettronica::frmFatturaElettronica(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmFatturaElettronica"), QStringLiteral("Fatture elettroniche"), false,
                    parent),
      m_txtDataInizio(dateField("txtDataInizio")),
      m_txtDataFine(dateField("txtDataFine")),
      m_lblCartella(new QLabel),
      m_prgEsportazione(new QProgressBar),
      m_cmdEsporta(new skin::SkinableButton(QStringLiteral("Esporta"))),
      m_command1(new skin::SkinableButton(QStringLiteral("Chiudi"))),
      m_cboStato(new QComboBox),
      m_lstFile(new QTableWidget(0, 6)),
      m_cmdInviata(new skin::SkinableButton(QStringLiteral("Segna inviata"))),
      m_cmdRicevute(new skin::SkinableButton(QStringLiteral("Importa ricevute..."))) {
    // A copy of the screen's palette with the caption colour; it is given to every label so they
    // all share that colour.
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, skin::kCaptionColor);
    auto* intro = new QLabel(
        QStringLiteral("Crea la fattura elettronica di ogni fattura e nota di credito del periodo."));
    intro->setWordWrap(true);
    auto* from = new QLabel(QStringLiteral("Dal"));
    auto* to = new QLabel(QStringLiteral("al"));
    from->setBuddy(m_txtDataInizio);
    to->setBuddy(m_txtDataFine);
    m_lblCartella->setObjectName(QStringLiteral("lblCartella"));
    m_lblCartella->setWordWrap(true);
    m_lblCartella->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {intro, from, to, m_lblCartella}) label->setPalette(labels);
    m_prgEsportazione->setObjectName(QStringLiteral("prgEsportazione"));
    m_prgEsportazione->setTextVisible(true);
    m_prgEsportazione->setValue(0);
    m_cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    connect(m_cmdEsporta, &skin::SkinableButton::Click, this, &frmFatturaElettronica::cmdEsporta_Click);
    connect(m_command1, &skin::SkinableButton::Click, this, &frmFatturaElettronica::Command1_Click);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    dates->addWidget(from);
    dates->addWidget(m_txtDataInizio);
    dates->addSpacing(10);
    dates->addWidget(to);
    dates->addWidget(m_txtDataFine);
    dates->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdEsporta);
    buttons->addWidget(m_cmdInviata);
    buttons->addWidget(m_cmdRicevute);
    buttons->addStretch(1);
    buttons->addWidget(m_command1);
    for (auto* b : {m_cmdEsporta, m_cmdInviata, m_command1}) b->setFixedWidth(110);
    m_cmdRicevute->setFixedWidth(140);

    // The files written for the documents of the period, in the state chosen.
    auto* stateLabel = new QLabel(QStringLiteral("File creati per i documenti del periodo, stato"));
    stateLabel->setPalette(labels);
    stateLabel->setBuddy(m_cboStato);
    m_cboStato->setObjectName(QStringLiteral("cboStato"));
    // The first entry carries an empty string as its data, and every other entry carries its own
    // state text. refreshList passes currentData to sentFiles as the state filter.
    m_cboStato->addItem(QStringLiteral("Tutti"), QString());
    for (const QString& state : fileStates()) m_cboStato->addItem(state, state);
    auto* filter = new QHBoxLayout;
    filter->addWidget(stateLabel);
    filter->addWidget(m_cboStato);
    filter->addStretch(1);
    m_lstFile->setObjectName(QStringLiteral("lstFile"));
    m_lstFile->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Data"),
                                          QStringLiteral("File"), QStringLiteral("Creato il"),
                                          QStringLiteral("Stato"), QStringLiteral("Esito")});
    m_lstFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstFile->verticalHeader()->hide();
    m_lstFile->horizontalHeader()->setStretchLastSection(true);
    m_cmdInviata->setObjectName(QStringLiteral("cmdInviata"));
    connect(m_cmdInviata, &skin::SkinableButton::Click, this, &frmFatturaElettronica::cmdInviata_Click);
    m_cmdRicevute->setObjectName(QStringLiteral("cmdRicevute"));
    connect(m_cmdRicevute, &skin::SkinableButton::Click, this, &frmFatturaElettronica::cmdRicevute_Click);
    // The list follows both the state filter and the period, and it refreshes as soon as a date
    // field is left.
    connect(m_cboStato, &QComboBox::currentIndexChanged, this, &frmFatturaElettronica::refreshList);
    for (QLineEdit* date : {m_txtDataInizio, m_txtDataFine})
        connect(date, &QLineEdit::editingFinished, this, &frmFatturaElettronica::refreshList);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(10);
    outer->addWidget(intro);
    outer->addLayout(dates);
    outer->addWidget(m_lblCartella);
    outer->addWidget(m_prgEsportazione);
    outer->addLayout(filter);
    outer->addWidget(m_lstFile, 1);
    outer->addLayout(buttons);
    resize(760, 520);
}

void frmFatturaElettronica::load() {
    // The month so far: the period most often sent.
    const QDate today = platform::clock().today();
    // For example, on 17/03 the period runs from 01/03 to 17/03.
    m_txtDataInizio->setText(QDate(today.year(), today.month(), 1).toString(kDateFormat));
    m_txtDataFine->setText(today.toString(kDateFormat));
    m_lblCartella->setText(QStringLiteral("I file vengono creati nella cartella ") +
                           QDir::toNativeSeparators(exportFolder(platform::appState().PathDatabase)));
    // An export interrupted (the program closed, the computer off) is finished or undone first.
    diagnostics::Trap trap{QStringLiteral("frmFatturaElettronica.Form_Load")};
    // The list is filled after the interrupted export is handled, so it shows files as they stand
    // afterwards. If this step fails, the list is still filled.
    trap.step([&] {
        const auto db = documents::openMainDatabase();
        finishInterruptedExport(*db, exportFolder(platform::appState().PathDatabase));
    });
    refreshList();
}

void frmFatturaElettronica::refreshList() {
    // The dates are completed the same way the fields complete them, so a field not yet left still
    // filters correctly.
    QDate from = QDate::fromString(common::ControllaData(m_txtDataInizio->text()), kDateFormat);
    QDate to = QDate::fromString(common::ControllaData(m_txtDataFine->text()), kDateFormat);
    // A date that does not parse leaves its end of the period open. For example, an empty start
    // date lists every file up to the end date.
    if (!from.isValid()) from = QDate(1900, 1, 1);
    if (!to.isValid()) to = QDate(9999, 12, 31);
    QList<SentFile> files;
    diagnostics::Trap trap{QStringLiteral("frmFatturaElettronica.refreshList")};
    if (!trap.step([&] {
            const auto db = documents::openMainDatabase();
            files = sentFiles(*db, from, to, m_cboStato->currentData().toString());
        }))
        return;
    // Setting the count to zero first drops every old item before the table is sized for the new
    // rows.
    m_lstFile->setRowCount(0);
    m_lstFile->setRowCount(int(files.size()));
    for (int row = 0; row < files.size(); ++row) {
        const SentFile& file = files.at(row);
        // The outcome is the time the state changed, followed by any error codes and text. When
        // there is no time, trimming removes the leading space, so the cell begins with "-".
        QString outcome = file.stateChanged.isValid()
                              ? file.stateChanged.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                              : QString();
        if (!file.errorCodes.isEmpty() || !file.errorText.isEmpty())
            outcome += QStringLiteral(" - ") + file.errorCodes + u' ' + file.errorText;
        const QStringList cells{
            file.documentTitle(), file.documentDate.toString(kDateFormat),
            file.fileName,        file.written.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
            file.state,           outcome.trimmed()};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // Every cell carries the file's id, so the row can be identified from any of its
            // cells.
            item->setData(Qt::UserRole, file.id);
            m_lstFile->setItem(row, column, item);
        }
    }
    m_lstFile->resizeColumnsToContents();
}

void frmFatturaElettronica::cmdInviata_Click() {
    QList<qlonglong> chosen;
    QStringList others;
    // Column 4 holds the state and column 2 the file name, in the order the header labels set
    // them.
    for (const QModelIndex& index : m_lstFile->selectionModel()->selectedRows()) {
        const QTableWidgetItem* state = m_lstFile->item(index.row(), 4);
        // Only files still to send are changed; every other selected file is collected by name and
        // state so the user can be told which were left alone.
        if (state->text() == kStateToSend)
            chosen.append(state->data(Qt::UserRole).toLongLong());
        else
            others.append(m_lstFile->item(index.row(), 2)->text() + QStringLiteral(" (") + state->text() +
                          u')');
    }
    // This message appears only when no row is selected at all.
    if (chosen.isEmpty() && others.isEmpty()) {
        tell(QStringLiteral("Selezionare nell'elenco i file inviati al Sistema di Interscambio."));
        return;
    }
    diagnostics::Trap trap{QStringLiteral("frmFatturaElettronica.cmdInviata_Click")};
    trap.step([&] {
        const auto db = documents::openMainDatabase();
        // The state changes commit together. If any setFileState fails, commit is not reached and
        // none of the changes are applied.
        auto transaction = db->transaction();
        for (qlonglong id : chosen) setFileState(*db, id, kStateSent);
        transaction.commit();
    });
    // The list is refreshed even when the step failed, and before the message about unchanged
    // files is shown.
    refreshList();
    if (!others.isEmpty())
        tell(QStringLiteral(
                 "Solo un file da inviare può essere segnato come inviato; non sono stati cambiati:\n") +
             others.join(u'\n'));
}

void frmFatturaElettronica::cmdEsporta_Click() {
    // Unlike refreshList, which opens an invalid end of the period, the export refuses to run
    // without both dates.
    const QDate from = QDate::fromString(common::ControllaData(m_txtDataInizio->text()), kDateFormat);
    const QDate to = QDate::fromString(common::ControllaData(m_txtDataFine->text()), kDateFormat);
    if (!from.isValid() || !to.isValid()) {
        tell(QStringLiteral("Indicare la data di inizio e la data di fine del periodo (gg/mm/aaaa)."));
        return;
    }
    if (from > to) {
        tell(QStringLiteral("La data di inizio del periodo è successiva alla data di fine."));
        return;
    }
    QList<DocumentRef> documents;
    const QString routine = QStringLiteral("frmFatturaElettronica.cmdEsporta_Click");
    diagnostics::Trap trap{routine};
    if (!trap.step([&] {
            const auto db = documents::openMainDatabase();
            // The documents to export are the invoices and credit notes that InvoiceSource returns
            // for the period.
            documents = InvoiceSource(*db).documentsBetween(from, to);
        }))
        return;
    if (documents.isEmpty()) {
        tell(QStringLiteral("Non ci sono fatture né note di credito dal %1 al %2.")
                 .arg(from.toString(kDateFormat), to.toString(kDateFormat)));
        return;
    }
    // The bar counts documents. Each progress call sets it to the number done, so it fills when
    // done equals the document count.
    m_prgEsportazione->setRange(0, int(documents.size()));
    m_prgEsportazione->setValue(0);
    runExport(routine, documents, [this](int done, int) {
        m_prgEsportazione->setValue(done);
        // The bar moves while the files are written; input stays blocked by the wait pointer's work.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Files written, skipped or refused change what the list shows, so it is read again.
    refreshList();
}

void frmFatturaElettronica::cmdRicevute_Click() {
    // The list is refreshed only when a receipt was chosen and the import step did not fail.
    if (importChosenReceipts()) refreshList();
}

void frmFatturaElettronica::Command1_Click() {
    // Closing goes through Screens rather than closing the widget directly.
    ui::Screens::close(this);
}

}  // namespace einvoice
