/*
 * Edits one document kind, built from its DocumentKind: header fields bound to the primary data
 * source, a LineGrid of the lines stored under the document number, print and conversion boxes,
 * and the totals. The number field drives the lines: changing it reloads them, or, while
 * m_sameDocument is set, carries the lines already typed over to the new number. A new header is
 * written by writeNewRecord in one transaction that checks the number is free and the sources are
 * still available, then stores the figures and links the sources; a new record left another way
 * gets the same through newRecordLeft. A document made from others arrives through
 * readyForNewDocument and showNewDocument, its sources kept in m_sources until the header is
 * written.
 */
#include "documents/documenteditor.h"

#include "common/generalfunc.h"
#include "common/money.h"
#include "data/database.h"
#include "data/datasource.h"
#include "data/recordset.h"
#include "data/typedinput.h"
#include "diagnostics/trap.h"
#include "documents/conversion.h"
#include "documents/conversionui.h"
#include "documents/document.h"
#include "documents/documentprinting.h"
#include "documents/documentstore.h"
#include "documents/exchangefile.h"
#include "documents/headerrules.h"
#include "documents/linegrid.h"
#include "documents/numbering.h"
#include "documents/numbertext.h"
#include "documents/sentdocument.h"
#include "documents/vatbreakdown.h"
#include "mail/documentmail.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "skin/colours.h"
#include "skin/framelayout.h"
#include "skin/imagetoolbar.h"
#include "skin/skinfolder.h"
#include "ui/background.h"
#include "ui/boundcheckbox.h"
#include "ui/boundcombobox.h"
#include "ui/boundlineedit.h"
#include "ui/boundtextedit.h"
#include "ui/datagrid.h"
#include "ui/fieldhighlight.h"
#include "ui/picklist.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSizeGrip>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <utility>

namespace documents {

namespace {

// The colour of the grand total.
const QColor kTotalColor(0x00, 0x80, 0x00);

// Amounts on screen: two decimals.
ui::DisplayFormat moneyFormat() {
    return ui::DisplayFormat::number(QStringLiteral("#,##0.00"));
}

// The buddy makes the label's mnemonic move focus to its field; captions take the skin's caption
// colour.
QLabel* label(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, skin::kCaptionColor);
    l->setPalette(p);
    return l;
}

// Each field is bound to a column of the source; the totals pass no source and only show values.
ui::BoundLineEdit* boundLine(const QString& name, data::DataSource* source, const QString& column) {
    auto* edit = new ui::BoundLineEdit;
    edit->setObjectName(name);
    edit->bind(source, column);
    edit->setFocusHighlight(true);
    return edit;
}

// What the user typed into "Copie" as the print routine takes it: the nearest whole number, a half
// going to the even one; text that is no number gives 0, which prints one copy.
int copiesOf(const QString& text) {
    // Text that is not a number falls back to its leading digits. The result is rounded by the
    // current rounding mode, to nearest with a half going to the even one, so 2.5 gives 2 and 3.5
    // gives 4, then kept within the qint16 range, so 100000 gives 32767.
    const double typed = data::readNumber(text).value_or(leadingNumber(text));
    const double bounded = std::clamp(std::nearbyint(typed), double(std::numeric_limits<qint16>::min()),
                                      double(std::numeric_limits<qint16>::max()));
    return static_cast<int>(bounded);
}

}  // namespace

namespace {

// The order must match the members of RecordScreen::Texts, since aggregate initialisation fills
// them by position.
skin::RecordScreen::Texts textsOf(const DocumentKind& kind) {
    const DocumentMessages& m = kind.messages;
    return {kind.routineLabel(routine::toolbar),
            kind.routineLabel(routine::FormUnload),
            m.newRefused,
            m.searchRefused,
            m.deleteRefused,
            m.deleteQuestion,
            m.savedFirst,
            m.saved,
            m.printRefused};
}

}  // namespace

DocumentEditor::DocumentEditor(const DocumentKind& kind, QWidget* parent)
    : skin::RecordScreen(kind.screen, kind.caption, textsOf(kind), parent),
      m_kind(kind),
      m_datPagamenti(new data::DataSource(this)) {
    m_datPagamenti->setObjectName(QStringLiteral("datPagamenti"));
    setWindowTitle(kind.windowTitle);
    // The widgets are made here, so this must come before the connections that follow.
    buildScreen();
    connect(m_number, &QLineEdit::textChanged, this, &DocumentEditor::numberChanged);
    connect(m_customerCode, &QLineEdit::textChanged, this, &DocumentEditor::customerCodeChanged);
    connect(m_chkPagata, &QCheckBox::clicked, this, &DocumentEditor::paidBoxClicked);
    // A change of the lines recomputes the totals inside a trap, so a failure is reported under
    // the kind's CalcolaTotali label.
    connect(m_lines, &LineGrid::linesChanged, this, [this] {
        diagnostics::Trap trap{m_kind.routineLabel(routine::CalcolaTotali)};
        trap.step([&] { CalcolaTotali(); });
    });
    connect(&datPrimaryRs(), &data::DataSource::editModeChanged, this, &DocumentEditor::newRecordLeft);
    // A document whose electronic invoice was sent is changed only after a question (its payment aside).
    connect(
        &datPrimaryRs(), &data::DataSource::editModeChanged, this,
        [this](data::EditMode mode) {
            // Queued, so the check runs after the change of edit mode has finished rather than
            // inside the signal. The paid box and the payment date are left out so a payment can
            // be recorded without the question; a refusal cancels the edit.
            if (mode == data::EditMode::Editing && focusWidget() != m_chkPagata &&
                focusWidget() != m_paymentDate &&
                !confirmChangeOfSentDocument(*datPrimaryRs().database(), m_kind, m_number->text(), false))
                datPrimaryRs().cancel();
        },
        Qt::QueuedConnection);
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::buildScreen() {
    resize(920, 640);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(buildToolbar(skin::ImageToolbar::documentPictures(), 150));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 8, 0);
    top->setSpacing(10);
    top->addWidget(buildHeader(), 1);
    top->addWidget(buildSideBoxes());
    column->addLayout(top);

    auto* grid = new ui::DataGrid(body());
    m_lines = new LineGrid(m_kind, grid, this);
    // A line typed before its header exists calls storeHeaderFirst, which may write the header
    // first.
    m_lines->setHeaderFirst([this](const QString& number) { return storeHeaderFirst(number); });
    grid->setErrorHandler([this](const data::DbError& error) {
        diagnostics::Trap{m_kind.routineLabel(routine::TDBG1BeforeUpdate)}.fail(error);
    });
    // Lets eventFilter see the keys typed into the grid, for the document that has no number yet.
    grid->view()->installEventFilter(this);
    auto* gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(8, 0, 8, 0);
    gridRow->addWidget(grid);
    column->addLayout(gridRow, 1);
    column->addWidget(buildTotals());
    // The editor opens wide enough for every column of its grid (the delivery note has the most)
    // and can be enlarged from its corner; the grid takes whatever room it gains.
    auto* grip = new QSizeGrip(body());
    grip->setObjectName(QStringLiteral("sizeGrip"));
    column->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);
    // The room around the grid: the frame border on both sides plus the row's left and right
    // margins.
    const int frame = 2 * skin::FrameLayout::kBorderSize + gridRow->contentsMargins().left() +
                      gridRow->contentsMargins().right();
    // In a main window too narrow for that it keeps to the window, and the grid scrolls.
    resize(std::max(width(), grid->fullWidth() + frame), height());
    // Must come before buildExchangeButtons, which puts the exchange buttons on the standard
    // toolbar when one exists.
    if (m_kind.hasStandardToolbar()) buildStandardToolbar();
    buildExchangeButtons();
}

QToolButton* DocumentEditor::pictureButton(const QString& name, const QString& tooltip,
                                           const QString& picture) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tooltip);
    // The picture is looked up in the skin folder, so the skin decides how the button looks.
    button->setIcon(QIcon(QDir(skin::resolveSkinFolder(QLatin1String(skin::kSkinFolder))).filePath(picture)));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QWidget* DocumentEditor::buildHeader() {
    auto* header = new QWidget;
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    m_number = boundLine(QStringLiteral("txtFields(0)"), &datPrimaryRs(), m_kind.header.number);
    // The number changes only through cmdCambiaNumero or by code, never by typing.
    m_number->setReadOnly(true);
    m_number->setFixedWidth(110);
    QFont bold = m_number->font();
    bold.setBold(true);
    m_number->setFont(bold);
    // A small plain button: no picture of the skin says "another number".
    auto* cmdCambiaNumero = new QToolButton;
    cmdCambiaNumero->setObjectName(QStringLiteral("cmdCambiaNumero"));
    cmdCambiaNumero->setToolTip(m_kind.renumberTooltip);
    cmdCambiaNumero->setText(QStringLiteral("…"));
    cmdCambiaNumero->setFocusPolicy(Qt::TabFocus);
    connect(cmdCambiaNumero, &QToolButton::clicked, this, &DocumentEditor::cmdCambiaNumero_Click);
    m_date = boundLine(QStringLiteral("txtFields(1)"), &datPrimaryRs(), m_kind.header.date);
    m_date->setFormat(ui::DisplayFormat::date());
    m_date->setFixedWidth(100);
    m_date->installEventFilter(this);
    m_dateFields << m_date;

    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(4);
    numberRow->addWidget(m_number);
    numberRow->addWidget(cmdCambiaNumero);
    numberRow->addSpacing(24);
    numberRow->addWidget(label(QStringLiteral("Data"), m_date));
    numberRow->addWidget(m_date);
    numberRow->addStretch(1);
    grid->addWidget(label(m_kind.numberLabel, m_number), 0, 0);
    grid->addLayout(numberRow, 0, 1);

    m_customerCode = boundLine(QStringLiteral("txtFields(2)"), &datPrimaryRs(), m_kind.header.customer);
    m_customerCode->setFormat(ui::DisplayFormat::number());
    // The code stays hidden; its textChanged fills m_txtCliente with the customer's name.
    m_customerCode->hide();
    m_txtCliente = new QLineEdit;
    m_txtCliente->setObjectName(QStringLiteral("txtCliente"));
    m_txtCliente->setReadOnly(true);
    m_txtCliente->setFont(bold);
    auto* cmdCercaAnagrafica = pictureButton(QStringLiteral("cmdCercaAnagrafica"),
                                             QStringLiteral("Cerca Anagrafica"), "tb_cerca.png");
    connect(cmdCercaAnagrafica, &QToolButton::clicked, this, &DocumentEditor::cmdCercaAnagrafica_Click);
    auto* cmdNuovaAnagrafica = pictureButton(QStringLiteral("cmdNuovaAnagrafica"),
                                             QStringLiteral("Nuova Anagrafica"), "tb_nuovo.png");
    connect(cmdNuovaAnagrafica, &QToolButton::clicked, this, &DocumentEditor::cmdNuovaAnagrafica_Click);
    cmdNuovaAnagrafica->setVisible(m_kind.hasNewCustomer);
    auto* customerRow = new QHBoxLayout;
    customerRow->setSpacing(4);
    customerRow->addWidget(m_customerCode);
    customerRow->addWidget(m_txtCliente, 1);
    customerRow->addWidget(cmdCercaAnagrafica);
    customerRow->addWidget(cmdNuovaAnagrafica);
    grid->addWidget(label(QStringLiteral("Cliente"), m_txtCliente), 1, 0);
    grid->addLayout(customerRow, 1, 1);

    m_dbcboPagamenti = new ui::BoundComboBox;
    m_dbcboPagamenti->setObjectName(QStringLiteral("dbcboPagamenti"));
    m_dbcboPagamenti->bind(&datPrimaryRs(), m_kind.header.payment);
    grid->addWidget(label(QStringLiteral("Tipo Pagamento"), m_dbcboPagamenti), 2, 0);
    grid->addWidget(m_dbcboPagamenti, 2, 1);

    m_txtNota = new ui::BoundTextEdit;
    m_txtNota->setObjectName(QStringLiteral("txtNota"));
    m_txtNota->bind(&datPrimaryRs(), m_kind.header.note);
    m_txtNota->setMaxLength(255);
    m_txtNota->setFocusHighlight(m_kind.noteHighlighted);
    m_txtNota->setTabChangesFocus(true);
    // A multi-line note scrolls inside a fixed height; a single-line note does not wrap and is one
    // line tall plus padding.
    if (m_kind.multiLineNote) {
        m_txtNota->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_txtNota->setFixedHeight(58);
    } else {
        m_txtNota->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_txtNota->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_txtNota->setFixedHeight(m_txtNota->fontMetrics().lineSpacing() + 12);
    }
    auto* notaLabel = label(QStringLiteral("Nota"), m_txtNota);
    notaLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(notaLabel, 3, 0);
    grid->addWidget(m_txtNota, 3, 1);
    grid->setColumnStretch(1, 1);
    // The extra fields take a row of their own spanning both columns, and only when the kind has
    // some.
    if (!m_kind.extraFields.isEmpty()) grid->addWidget(buildExtraFields(), 4, 0, 1, 2);
    return header;
}

QWidget* DocumentEditor::buildExtraFields() {
    auto* frame = new QGroupBox(m_kind.extraFieldsCaption);
    auto* grid = new QGridLayout(frame);
    int place = 0;
    for (const HeaderField& f : m_kind.extraFields) {
        // Named after the field's own index, not its position, so the names follow the kind's
        // numbering.
        auto* edit = boundLine(QStringLiteral("txtFields(%1)").arg(f.index), &datPrimaryRs(), f.column);
        if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
        // These fields get the date check of eventFilter when focus leaves them.
        if (f.dateCheck) {
            edit->installEventFilter(this);
            m_dateFields << edit;
        }
        // Hidden fields are kept too, so m_extraFields matches m_kind.extraFields index for index;
        // startNewRecord and showNewDocument rely on that.
        m_extraFields << edit;
        auto* caption = label(f.label, edit);
        if (!f.visible) {
            // A hidden field is still the screen's, bound and found by its name.
            for (QWidget* widget : {static_cast<QWidget*>(caption), static_cast<QWidget*>(edit)}) {
                widget->setParent(frame);
                widget->hide();
            }
            continue;
        }
        // Two fields to a row.
        grid->addWidget(caption, place / 2, (place % 2) * 2);
        grid->addWidget(edit, place / 2, (place % 2) * 2 + 1);
        ++place;
    }
    return frame;
}

QWidget* DocumentEditor::buildSideBoxes() {
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);

    auto* pagamento = new QGroupBox(QStringLiteral("Pagamento"));
    auto* paid = new QGridLayout(pagamento);
    m_chkPagata = new ui::BoundCheckBox;
    m_chkPagata->setObjectName(QStringLiteral("chkPagata"));
    m_chkPagata->setText(QStringLiteral("Pagata"));
    m_chkPagata->bind(&datPrimaryRs(), m_kind.header.paid);
    m_paymentDate = boundLine(QStringLiteral("txtFields(3)"), &datPrimaryRs(), m_kind.header.paymentDate);
    m_paymentDate->setFormat(ui::DisplayFormat::date());
    m_paymentDate->setFixedWidth(100);
    m_paymentDate->installEventFilter(this);
    // The payment date gets the date check only in kinds that show the payment box.
    if (m_kind.hasPayment) m_dateFields << m_paymentDate;
    paid->addWidget(m_chkPagata, 0, 0, 1, 2);
    paid->addWidget(label(QStringLiteral("il"), m_paymentDate), 1, 0);
    paid->addWidget(m_paymentDate, 1, 1);
    pagamento->setVisible(m_kind.hasPayment);
    column->addWidget(pagamento);

    auto* stampa = new QGroupBox(QStringLiteral("Stampa"));
    auto* print = new QGridLayout(stampa);
    m_chkAnteprima = new QCheckBox(QStringLiteral("Anteprima"));
    m_chkAnteprima->setObjectName(QStringLiteral("chkAnteprima"));
    m_chkAnteprima->setChecked(true);
    m_txtCopie = new QLineEdit(QStringLiteral("2"));
    m_txtCopie->setObjectName(QStringLiteral("txtCopie"));
    m_txtCopie->setFixedWidth(40);
    if (m_kind.copiesHighlighted) ui::highlightOnFocus(m_txtCopie);
    print->addWidget(m_chkAnteprima, 0, 0, 1, 2);
    print->addWidget(label(QStringLiteral("Copie"), m_txtCopie), 1, 0);
    print->addWidget(m_txtCopie, 1, 1, Qt::AlignLeft);
    // The draft box is made only for kinds that have one and stays disabled and hidden;
    // printRecord reads it only when it exists.
    if (m_kind.hasDraftBox) {
        m_chkBozza = new QCheckBox(QStringLiteral("Bozza"));
        m_chkBozza->setObjectName(QStringLiteral("chkBozza"));
        m_chkBozza->setEnabled(false);
        m_chkBozza->hide();
        print->addWidget(m_chkBozza, 2, 0, 1, 2);
    }
    auto* cmdInviaEmail = new QPushButton(QStringLiteral("Invia per e-mail"));
    cmdInviaEmail->setObjectName(QStringLiteral("cmdInviaEmail"));
    connect(cmdInviaEmail, &QPushButton::clicked, this, &DocumentEditor::cmdInviaEmail_Click);
    print->addWidget(cmdInviaEmail, 3, 0, 1, 2);
    column->addWidget(stampa);
    if (QWidget* conversion = buildConversionButtons()) column->addWidget(conversion);
    column->addStretch(1);
    return side;
}

QWidget* DocumentEditor::buildTotals() {
    auto* totals = new QWidget;
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(8, 0, 8, 4);
    // The totals are shown, never written from here: the store writes them with the lines.
    m_txtTotale = boundLine(QStringLiteral("txtTotale"), nullptr, QString());
    m_txtTotale->setFormat(moneyFormat());
    m_txtTotale->setReadOnly(true);
    m_txtTotale->setText(QStringLiteral("0"));
    m_txtTotale->hide();
    m_txtTotaleIvato = boundLine(QStringLiteral("txtTotaleIvato"), nullptr, QString());
    m_txtTotaleIvato->setFormat(moneyFormat());
    m_txtTotaleIvato->setReadOnly(true);
    m_txtTotaleIvato->setFocusHighlight(false);
    m_txtTotaleIvato->setText(QStringLiteral("0"));
    m_txtTotaleIvato->setAlignment(Qt::AlignRight);
    m_txtTotaleIvato->setFixedWidth(140);
    QFont big = m_txtTotaleIvato->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_txtTotaleIvato->setFont(big);
    QPalette green = m_txtTotaleIvato->palette();
    green.setColor(QPalette::Text, kTotalColor);
    m_txtTotaleIvato->setPalette(green);
    auto* totaleLabel = label(QStringLiteral("Totale"), m_txtTotaleIvato);
    totaleLabel->setFont(big);
    row->addStretch(1);
    row->addWidget(m_txtTotale);
    row->addWidget(totaleLabel);
    row->addWidget(m_txtTotaleIvato);
    return totals;
}

void DocumentEditor::buildStandardToolbar() {
    m_toolbar1 = new QToolBar(body());
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    const struct {
        const char* key;
        QString tooltip;
    } buttons[] = {
        {"New", m_kind.standardTooltips.value(0)},  {"Open", m_kind.standardTooltips.value(1)},
        {"Save", QStringLiteral("Salva")},          {"Delete", QStringLiteral("Elimina")},
        {"Print", QStringLiteral("Stampa")},        {"First", m_kind.standardTooltips.value(2)},
        {"Previous", QStringLiteral("Precedente")}, {"Next", QStringLiteral("Successiva")},
        {"Last", m_kind.standardTooltips.value(3)},
    };
    // Values are given in array order starting from New, so the array must list the buttons in the
    // same order as the enum, up to Last.
    int index = New;
    for (const auto& b : buttons) {
        QAction* action = m_toolbar1->addAction(QLatin1String(b.key));
        action->setObjectName(QLatin1String(b.key));
        action->setToolTip(b.tooltip);
        const int button = index++;
        connect(action, &QAction::triggered, this, [this, button] { imgToolbar1_Click(button); });
        // Separators follow the Delete and Print buttons.
        if (button == Delete) m_toolbar1->addSeparator()->setObjectName(QStringLiteral("Sep"));
        if (button == Print) m_toolbar1->addSeparator()->setObjectName(QStringLiteral("sep2"));
    }
    // The image toolbar does the work on screen; this one stays hidden.
    m_toolbar1->hide();
}

void DocumentEditor::buildExchangeButtons() {
    // A kind with no export tooltip gets neither button.
    if (m_kind.exportTooltip.isEmpty()) return;
    auto* cmdEsporta = new QToolButton;
    cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
    cmdEsporta->setToolTip(m_kind.exportTooltip);
    connect(cmdEsporta, &QToolButton::clicked, this, &DocumentEditor::cmdEsporta_Click);
    auto* cmdImporta = new QToolButton;
    cmdImporta->setObjectName(QStringLiteral("cmdImporta"));
    cmdImporta->setToolTip(m_kind.importTooltip);
    // The import button does something only in kinds that allow importing.
    if (m_kind.importButtonImports)
        connect(cmdImporta, &QToolButton::clicked, this, &DocumentEditor::cmdImporta_Click);
    // Both stay out of sight: on the hidden standard toolbar, or hidden on the image toolbar's panel.
    for (QToolButton* button : {cmdEsporta, cmdImporta}) {
        // Kinds that keep exchange on the panel, or that have no standard toolbar, get the buttons
        // as hidden children of the image toolbar.
        if (m_toolbar1 && !m_kind.exchangeOnPanel) {
            m_toolbar1->addWidget(button);
        } else {
            button->setParent(toolbar());
            button->hide();
        }
    }
}

// Toolbar, VAT list and payment list are set up before the records open, each step in its own trap
// so one failure does not stop the rest.
void DocumentEditor::load() {
    diagnostics::Trap trap{m_kind.routineLabel(routine::FormLoad)};
    trap.step([&] { PopolaToolBar(m_kind.firstToolbarButton); });
    m_blnRichiamata = false;
    trap.step([&] { m_lines->loadVatList(); });
    trap.step([&] {
        m_datPagamenti->setRecordSource(QStringLiteral("select * from pagamenti"));
        m_datPagamenti->refresh();
        m_dbcboPagamenti->fillList(*m_datPagamenti->recordset(), QStringLiteral("pag_Descrizione"));
    });
    // The records open after the payment list is filled, so the combo box can show the first
    // record's payment.
    openRecords(m_kind.headerStatement());
}

void DocumentEditor::activated() {
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) window->move(0, 0);
}

bool DocumentEditor::eventFilter(QObject* watched, QEvent* event) {
    // A document still without its number (the first quote of an empty archive) has no lines to
    // type into: what the user types into the grid is answered with what to do first.
    if (event->type() == QEvent::KeyPress && m_number->text().trimmed().isEmpty() && watched->parent() &&
        watched->parent()->objectName() == QLatin1String("TDBGrid1")) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Printable text without Control or Alt counts as typing; moving keys and shortcuts pass
        // through.
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typing || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            tell(
                QStringLiteral("Per scrivere le righe assegnare prima un numero al documento con il pulsante "
                               "\"%1\" accanto al numero.")
                    .arg(m_kind.renumberTooltip));
            // The key is swallowed after the message, so nothing reaches the grid.
            return true;
        }
    }
    if (m_dateFields.contains(watched) && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only the user leaving the field counts, not a message box coming up over it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            auto* field = static_cast<ui::BoundLineEdit*>(watched);
            // ControllaData gives back the date written in full; the field is rewritten only when
            // that differs from what was typed.
            const QString checked = common::ControllaData(field->text());
            if (checked != field->text()) field->setValueByCode(checked);
        }
    }
    // The event is always passed on, including the focus-out of a date field.
    return skin::RecordScreen::eventFilter(watched, event);
}

// A kind that does not number its first document leaves the number empty, and eventFilter then
// stops typing into the lines.
void DocumentEditor::startFirstRecord() {
    datPrimaryRs().addNew();
    if (m_kind.messages.firstDocument) tell(*m_kind.messages.firstDocument);
    if (!m_kind.firstDocumentNumbered) return;
    m_number->setValueByCode(nextNumber(m_kind));
    m_date->setValueByCode(platform::clock().today().toString(QStringLiteral("dd/MM/yyyy")));
}

QString DocumentEditor::positionText(int position, int count) const {
    // The screen counts positions from 1; positionText takes them from 0.
    return documents::positionText(m_kind, position - 1, count);
}

void DocumentEditor::recordShown() {
    CalcolaTotali();
    // Only kinds with conversion buttons have the state label; a new record shows no state.
    if (m_lblStato && datPrimaryRs().database())
        m_lblStato->setText(editMode() == data::EditMode::Adding
                                ? QString()
                                : sourceState(*datPrimaryRs().database(), m_kind, m_number->text()));
}

void DocumentEditor::Aggiornagrid() {
    m_lines->Aggiornagrid(m_number->text());
}

void DocumentEditor::numberChanged() {
    // Remembers a new document's number for newRecordLeft, which runs once the record stops being
    // new.
    if (editMode() == data::EditMode::Adding) m_newNumber = m_number->text();
    // A new document renumbered, or given the first free number as it is stored: its lines go with it.
    if (m_sameDocument) {
        m_lines->follow(m_number->text());
        CalcolaTotali();
        return;
    }
    Aggiornagrid();
    // A new document's totals follow the lines just loaded, also when its number has none; a stored
    // one's are shown with the record.
    if (editMode() == data::EditMode::Adding) CalcolaTotali();
}

void DocumentEditor::customerCodeChanged() {
    diagnostics::Trap trap{m_kind.routineLabel(routine::txtFieldsChange)};
    trap.step([&] { m_txtCliente->setText(customerName(m_customerCode->text())); });
}

void DocumentEditor::paidBoxClicked(bool checked) {
    const QString date = paymentDateAfterPaidClick(checked, m_paymentDate->text());
    if (date != m_paymentDate->text()) m_paymentDate->setValueByCode(date);
}

void DocumentEditor::setTotal(ui::BoundLineEdit* field, common::Money value) {
    field->showValue(value.toDouble());
}

// Runs on every change of edit mode; does nothing while entering Adding, or when no new number is
// waiting. std::exchange clears the number, so this runs once for each new record.
void DocumentEditor::newRecordLeft(data::EditMode mode) {
    if (mode == data::EditMode::Adding || m_newNumber.isEmpty()) return;
    const QString number = std::exchange(m_newNumber, QString());
    if (!m_sources.isEmpty()) {
        diagnostics::Trap trap{m_kind.routineLabel(routine::toolbar)};
        trap.step([&] {
            std::unique_ptr<data::Database> own;
            // Uses a connection of its own when the data source has none.
            if (!datPrimaryRs().database()) own = openMainDatabase();
            data::Database& database = own ? *own : *datPrimaryRs().database();
            // Written on the way out (Save takes them up itself); dropped, it takes up nothing.
            if (isNumberTaken(database, m_kind, number)) {
                if (!sourcesRefused(database, number)) takeUpSources(database, number);
            }
            // Cleared in both cases, so sources are never carried over to the next document.
            m_sources.clear();
        });
    }
    // A new document written on the way out of it (a move, the closing) gets the figures of its
    // lines with it; one dropped leaves no header to write them into.
    diagnostics::Trap trap{m_kind.routineLabel(routine::CalcolaTotali)};
    trap.step([&] {
        std::unique_ptr<data::Database> own;
        data::Database* database = datPrimaryRs().database();
        if (!database) {
            own = openMainDatabase();
            database = own.get();
        }
        // A header that already holds its figures is left as it is.
        DocumentStore(*database).storeMissingFigures(m_kind, number);
    });
}

void DocumentEditor::CalcolaTotali() {
    const data::Recordset* records = datPrimaryRs().recordset();
    if (!records) return;
    // While adding, the totals come from the grid's lines, since no header is stored yet.
    if (editMode() == data::EditMode::Adding) {
        // Not stored yet: what its lines come to, as the store will write it with the header.
        const VatBreakdown figures = m_lines->breakdown();
        setTotal(m_txtTotale, figures.taxableTotal());
        setTotal(m_txtTotaleIvato, figures.total());
        return;
    }
    // Past the last record (a deletion has just happened) there is nothing to show.
    if (records->bof() || records->eof()) return;
    // A stored document shows what it came to when its lines were last changed, as stored: a VAT
    // rate edited since changes nothing here. A header that never held totals (written by an older
    // program) shows what its lines come to, and is left as it is.
    const std::optional<Document> document =
        DocumentStore(*datPrimaryRs().database()).load(m_kind, m_number->text());
    // A document that can no longer be loaded shows zero totals.
    if (!document) {
        setTotal(m_txtTotale, common::Money());
        setTotal(m_txtTotaleIvato, common::Money());
    } else if (document->hasStoredFigures()) {
        setTotal(m_txtTotale, document->storedTaxable());
        setTotal(m_txtTotaleIvato, document->storedTotal());
    } else {
        setTotal(m_txtTotale, document->figures().taxableTotal());
        setTotal(m_txtTotaleIvato, document->figures().total());
    }
}

bool DocumentEditor::requiredFieldsFilled() const {
    return documents::requiredFieldsFilled(m_number->text(), m_date->text(), m_txtCliente->text());
}

QString DocumentEditor::requiredFieldsMessage() const {
    return documents::requiredFieldsMessage(m_kind);
}

bool DocumentEditor::worthKeeping() const {
    // Either a customer code with a leading number other than 0, or at least one line, makes the
    // record worth keeping; an empty new record is not, and readyForNewDocument drops it.
    return leadingNumber(m_customerCode->text()) != 0 || m_lines->grid()->recordCount() > 0;
}

bool DocumentEditor::commitPending() {
    return m_lines->grid()->commitRow();
}

bool DocumentEditor::hasPendingBeside() const {
    return m_lines->grid()->editMode() != data::EditMode::None;
}

void DocumentEditor::discardPending() {
    m_lines->grid()->cancelRow();
}

bool DocumentEditor::storeHeaderFirst(const QString& number) {
    // Only the new document on screen is stored here; a line of any other unstored number waits.
    if (number != m_number->text()) return false;
    if (editMode() != data::EditMode::Adding) {
        // Its header has gone from the archive (deleted elsewhere): the line has nowhere to go.
        tell(QStringLiteral("Il documento %1 non è più in archivio: la riga non può essere salvata.")
                 .arg(number));
        return false;
    }
    // The header is written only when the number, date and customer are filled.
    if (!VerificaCampiObbligatori()) return false;
    diagnostics::Trap trap{m_kind.routineLabel(routine::toolbar)};
    // Set for the write, so if the number is taken and the user accepts the next one, the lines
    // typed so far follow the new number.
    const QScopedValueRollback sameDocument(m_sameDocument, true);
    return writeNewRecord(trap);
}

void DocumentEditor::discardNewRecord() {
    m_sources.clear();
    // The lines typed for a document that is not kept go with it.
    CancellaDettagli(*datPrimaryRs().database(), m_kind, m_number->text());
}

void DocumentEditor::receiveCustomer(const QString& code) {
    m_txtCliente->setFocus(Qt::OtherFocusReason);
    m_customerCode->setValueByCode(code);
}

void DocumentEditor::startNewRecord(diagnostics::Trap& trap) {
    // A year whose numbers are used up takes no new document.
    const std::optional<QVariant> number = freeNumber(m_kind);
    if (!number) return;
    if (!trap.step([&] { datPrimaryRs().addNew(); })) return;
    m_chkPagata->setValueByCode(false);
    m_number->setValueByCode(*number);
    m_date->setValueByCode(platform::clock().today().toString(m_kind.newDateFormat));
    // Only non-empty defaults are set; the index matches m_kind.extraFields because both lists
    // hold every field in the same order.
    for (qsizetype i = 0; i < m_extraFields.size(); ++i)
        if (const QString& value = m_kind.extraFields.at(i).newDefault; !value.isEmpty())
            m_extraFields.at(i)->setValueByCode(value);
}

void DocumentEditor::openSearch() {
    const QString searchScreen = m_kind.searchScreen;
    const bool toCorner = m_kind.searchMovedToCorner;
    // Closing may be refused (the user stays, or the pending work could not be written); then no
    // search opens.
    ui::Screens::close(this);
    // The user stayed on the document (or what was pending could not be written).
    if (isVisible()) return;
    diagnostics::Trap trap{m_kind.routineLabel(routine::toolbar)};
    trap.step([&] {
        ui::WaitCursor wait;
        ui::Screens* screens = ui::Screens::instance();
        QWidget* screen = screens ? screens->open(searchScreen) : nullptr;
        if (!screen || !toCorner) return;
        if (auto* window = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) window->move(0, 0);
    });
}

// Writes a new header under its number if that number is still free when the write happens;
// otherwise offers the next free number and, when the user takes it, writes under that one.
bool DocumentEditor::writeNewRecord(diagnostics::Trap& trap) {
    for (;;) {
        bool taken = false;
        bool refused = false;
        QList<DocumentSource> sources;
        const bool written = trap.step([&] {
            data::Database& database = *datPrimaryRs().database();
            // Number check, source check, header write, figures and links all run in this one
            // transaction, which is committed only when the number was free and the sources were
            // not refused.
            data::Database::Transaction transaction(database);
            taken = isNumberTaken(database, m_kind, m_number->text());
            if (taken) return;
            // A document made from others is written only while they are still its to take up.
            refused = sourcesRefused(database, m_number->text());
            if (refused) return;
            const QString number = m_number->text();
            // The sources are taken out of m_sources before the write, so a later newRecordLeft
            // does not link them a second time.
            sources = std::exchange(m_sources, {});
            datPrimaryRs().updateRecord();
            // The lines typed before the header existed: their figures go with it.
            DocumentStore(database).storeFigures(m_kind, number);
            if (!sources.isEmpty()) linkSources(database, m_kind, number, sources);
            transaction.commit();
        });
        // A failed step puts the sources back so a later write can still link them; a refusal
        // never took them out.
        if (!written && !sources.isEmpty()) m_sources = sources;  // still to take up when written
        if (!written || refused) return false;
        // A written header ends the loop; a taken number leads to the question below.
        if (!taken) return true;
        // For example, with 05-00003 taken and 05-00004 free, the user is offered 05-00004; a yes
        // renumbers the document and tries the write again, since that number may be taken in
        // turn.
        const QVariant next = nextNumber(m_kind);
        const QString question =
            numberTakenMessage(m_kind, m_number->text()) +
            QStringLiteral(".\nIl primo numero libero è %1: salvare con questo numero?").arg(next.toString());
        if (platform::dialogs().message(question, platform::appState().TitoloApplicazione,
                                        platform::Icon::Warning,
                                        platform::Buttons::YesNo) != platform::Answer::Yes)
            return false;
        const QScopedValueRollback sameDocument(m_sameDocument, true);
        m_number->setValueByCode(next);
    }
}

void DocumentEditor::deleteRecord(data::Database& database) {
    // A document whose electronic invoice was sent is deleted only after the user confirms.
    if (!confirmChangeOfSentDocument(database, m_kind, m_number->text(), true)) return;
    // Header and lines go together, inside the screen's transaction; the records shown then drop it.
    // What it took up (the delivery notes of an invoice) is free again.
    unlinkDocument(database, m_kind, m_number->text());
    DocumentStore(database).remove(m_kind, m_number->text());
    datPrimaryRs().deleteCurrent();
}

void DocumentEditor::printRecord(diagnostics::Trap& trap) {
    // The print routine takes -1 for yes and 0 for no, both for preview and for draft.
    const int preview = m_chkAnteprima->isChecked() ? -1 : 0;
    int copies = copiesOf(m_txtCopie->text());
    const int draft = m_chkBozza && m_chkBozza->isChecked() ? -1 : 0;
    // The document as stored, read by the store; printing writes nothing.
    trap.step([&] { printDocument(m_kind, m_number->text(), preview, copies, draft); });
}

void DocumentEditor::cmdCambiaNumero_Click() {
    // While adding, the lines typed so far follow the new number; for a stored document
    // numberChanged loads the lines of the number chosen.
    const std::optional<QVariant> number = renumber(m_kind, editMode() == data::EditMode::Adding);
    if (!number) return;
    const QScopedValueRollback sameDocument(m_sameDocument, editMode() == data::EditMode::Adding);
    m_number->setValueByCode(*number);
}

void DocumentEditor::cmdInviaEmail_Click() {
    // A pending line is committed first; a document still being edited is not mailed, since the
    // mail reads the stored one.
    if (!datPrimaryRs().recordset() || !commitPending()) return;
    if (editMode() != data::EditMode::None) {
        tell(QStringLiteral("Salvare il documento prima di inviarlo per e-mail."));
        return;
    }
    mail::sendDocument(m_kind, m_number->text());
}

void DocumentEditor::cmdEsporta_Click() {
    if (datPrimaryRs().recordset()) exchange::cmdEsporta(m_kind, m_number->text());
}

void DocumentEditor::cmdImporta_Click() {
    // The document on screen is left first, as by a move: written, discarded after the question,
    // or kept, and then nothing is imported.
    if (!mayLeaveRecord()) return;
    if (!exchange::cmdImporta(m_kind)) return;
    diagnostics::Trap trap{m_kind.routineLabel(QStringLiteral("cmdImporta_Click"))};
    trap.step([&] {
        // After the import the records are read again and the last one is shown.
        if (datPrimaryRs().refresh()) datPrimaryRs().moveLast();
    });
}

void DocumentEditor::cmdCercaAnagrafica_Click() {
    diagnostics::Trap trap{m_kind.routineLabel(routine::cmdCercaAnagrafica)};
    ui::PickResult chosen;
    trap.step([&] { chosen = ui::pickList().choose(ui::customerPick()); });
    // Closing the list without a choice keeps the customer.
    const double code = leadingNumber(common::ValoreNonNullo(chosen.QrySelected).toString());
    if (code == 0) return;
    trap.step([&] { m_customerCode->setValueByCode(QString::number(static_cast<qlonglong>(code))); });
}

void DocumentEditor::cmdNuovaAnagrafica_Click() {
    diagnostics::Trap trap{m_kind.routineLabel(routine::cmdNuovaAnagrafica)};
    // True only while the registry editor opens; it reads the flag as it loads.
    m_blnRichiamata = true;
    trap.step([&] {
        ui::Screens* screens = ui::Screens::instance();
        QWidget* registry = screens ? screens->open(QStringLiteral("frmAnagrafica")) : nullptr;
        // The registry editor reads the flag while it loads and offers its hand-back button.
        if (registry) QMetaObject::invokeMethod(registry, "startNewRecord");
    });
    m_blnRichiamata = false;
}

// Documents made from others: the buttons, and the new document shown for checking.

QWidget* DocumentEditor::buildConversionButtons() {
    QList<std::pair<QString, const DocumentKind*>> targets;
    // Kinds are told apart by header table: a quote makes an invoice or a delivery note, a
    // delivery note an invoice, an invoice a credit note; any other kind gets no box and no state
    // label.
    if (m_kind.headerTable == quoteKind().headerTable)
        targets = {{QStringLiteral("cmdCreaFattura"), &invoiceKind()},
                   {QStringLiteral("cmdCreaDDT"), &deliveryNoteKind()}};
    else if (m_kind.headerTable == deliveryNoteKind().headerTable)
        targets = {{QStringLiteral("cmdCreaFattura"), &invoiceKind()}};
    else if (m_kind.headerTable == invoiceKind().headerTable)
        targets = {{QStringLiteral("cmdCreaNotaCredito"), &creditNoteKind()}};
    if (targets.isEmpty()) return nullptr;
    auto* box = new QGroupBox(QStringLiteral("Crea"));
    auto* column = new QVBoxLayout(box);
    for (const auto& [name, kind] : targets) {
        auto* button = new QPushButton(conversionCaption(*kind));
        button->setObjectName(name);
        // Each button converts the shown document into its own target kind.
        connect(button, &QPushButton::clicked, this, [this, kind] { createFromShown(*kind); });
        column->addWidget(button);
    }
    m_lblStato = new QLabel;
    m_lblStato->setObjectName(QStringLiteral("lblStato"));
    m_lblStato->setWordWrap(true);
    column->addWidget(m_lblStato);
    return box;
}

QString DocumentEditor::shownNumber() const {
    return m_number->text();
}

void DocumentEditor::createFromShown(const DocumentKind& kind) {
    diagnostics::Trap trap{m_kind.routineLabel(QStringLiteral("cmdCrea_Click"))};
    // A pending line is committed first, and an unsaved document is refused, so the conversion
    // reads what is stored.
    if (!datPrimaryRs().recordset() || !commitPending()) return;
    if (editMode() != data::EditMode::None) {
        tell(QStringLiteral("Salvare il documento prima di crearne un altro da esso."));
        return;
    }
    trap.step([&] {
        ui::WaitCursor wait;
        Conversion conversion = convertDocument(*datPrimaryRs().database(), m_kind, m_number->text(), kind,
                                                platform::clock().today());
        // A credit note whose choice of lines the user gave up makes nothing.
        if (!chooseCreditedLines(*datPrimaryRs().database(), conversion)) return;
        openConversion(conversion);
    });
}

bool DocumentEditor::readyForNewDocument() {
    if (!datPrimaryRs().recordset() || !commitPending()) return false;
    // A new record worth nothing (no customer code and no lines) is dropped along with its lines,
    // clearing the way for the new document.
    if (editMode() == data::EditMode::Adding && !worthKeeping()) {
        discardNewRecord();
        datPrimaryRs().cancel();
    }
    if (editMode() == data::EditMode::None) return true;
    // Any edit still pending, such as a new document worth keeping or changes to a stored one,
    // refuses the new document with the kind's message.
    tell(m_kind.messages.newRefused);
    return false;
}

void DocumentEditor::showNewDocument(const Document& document, const QList<DocumentSource>& sources) {
    // addNew first, so the number set next counts as a new document's and loads the lines written
    // for it.
    datPrimaryRs().addNew();
    m_chkPagata->setValueByCode(false);
    // The number loads the lines written for it.
    m_number->setValueByCode(document.number());
    m_date->setValueByCode(document.date().toDate().toString(m_kind.newDateFormat));
    // The customer code is set as whole-number text, which fills the customer's name.
    m_customerCode->setValueByCode(QString::number(document.customer().toLongLong()));
    m_dbcboPagamenti->setValueByCode(document.value(m_kind.header.payment).toString());
    m_txtNota->setValueByCode(document.value(m_kind.header.note).toString());
    for (qsizetype i = 0; i < m_extraFields.size(); ++i) {
        const QVariant value = document.value(m_kind.extraFields.at(i).column);
        // A null value leaves the field as addNew left it; dates are shown as dd/MM/yyyy.
        if (value.isNull()) continue;
        m_extraFields.at(i)->setValueByCode(value.typeId() == QMetaType::QDate
                                                ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                : value);
    }
    // Kept until the header is written, by writeNewRecord or newRecordLeft, or dropped with the
    // record by discardNewRecord.
    m_sources = sources;
    CalcolaTotali();
}

// Without sources there is nothing to refuse; otherwise a refusal is shown as a warning and gives
// true.
bool DocumentEditor::sourcesRefused(data::Database& database, const QString& number) {
    if (m_sources.isEmpty()) return false;
    const QString refusal = conversionRefusal(database, m_kind, number, m_sources);
    if (refusal.isEmpty()) return false;
    platform::dialogs().message(refusal, platform::appState().TitoloApplicazione, platform::Icon::Warning);
    return true;
}

void DocumentEditor::takeUpSources(data::Database& database, const QString& number) {
    // std::exchange empties m_sources as the links are written, so they are never linked twice.
    linkSources(database, m_kind, number, std::exchange(m_sources, {}));
}

}  // namespace documents
