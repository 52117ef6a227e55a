/*
 * Builds and runs the customer and supplier editor on top of the shared record screen. The screen
 * holds a toolbar, a blue band with the read-only counter, the supplier flag and the bold name,
 * and a grey grid of fields that includes an electronic-invoicing frame; all of them are bound to
 * one recordset over the registry table. The base screen calls back the overridden hooks for
 * required fields, new record, search, delete, print and the extra hand-back button. A patch frame
 * hides that button unless an invoice editor is waiting for a customer, and extraAction and
 * firstRecordSaved both test its visibility. When focus leaves the VAT number or tax code, a
 * length and check-digit warning is queued.
 */
#include "registry/frmanagrafica.h"

#include "common/checkdigits.h"
#include "data/datasource.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/programfolder.h"
#include "registry/customerrequester.h"
#include "registry/customerusage.h"
#include "registry/multilinefield.h"
#include "registry/registryrules.h"
#include "reports/reportrequest.h"
#include "skin/colours.h"
#include "skin/imagebutton.h"
#include "skin/imagetoolbar.h"
#include "ui/background.h"
#include "ui/boundcheckbox.h"
#include "ui/boundlineedit.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace registry {

namespace {

// Ordering by counter makes the record moves follow the codes.
const QString kStatement = QStringLiteral("select * from Anagrafica order by anag_Contatore");
// The counter column is both the code shown on screen and the key that showCustomer and
// deleteRecord look up.
const QString kCounter = QStringLiteral("anag_Contatore");

// Indexes of the fields in the program's numbering.
constexpr int kCodice = 0;
// Each value is an index into m_fields. buildFields fills every index from 0 to 17 across the
// band, the two tables and the note, and field() relies on that.
constexpr int kDenominazione = 1;
constexpr int kIndirizzo = 2;
constexpr int kLocalita = 4;
constexpr int kPartitaIva = 7;
constexpr int kNota = 8;
constexpr int kCodiceFiscale = 10;
constexpr int kCodiceDestinatario = 12;
constexpr int kNazione = 15;
constexpr int kNome = 16;
constexpr int kCognome = 17;

// The fields below the blue band, in the order of the screen: grid row, and the column pair (0 on
// the left, 1 on the right); a field alone on its row takes the whole width.
struct FieldPlace {
    int index;
    const char* label;
    const char* column;
    // The length is applied only when it is above zero; every entry in the tables below gives one.
    int maxLength;
    int row;
    // The label goes to grid column side*2 and the edit to the next column, so side 1 puts them in
    // columns 2 and 3.
    int side;
    // When true, the edit spans three grid columns, 1 to 3, instead of one.
    bool alone;
};

// These fill rows 0 to 5 of the grey grid; the note takes row 6 and the electronic frame row 7.
constexpr FieldPlace kGreyFields[] = {
    {2, "Indirizzo:", "anag_Indirizzo", 120, 0, 0, true},
    {3, "Cap:", "anag_Cap", 12, 1, 0, false},
    {4, "Località:", "anag_Località", 50, 1, 1, false},
    {9, "Stato:", "anag_Stato", 50, 2, 0, true},
    {5, "Telefono:", "anag_Telefono", 30, 3, 0, false},
    {6, "Fax:", "anag_Fax", 30, 3, 1, false},
    {11, "E-Mail:", "anag_Email", 120, 4, 0, true},
    {7, "Partita Iva:", "anag_Partita_Iva", 30, 5, 0, false},
    {10, "Cod. Fis.", "anag_Codice_Fiscale", 20, 5, 1, false},
};

// These are placed in the electronic frame's own grid, rows 0 to 2, with the same column rules.
constexpr FieldPlace kElectronicFields[] = {
    {12, "Cod. destinatario:", "anag_Codice_Destinatario", 7, 0, 0, false},
    {13, "PEC:", "anag_PEC", 120, 0, 1, false},
    {14, "Provincia:", "anag_Provincia", 2, 1, 0, false},
    {15, "Nazione:", "anag_Nazione", 2, 1, 1, false},
    // A private person's names, stated apart in the electronic invoice; empty, split from the name.
    {16, "Nome:", "anag_Nome", 60, 2, 0, false},
    {17, "Cognome:", "anag_Cognome", 60, 2, 1, false},
};

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kLockedGrey(0xE2, 0xE2, 0xE2);

// Object names keep the program's index, so each widget can be found by number: index 7 gives
// txtFields(7).
QString fieldName(int index) {
    return QStringLiteral("txtFields(%1)").arg(index);
}

// A label carries its field's index in its object name and takes the given text colour through its
// palette.
QLabel* makeLabel(const QString& text, int index, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("fieldLabel(%1)").arg(index));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

// A length of 0 leaves the line edit's default limit; only the code field passes it.
ui::BoundLineEdit* makeLine(int index, int maxLength, QWidget* parent) {
    auto* edit = new ui::BoundLineEdit(parent);
    edit->setObjectName(fieldName(index));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setFocusHighlight(true);
    return edit;
}

// Tab moves to the next field instead of being typed, and lines wrap at the widget's width with
// the scroll bar always showing.
MultiLineField* makeText(int index, int maxLength, bool bold, QWidget* parent) {
    auto* edit = new MultiLineField(bold, parent);
    edit->setObjectName(fieldName(index));
    edit->setMaxLength(maxLength);
    edit->setFocusHighlight(true);
    edit->setTabChangesFocus(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return edit;
}

const QString kToolbarRoutine = QStringLiteral("frmAnagrafica.Toolbar_Buttonclick");

// The three refusals share one unsaved-data prefix, followed by the action that was refused.
skin::RecordScreen::Texts registryTexts() {
    const QString notSaved = QStringLiteral("I dati non sono stati salvati. Salvare prima di ");
    return {kToolbarRoutine,
            QStringLiteral("frmAnagrafica.Form_Unload"),
            notSaved + QStringLiteral("inserire una nuova anagrafica."),
            notSaved + QStringLiteral("ricercare un'anagrafica."),
            notSaved + QStringLiteral("cancellare un'anagrafica."),
            QStringLiteral("Cancellare definitivamente l'anagrafica corrente?"),
            QStringLiteral("L'Anagrafica è stata salvata"),
            QStringLiteral("L'Anagrafica è stata salvata"),
            QStringLiteral("E' necessario salvare l'anagrafica prima di stampare.")};
}

}  // namespace

frmAnagrafica::frmAnagrafica(QWidget* parent)
    : skin::RecordScreen(QStringLiteral("frmAnagrafica"), QStringLiteral("Anagrafica"), registryTexts(),
                         parent) {
    // Only widgets are built here; records are opened when load runs.
    buildFields();
}

frmAnagrafica::~frmAnagrafica() = default;

void frmAnagrafica::buildFields() {
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The hand-back picture is appended after the document pictures, so its button comes after the
    // nine of the record screen.
    skin::ImageToolbar* toolbar =
        buildToolbar(skin::ImageToolbar::documentPictures() << skin::ImageToolbar::handBackPicture(), 96);
    // The patch is a child of the toolbar and is painted in the screen's back colour so it hides
    // the button beneath; PopolaToolBar gives it its place.
    m_framePecetta = new QFrame(toolbar);
    m_framePecetta->setObjectName(QStringLiteral("framePecetta"));
    ui::paintBackground(m_framePecetta, skin::kBackColor);
    column->addWidget(toolbar);

    // Code, name and the supplier box sit on the blue band.
    auto* band = new QWidget(body());
    band->setObjectName(QStringLiteral("blueBand"));
    ui::paintBackground(band, skin::kAccentColor);
    auto* bandGrid = new QGridLayout(band);
    bandGrid->setContentsMargins(12, 10, 12, 10);
    bandGrid->setHorizontalSpacing(10);
    bandGrid->setVerticalSpacing(8);

    auto* codice = makeLine(kCodice, 0, band);
    // Read-only with click-only focus: the counter is never typed, and Tab passes over it.
    codice->setReadOnly(true);
    codice->setFocusPolicy(Qt::ClickFocus);
    codice->setFocusHighlight(false);
    codice->setFixedWidth(90);
    QPalette locked = codice->palette();
    locked.setColor(QPalette::Base, kLockedGrey);
    codice->setPalette(locked);
    // The box shows the counter, which handBack and printRecord read as the customer's code.
    codice->bind(&datPrimaryRs(), kCounter);
    m_fields[kCodice] = codice;

    m_chkFornitore = new ui::BoundCheckBox(band);
    m_chkFornitore->setObjectName(QStringLiteral("chkFornitore"));
    m_chkFornitore->setText(QStringLiteral("Fornitore"));
    QPalette white = m_chkFornitore->palette();
    white.setColor(QPalette::WindowText, kWhite);
    m_chkFornitore->setPalette(white);
    m_chkFornitore->bind(&datPrimaryRs(), QStringLiteral("anag_Fornitore"));

    auto* denominazione = makeText(kDenominazione, 255, true, band);
    // The height is three lines plus 12 pixels; with a 16-pixel line spacing the box is 60 pixels
    // high.
    denominazione->setFixedHeight(denominazione->fontMetrics().lineSpacing() * 3 + 12);
    denominazione->bind(&datPrimaryRs(), QStringLiteral("anag_Denominazione"));
    m_fields[kDenominazione] = denominazione;

    auto* codiceLabel = makeLabel(QStringLiteral("Codice:"), kCodice, kWhite, band);
    auto* nameLabel = makeLabel(QStringLiteral("Denominazione:"), kDenominazione, kWhite, band);
    QFont bold = codiceLabel->font();
    bold.setBold(true);
    for (QWidget* w : {static_cast<QWidget*>(codiceLabel), static_cast<QWidget*>(nameLabel),
                       static_cast<QWidget*>(m_chkFornitore)})
        w->setFont(bold);
    bandGrid->addWidget(codiceLabel, 0, 0);
    bandGrid->addWidget(codice, 0, 1, Qt::AlignLeft);
    bandGrid->addWidget(m_chkFornitore, 0, 2, Qt::AlignRight);
    bandGrid->addWidget(nameLabel, 1, 0, Qt::AlignTop);
    // The name spans columns 1 and 2, under both the code and the supplier box, and column 1 takes
    // the spare width.
    bandGrid->addWidget(denominazione, 1, 1, 1, 2);
    bandGrid->setColumnStretch(1, 1);
    codiceLabel->setBuddy(codice);
    nameLabel->setBuddy(denominazione);
    column->addWidget(band);

    // The rest on the screen's grey.
    auto* rest = new QWidget(body());
    rest->setObjectName(QStringLiteral("greyArea"));
    auto* grid = new QGridLayout(rest);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    // Creates, binds and registers one field, then puts its label and edit in the given grid.
    // Località (side 1, not alone) lands in columns 2 and 3 of row 1, while Indirizzo (alone)
    // spans columns 1 to 3 of row 0.
    auto placeField = [this](const FieldPlace& place, QGridLayout* into, QWidget* owner) {
        auto* edit = makeLine(place.index, place.maxLength, owner);
        edit->bind(&datPrimaryRs(), QString::fromUtf8(place.column));
        m_fields[static_cast<size_t>(place.index)] = edit;
        auto* label = makeLabel(QString::fromUtf8(place.label), place.index, skin::kCaptionColor, owner);
        label->setBuddy(edit);
        const int labelColumn = place.side * 2;
        into->addWidget(label, place.row, labelColumn);
        into->addWidget(edit, place.row, labelColumn + 1, 1, place.alone ? 3 : 1);
        return edit;
    };
    for (const FieldPlace& place : kGreyFields) placeField(place, grid, rest);
    auto* nota = makeText(kNota, 255, false, rest);
    nota->bind(&datPrimaryRs(), QStringLiteral("anag_Nota"));
    // The height is four lines plus 12 pixels; with a 16-pixel line spacing that is 76 pixels.
    nota->setFixedHeight(nota->fontMetrics().lineSpacing() * 4 + 12);
    m_fields[kNota] = nota;
    auto* notaLabel = makeLabel(QStringLiteral("Nota:"), kNota, skin::kCaptionColor, rest);
    notaLabel->setBuddy(nota);
    grid->addWidget(notaLabel, 6, 0, Qt::AlignTop);
    grid->addWidget(nota, 6, 1, 1, 3);

    // What the electronic invoice needs of a customer, in its own frame below the note.
    auto* electronic = new QGroupBox(QStringLiteral("Fatturazione elettronica"), rest);
    electronic->setObjectName(QStringLiteral("fraFatturazioneElettronica"));
    QPalette caption = electronic->palette();
    caption.setColor(QPalette::WindowText, skin::kCaptionColor);
    electronic->setPalette(caption);
    auto* electronicGrid = new QGridLayout(electronic);
    electronicGrid->setHorizontalSpacing(10);
    for (const FieldPlace& place : kElectronicFields) placeField(place, electronicGrid, electronic);
    electronicGrid->setColumnStretch(1, 1);
    electronicGrid->setColumnStretch(3, 2);
    // An empty field stands for its starting value, which the record takes when it is saved.
    static_cast<QLineEdit*>(field(kCodiceDestinatario))->setPlaceholderText(QStringLiteral("0000000"));
    static_cast<QLineEdit*>(field(kNazione))->setPlaceholderText(QStringLiteral("IT"));
    grid->addWidget(electronic, 7, 0, 1, 4);
    // The right edit column gets more of the spare width than the left one, in a ratio of 3 to 2.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    column->addWidget(rest);

    // Focus leaving either of these two fields reaches eventFilter, which queues the warning.
    m_fields[kPartitaIva]->installEventFilter(this);
    m_fields[kCodiceFiscale]->installEventFilter(this);

    // A private person's first name and surname, left empty, are taken from the name: the empty
    // fields show how.
    connect(static_cast<QPlainTextEdit*>(field(kDenominazione)), &QPlainTextEdit::textChanged, this,
            &frmAnagrafica::showNameSplit);
    // The suggested split depends on the VAT number and the tax code as well, so editing either
    // one refreshes the placeholders.
    for (int index : {kPartitaIva, kCodiceFiscale})
        connect(static_cast<QLineEdit*>(field(index)), &QLineEdit::textChanged, this,
                &frmAnagrafica::showNameSplit);

    // Top to bottom, left to right; the locked code is skipped.
    const int order[] = {1, 2, 3, 4, 9, 5, 6, 11, 7, 10, 8, 12, 13, 14, 15, 16, 17};
    // The chain starts at the supplier box, the one focusable band control that is not in
    // m_fields.
    QWidget* previous = m_chkFornitore;
    for (int index : order) {
        setTabOrder(previous, field(index));
        previous = field(index);
    }
    setMinimumWidth(620);
}

void frmAnagrafica::load() {
    diagnostics::Trap trap{QStringLiteral("frmAnagrafica.Load")};
    // PopolaToolBar shows the patch and the next step may hide it. In the reverse order, the patch
    // would come back over an invoice's hand-back button.
    trap.step([&] { PopolaToolBar(); });
    trap.step([&] {
        // Only an open invoice editor flagged as waiting for a customer uncovers the hand-back
        // button.
        if (CustomerRequester* invoice = invoiceEditor(); invoice && invoice->blnRichiamata())
            m_framePecetta->hide();
    });
    openRecords(kStatement);
    // The name field takes the focus once the records are open.
    focusDenominazione();
}

void frmAnagrafica::PopolaToolBar() {
    skin::RecordScreen::PopolaToolBar(QPoint(45, 90));
    // The hand-back button is only for a customer an invoice asked for: covered otherwise.
    const QRect tenth = toolbar()->button(HandBack)->geometry();
    m_framePecetta->setGeometry(tenth.adjusted(-2, -2, 2, 2));
    m_framePecetta->show();
    // Raising it puts the patch above its sibling button in the toolbar.
    m_framePecetta->raise();
}

void frmAnagrafica::activated() {
    focusDenominazione();
}

void frmAnagrafica::focusDenominazione() {
    field(kDenominazione)->setFocus(Qt::OtherFocusReason);
}

CustomerRequester* frmAnagrafica::invoiceEditor() {
    // Returns null when there is no screen registry, no open invoice screen, or an invoice screen
    // that is not a CustomerRequester.
    const ui::Screens* screens = ui::Screens::instance();
    return screens ? dynamic_cast<CustomerRequester*>(screens->find(QStringLiteral("frmFattura"))) : nullptr;
}

QString frmAnagrafica::fieldText(int index) const {
    QWidget* w = field(index);
    // Multi-line fields answer through toPlainText. Every other widget is treated as a QLineEdit,
    // which holds for each entry that buildFields stores.
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return text->toPlainText();
    return static_cast<QLineEdit*>(w)->text();
}

QString frmAnagrafica::positionText(int position, int count) const {
    return registry::positionText(position, count);
}

bool frmAnagrafica::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == field(kPartitaIva) || watched == field(kCodiceFiscale))) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only the user leaving the field counts, not another window coming up over it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The index is recorded now, because the deferred call must still know which field was
            // left.
            const int index = watched == field(kPartitaIva) ? kPartitaIva : kCodiceFiscale;
            // After the focus has moved on, so that the box does not interrupt the move itself.
            QTimer::singleShot(0, this, [this, index] { warnLength(index); });
        }
    }
    return skin::RecordScreen::eventFilter(watched, event);
}

void frmAnagrafica::showNameSplit() {
    common::PersonName split;
    // Only a record with no VAT number and a tax code of exactly 16 characters in plain form is
    // split. Otherwise split keeps its constructed values, and these replace any earlier
    // placeholders.
    if (fieldText(kPartitaIva).trimmed().isEmpty() &&
        common::plainTaxCode(fieldText(kCodiceFiscale)).size() == 16)
        split = common::splitPersonName(fieldText(kDenominazione), fieldText(kCodiceFiscale));
    static_cast<QLineEdit*>(field(kNome))->setPlaceholderText(split.firstName);
    static_cast<QLineEdit*>(field(kCognome))->setPlaceholderText(split.lastName);
}

void frmAnagrafica::warnLength(int index) {
    // The queued call can run after the screen has been hidden or closed; then no warning is
    // shown.
    if (!isVisible()) return;
    const QString text = fieldText(index);
    // Length comes first and the check digit only after it, so at most one warning appears. A VAT
    // number of the wrong length gets only the length warning.
    QString warning = index == kPartitaIva ? partitaIvaWarning(text) : codiceFiscaleWarning(text);
    // A number of the right length may still fail its check digit: a typing slip, as a rule.
    if (warning.isEmpty())
        warning =
            index == kPartitaIva ? common::vatNumberCheckWarning(text) : common::taxCodeCheckWarning(text);
    if (!warning.isEmpty()) tell(warning);
}

bool frmAnagrafica::requiredFieldsFilled() const {
    return registry::requiredFieldsFilled(fieldText(kDenominazione), fieldText(kIndirizzo),
                                          fieldText(kLocalita));
}

QString frmAnagrafica::requiredFieldsMessage() const {
    return registry::requiredFieldsMessage();
}

bool frmAnagrafica::worthKeeping() const {
    // The loop starts after the code, which is never typed. Any single field with non-blank text
    // makes the record worth keeping.
    for (int i = kDenominazione; i < kFieldCount; ++i)
        if (!fieldText(i).trimmed().isEmpty()) return true;
    return false;
}

void frmAnagrafica::startNewRecord() {
    diagnostics::Trap trap{QStringLiteral("frmAnagrafica.Toolbar_Buttonclick")};
    // A screen that is already adding keeps its current new record instead of starting a second
    // one.
    if (editMode() != data::EditMode::Adding) trap.step([&] { datPrimaryRs().addNew(); });
    focusDenominazione();
}

bool frmAnagrafica::showCustomer(qlonglong code) {
    // The counter goes in as a bound parameter of the recordset's find.
    return datPrimaryRs().findFirst(kCounter + QStringLiteral(" = ?"), {code});
}

void frmAnagrafica::ApriRicercaAnagrafica() {
    ui::WaitCursor wait;
    ui::Screens* screens = ui::Screens::instance();
    // When there is no registry or the search cannot be opened, the method returns without moving
    // anything.
    QWidget* search = screens ? screens->open(QStringLiteral("frmCercaAnagrafica")) : nullptr;
    if (!search) return;
    // The search is moved to the top-left only when it sits inside an MDI subwindow.
    if (auto* window = qobject_cast<QMdiSubWindow*>(search->parentWidget())) window->move(0, 0);
}

void frmAnagrafica::extraAction(int index, diagnostics::Trap& trap) {
    // The patch covers the button unless an invoice asked for this customer.
    if (index == HandBack && !m_framePecetta->isVisible()) {
        // The customer handed back is a stored one: a new or changed record is written first, as
        // Save writes it, so that the invoice receives its code.
        if (editMode() != data::EditMode::None) {
            // A failed required-field check or a failed write stops before the hand-back, so the
            // invoice never receives the code of an unsaved record.
            if (!VerificaCampiObbligatori()) return;
            if (!trap.step([&] { datPrimaryRs().updateRecord(); })) return;
        }
        // handBack runs after the write so that the code field already holds the stored counter.
        handBack(trap);
        // The editor closes after the hand-back, whether or not an invoice was still there to
        // receive it.
        ui::Screens::close(this);
    }
}

void frmAnagrafica::startNewRecord(diagnostics::Trap& trap) {
    // Unlike the public overload, this hook always adds a new record, with any failure caught by
    // the caller's trap.
    trap.step([&] { datPrimaryRs().addNew(); });
    focusDenominazione();
}

void frmAnagrafica::openSearch() {
    ui::Screens::close(this);
    // The user stayed on the record.
    if (isVisible()) return;
    ApriRicercaAnagrafica();
}

void frmAnagrafica::deleteRecord(data::Database& database) {
    // The check throws before anything is deleted, so a customer named by documents stays the
    // current record.
    checkCustomerDeletable(database, datPrimaryRs().recordset()->value(kCounter));
    datPrimaryRs().deleteCurrent();
}

void frmAnagrafica::printRecord(diagnostics::Trap& trap) {
    trap.step([&] {
        reports::ReportRequest& report = reports::Report();
        // Formulas left by an earlier print are cleared before this print sets its own.
        report.PulisciFormule();
        report.setTemplatePath(platform::resourcePath(QStringLiteral("clienti.rpt")));
        report.setWindowState(2);
        report.setWindowLeft(0);
        report.setWindowTop(0);
        report.setWindowTitle(printTitle(fieldText(kDenominazione)));
        // The selection formula limits the report to the record shown, by its code.
        report.setSelectionFormula(printSelection(fieldText(kCodice)));
        report.run();
    });
}

void frmAnagrafica::firstRecordSaved() {
    // The first customer of the register, asked for by an invoice, goes back to it before the
    // editor closes.
    if (m_framePecetta->isVisible()) return;
    // This trap is named after the toolbar routine, the same name the toolbar actions' traps
    // carry.
    diagnostics::Trap trap{kToolbarRoutine};
    handBack(trap);
}

void frmAnagrafica::handBack(diagnostics::Trap& trap) {
    trap.step([&] {
        CustomerRequester* invoice = invoiceEditor();
        // The invoice was closed meanwhile: the customer is saved, and the user is told where it went.
        if (!invoice) {
            platform::dialogs().message(
                QStringLiteral(
                    "La fattura che aveva chiesto la nuova anagrafica è stata chiusa. L'anagrafica "
                    "è salvata: riaprire la fattura e scegliere il cliente con il tasto di ricerca."),
                platform::appState().TitoloApplicazione, platform::Icon::Information);
            return;
        }
        // Clearing the invoice's waiting flag first means the next load of the editor leaves the
        // patch over the button.
        invoice->setBlnRichiamata(false);
        // The invoice receives the code as the text of the counter field.
        invoice->receiveCustomer(fieldText(kCodice));
    });
}

}  // namespace registry
