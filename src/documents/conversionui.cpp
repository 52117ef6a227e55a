/*
 * Turns a conversion (a new document made from stored ones) into a new document the user checks in
 * its kind's editor, and runs the deferred-invoice screen. chooseCreditedLines narrows a credit
 * note's lines by asking until an answer stands, starting from the whole conversion on each try.
 * openConversion readies the editor, writes the lines under the new number and hands the editor
 * the header values and sources; the editor links the sources when it writes the header.
 * frmFatturaDifferita fills its customer list on load, lists a customer's open delivery notes into
 * m_notes and the grid, row for row in the same order, shows the total of the checked ones, and
 * turns the checked notes into one invoice through deferredInvoice and openConversion.
 */
#include "documents/conversionui.h"

#include "data/database.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "documents/documenteditor.h"
#include "documents/documentstore.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

// The screen's name, which is also the prefix of every trap label in this file.
const char* const kScreen = "frmFatturaDifferita";

// Every message here carries the application's title; the icon is Information unless the caller
// gives another.
void tell(const QString& text, platform::Icon icon = platform::Icon::Information) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, icon);
}

}  // namespace

// Kinds are told apart by their header table, so every kind other than the delivery note and the
// credit note gets "Crea fattura".
QString conversionCaption(const DocumentKind& kind) {
    if (kind.headerTable == deliveryNoteKind().headerTable) return QStringLiteral("Crea DDT");
    if (kind.headerTable == creditNoteKind().headerTable) return QStringLiteral("Crea nota di credito");
    return QStringLiteral("Crea fattura");
}

// The conversion is left as it is, with true, when it was refused, made nothing, is not a credit
// note, or has fewer than two lines, since one line leaves nothing to choose.
bool chooseCreditedLines(data::Database& database, Conversion& conversion) {
    if (!conversion.refusal.isEmpty() || !conversion.document) return true;
    if (conversion.document->kind().headerTable != creditNoteKind().headerTable ||
        conversion.document->lineCount() < 2)
        return true;
    // keepChosenLines cuts the conversion down, so this copy of all the lines lets each new answer
    // start again from the whole invoice rather than from what a refused answer already cut.
    const Conversion whole = conversion;
    // Holds the last answer so the prompt offers it again and the user can correct it instead of
    // typing it anew.
    QString typed;
    for (;;) {
        const std::optional<QString> answer = platform::dialogs().input(
            QStringLiteral("Righe della fattura da stornare (1-%1; es. 1,3 oppure 2-4). Lasciare vuoto per "
                           "stornare l'intera fattura.")
                .arg(whole.document->lineCount()),
            platform::appState().TitoloApplicazione, typed);
        // Cancelling the prompt gives false, and the caller then makes nothing.
        if (!answer) return false;
        typed = *answer;
        // Puts back all the lines before the new answer is applied.
        conversion = whole;
        const QString refusal = keepChosenLines(database, conversion, typed);
        if (refusal.isEmpty()) return true;
        // A refused answer is shown and the question is asked again; only an accepted answer or a
        // cancel ends the loop.
        tell(refusal, platform::Icon::Warning);
    }
}

// On a refusal the refusal text is shown and nothing is written.
bool openConversion(Conversion& conversion) {
    if (!conversion.refusal.isEmpty() || !conversion.document) {
        tell(conversion.refusal, platform::Icon::Warning);
        return false;
    }
    ui::Screens* screens = ui::Screens::instance();
    auto* editor =
        qobject_cast<DocumentEditor*>(screens ? screens->open(conversion.document->kind().screen) : nullptr);
    // The editor is readied before anything is written, so a new document pending in it (kept or
    // refused) means the lines are never written under the new number.
    if (!editor || !editor->readyForNewDocument()) return false;
    // The lines are written through a connection of their own, not through the editor's.
    const std::unique_ptr<data::Database> database = openMainDatabase();
    // False means another document took the number between its choice and this write; the user is
    // told to try again.
    if (!writeConversionLines(*database, conversion)) {
        tell(QStringLiteral(
                 "Il numero del nuovo documento è stato appena usato da un altro documento: riprovare."),
             platform::Icon::Warning);
        return false;
    }
    // Setting the number in the editor loads the lines just written; the sources wait in the
    // editor until its header is written.
    editor->showNewDocument(*conversion.document, conversion.sources);
    return true;
}

frmFatturaDifferita::frmFatturaDifferita(QWidget* parent)
    : skin::SkinnedScreen(QString::fromLatin1(kScreen), QStringLiteral("Fattura differita"), false, parent),
      m_cboCliente(new QComboBox),
      m_txtDal(new QDateEdit),
      m_txtAl(new QDateEdit),
      m_grdDDT(new QTableWidget(0, 3)),
      m_lblTotale(new QLabel) {
    setWindowTitle(QStringLiteral("Fattura differita"));
    resize(620, 460);
    m_cboCliente->setObjectName(QStringLiteral("cboCliente"));
    m_txtDal->setObjectName(QStringLiteral("txtDal"));
    m_txtAl->setObjectName(QStringLiteral("txtAl"));
    for (QDateEdit* date : {m_txtDal, m_txtAl}) {
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
    }
    m_grdDDT->setObjectName(QStringLiteral("grdDDT"));
    m_grdDDT->setHorizontalHeaderLabels(
        {QStringLiteral("DDT"), QStringLiteral("Data"), QStringLiteral("Totale")});
    m_grdDDT->horizontalHeader()->setStretchLastSection(true);
    m_grdDDT->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdDDT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lblTotale->setObjectName(QStringLiteral("lblTotale"));
    // Toggling a row's check box changes its item, so the label's total follows every tick;
    // cmdCerca_Click silences this signal while it fills the grid.
    connect(m_grdDDT, &QTableWidget::itemChanged, this, [this] { showChosenTotal(); });

    auto* cmdCerca = new QPushButton(QStringLiteral("Cerca"));
    cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    connect(cmdCerca, &QPushButton::clicked, this, &frmFatturaDifferita::cmdCerca_Click);
    auto* cmdCreaFattura = new QPushButton(QStringLiteral("Crea fattura"));
    cmdCreaFattura->setObjectName(QStringLiteral("cmdCreaFattura"));
    connect(cmdCreaFattura, &QPushButton::clicked, this, &frmFatturaDifferita::cmdCreaFattura_Click);

    auto* column = new QVBoxLayout(body());
    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("Cliente")), 0, 0);
    choice->addWidget(m_cboCliente, 0, 1, 1, 4);
    choice->addWidget(new QLabel(QStringLiteral("DDT dal")), 1, 0);
    choice->addWidget(m_txtDal, 1, 1);
    choice->addWidget(new QLabel(QStringLiteral("al")), 1, 2);
    choice->addWidget(m_txtAl, 1, 3);
    choice->addWidget(cmdCerca, 1, 4);
    choice->setColumnStretch(5, 1);
    column->addLayout(choice);
    column->addWidget(new QLabel(QStringLiteral("DDT non ancora fatturati (spuntare quelli da fatturare)")));
    column->addWidget(m_grdDDT, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lblTotale, 1);
    bottom->addWidget(cmdCreaFattura);
    column->addLayout(bottom);
}

// Customers are listed by name, then by code, with the code as each item's data so choose() can
// find a customer by it.
void frmFatturaDifferita::load() {
    diagnostics::Trap trap{QString::fromLatin1(kScreen) + QStringLiteral(".Form_Load")};
    trap.step([&] {
        const std::unique_ptr<data::Database> database = openMainDatabase();
        const auto customers = database->openReadOnlyRecordset(
            QStringLiteral("select anag_Contatore, anag_Denominazione from Anagrafica order by "
                           "anag_Denominazione, anag_Contatore"));
        m_cboCliente->clear();
        for (customers->moveFirst(); !customers->eof(); customers->moveNext())
            m_cboCliente->addItem(customers->value(QStringLiteral("anag_Denominazione")).toString(),
                                  customers->value(QStringLiteral("anag_Contatore")));
    });
    // Set outside the trapped step, so the default period applies even when reading the customers
    // fails. For example, today 17/05 gives 01/05 to 17/05.
    const QDate today = platform::clock().today();
    m_txtDal->setDate(QDate(today.year(), today.month(), 1));
    m_txtAl->setDate(today);
}

// Loads first so the customer list is filled before it is searched; an unknown code gives index -1
// and leaves no customer chosen, which cmdCerca_Click then reports.
void frmFatturaDifferita::choose(const QVariant& customer, const QDate& from, const QDate& to) {
    ensureLoaded();
    m_cboCliente->setCurrentIndex(m_cboCliente->findData(customer));
    m_txtDal->setDate(from);
    m_txtAl->setDate(to);
}

void frmFatturaDifferita::cmdCerca_Click() {
    diagnostics::Trap trap{QString::fromLatin1(kScreen) + QStringLiteral(".cmdCerca_Click")};
    if (m_cboCliente->currentIndex() < 0) {
        tell(QStringLiteral("Scegliere il cliente."));
        return;
    }
    // Only a start after the end is refused; equal dates list a single day.
    if (m_txtDal->date() > m_txtAl->date()) {
        tell(QStringLiteral("La data iniziale è successiva a quella finale."));
        return;
    }
    trap.step([&] {
        ui::WaitCursor wait;
        const std::unique_ptr<data::Database> database = openMainDatabase();
        // If this step fails, m_notes keeps its previous list and the grid below is refilled from
        // that list.
        m_notes =
            openDeliveryNotes(*database, m_cboCliente->currentData(), m_txtDal->date(), m_txtAl->date());
    });
    // Blocks itemChanged while the rows are built, so the total is worked out once at the end
    // rather than for each item.
    const QSignalBlocker quiet(m_grdDDT);
    // Row i always shows m_notes[i]; showChosenTotal and cmdCreaFattura_Click read the checks by
    // that index.
    m_grdDDT->setRowCount(int(m_notes.size()));
    for (int row = 0; row < m_notes.size(); ++row) {
        const OpenDeliveryNote& note = m_notes.at(row);
        auto* number = new QTableWidgetItem(note.number);
        // Only the number column can be checked, and each note starts checked.
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        number->setCheckState(Qt::Checked);
        m_grdDDT->setItem(row, 0, number);
        m_grdDDT->setItem(row, 1, new QTableWidgetItem(note.date.toString(QStringLiteral("dd/MM/yyyy"))));
        auto* total = new QTableWidgetItem(note.total.toString());
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grdDDT->setItem(row, 2, total);
    }
    showChosenTotal();
    if (m_notes.isEmpty())
        tell(QStringLiteral("Nessun DDT da fatturare per il cliente e il periodo scelti."));
}

// Sums the stored totals of the checked rows, for example two checked notes of 10.00 and 5.50 give
// a count of 2 and a total of 15.50. When plus gives no value the sum stays as it was, but the
// note is still counted.
void frmFatturaDifferita::showChosenTotal() {
    common::Money total;
    int chosen = 0;
    for (int row = 0; row < m_notes.size(); ++row) {
        const QTableWidgetItem* item = m_grdDDT->item(row, 0);
        if (!item || item->checkState() != Qt::Checked) continue;
        total = total.plus(m_notes.at(row).total).value_or(total);
        ++chosen;
    }
    m_lblTotale->setText(QStringLiteral("DDT scelti: %1   Totale: € %2").arg(chosen).arg(total.toString()));
}

// Numbers are collected in grid order, that is the order of m_notes, so the invoice's headings
// follow the listed order of the notes.
void frmFatturaDifferita::cmdCreaFattura_Click() {
    diagnostics::Trap trap{QString::fromLatin1(kScreen) + QStringLiteral(".cmdCreaFattura_Click")};
    QStringList chosen;
    for (int row = 0; row < m_notes.size(); ++row)
        if (const QTableWidgetItem* item = m_grdDDT->item(row, 0); item && item->checkState() == Qt::Checked)
            chosen.append(m_notes.at(row).number);
    trap.step([&] {
        ui::WaitCursor wait;
        const std::unique_ptr<data::Database> database = openMainDatabase();
        Conversion conversion = deferredInvoice(*database, chosen, platform::clock().today());
        // Whether the invoice was shown or not, this screen stays as it is.
        openConversion(conversion);
    });
}

}  // namespace documents
