/*
 * A search screen for documents of one kind, where the kind supplies the table, columns, captions
 * and the editor to open. The constructor lays out the criteria, buttons and list. Trova reads the
 * fields into DocumentCriteria, runs findDocuments and fills the results model, keying each row by
 * the document number as text. cmdStampa_Click prints the listed numbers, and apriDocumento opens
 * the editor on a row's number after the editor has left its current record. Steps that can fail
 * run inside a diagnostics::Trap under one of the kind's routine labels.
 */
#include "search/documentsearch.h"

#include "common/generalfunc.h"
#include "data/datasource.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "search/documentquery.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "skin/skinfolder.h"
#include "ui/picklist.h"
#include "ui/resultlistmodel.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeView>

namespace search {

namespace {

// The number the desktop platform gave a form it could not load.
constexpr int kCannotLoad = 364;

// Designed size of the window, and the list's bottom margin, in twips.
constexpr int kWidth = 9300;
constexpr int kHeight = 7200;
constexpr int kListMargin = 2590;
constexpr int kMinWidth = 8600;

// A null flag prints as nothing; any nonzero value, the stored -1 included, prints "Si".
QString paidText(const QVariant& paid) {
    if (paid.isNull()) return {};
    return paid.toInt() != 0 ? QStringLiteral("Si") : QStringLiteral("No");
}

}  // namespace

// The base screen gets the kind's screen, caption and columns together with the designed size in
// twips.
DocumentSearch::DocumentSearch(const DocumentSearchKind& kind, QWidget* parent)
    : SearchScreen(kind.screen(), kind.caption, kind.maximizeButton, kind.listName, kind.columns,
                   {QSize(kWidth, kHeight), kListMargin, kMinWidth}, parent),
      m_kind(kind) {
    buildCriteria();
    auto* trova = addButton(QStringLiteral("cmdTrova"), QStringLiteral("Trova"));
    auto* cancella = addButton(QStringLiteral("cmdCancella"), QStringLiteral("Nuova Ricerca"));
    auto* stampa = addButton(QStringLiteral("cmdStampa"), QStringLiteral("Stampa"));
    connect(trova, &skin::SkinableButton::Click, this, &DocumentSearch::Trova);
    connect(cancella, &skin::SkinableButton::Click, this, &DocumentSearch::NuovaRicerca);
    connect(stampa, &skin::SkinableButton::Click, this, &DocumentSearch::cmdStampa_Click);

    // Number, date, customer, paid, payment date, in pixels.
    const int widths[] = {90, 80, 230, 60, 110};
    // widths has five entries, so a kind may have at most five columns.
    for (int c = 0; c < int(kind.columns.size()); ++c) list()->setColumnWidth(c, widths[c]);
    if (kind.rowPicture)
        results().setRowIcon(QIcon(QDir(skin::resolveSkinFolder(QLatin1String(skin::kSkinFolder)))
                                       .filePath(QStringLiteral("anagrafica.png"))));
    // Newest first, by number; a heading clicked sorts by its column, clicked again the other way.
    QHeaderView* header = list()->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    results().sort(0, Qt::DescendingOrder);
    header->setSortIndicator(0, Qt::DescendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        // Clicking the sorted column while it is descending turns it ascending, and while it is
        // ascending turns it descending; a newly clicked column starts ascending.
        const Qt::SortOrder order =
            results().sortColumn() == column && results().sortOrder() == Qt::DescendingOrder
                ? Qt::AscendingOrder
            : results().sortColumn() == column ? Qt::DescendingOrder
                                               : Qt::AscendingOrder;
        results().sort(column, order);
        header->setSortIndicator(column, order);
    });
}

void DocumentSearch::buildCriteria() {
    m_txtNumero = addField(QStringLiteral("txtNumero"), QStringLiteral("Numero"), 10, 0, 0);
    m_txtDataInizio = addField(QStringLiteral("txtDataInizio"), QStringLiteral("Data tra il"), 10, 1, 0);
    m_txtDataFine = addField(QStringLiteral("txtDataFine"), QStringLiteral("e il"), 10, 1, 2);
    for (QLineEdit* field : {m_txtNumero, m_txtDataInizio, m_txtDataFine}) field->setFixedWidth(90);
    checkDateOnLeaving(m_txtDataInizio);
    checkDateOnLeaving(m_txtDataFine);
    // The paid list is built only for kinds with a paid state; without it Trova leaves the paid
    // criterion at Any.
    if (m_kind.hasPaidState)
        m_cboSaldata = addChoice(QStringLiteral("cboSaldata"), QStringLiteral("Saldata"),
                                 {QStringLiteral("Si"), QStringLiteral("No"), QStringLiteral("Tutte")}, 0, 2);

    // The customer: the pick button, then the chosen code and name, both read-only.
    m_cmdHelp = new QToolButton;
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp(0)"));
    m_cmdHelp->setToolTip(m_kind.customerTooltip);
    m_cmdHelp->setText(QStringLiteral("..."));
    m_cmdHelp->setFocusPolicy(Qt::TabFocus);
    connect(m_cmdHelp, &QToolButton::clicked, this, &DocumentSearch::cmdHelp_Click);
    m_txtCodiceCliente = new QLineEdit;
    m_txtCodiceCliente->setObjectName(QStringLiteral("txtCodiceCliente"));
    m_txtCodiceCliente->setReadOnly(true);
    m_txtCodiceCliente->setFixedWidth(60);
    m_txtCliente = new QLineEdit;
    m_txtCliente->setObjectName(QStringLiteral("txtCliente"));
    m_txtCliente->setReadOnly(true);
    m_txtCliente->setMaxLength(50);
    m_txtCliente->setMinimumWidth(200);
    auto* customer = new QHBoxLayout;
    customer->setSpacing(4);
    customer->addWidget(m_cmdHelp);
    customer->addWidget(m_txtCodiceCliente);
    customer->addWidget(m_txtCliente, 1);
    // Goes in row 2 of the criteria grid, spanning columns 1 to 3, with its label added in column
    // 0.
    criteria()->addLayout(customer, 2, 1, 1, 3);
    addLabel(QStringLiteral("Cliente"), m_txtCodiceCliente, 2, 0);
    setFirstField(m_txtNumero);
}

void DocumentSearch::Trova() {
    // The list is cleared first, so a failed or empty search leaves it empty.
    results().clear();
    // A date typed and not yet left counts as checked, as leaving the field would have made it.
    for (QLineEdit* date : {m_txtDataInizio, m_txtDataFine})
        date->setText(common::ControllaData(date->text()));
    DocumentCriteria criteria;
    criteria.number = m_txtNumero->text();
    criteria.startDate = m_txtDataInizio->text();
    criteria.endDate = m_txtDataFine->text();
    criteria.customerCode = m_txtCodiceCliente->text();
    if (m_cboSaldata) criteria.paid = paidStateFromText(m_cboSaldata->currentText());

    diagnostics::Trap trap{m_kind.routineLabel(m_kind.searchRoutine)};
    std::vector<FoundDocument> found;
    // When the step fails, nothing more is done and the list stays empty.
    if (!trap.step([&] { found = findDocuments(m_kind, criteria); })) return;
    if (found.empty()) {
        platform::dialogs().message(m_kind.notFound, platform::appState().TitoloApplicazione,
                                    platform::Icon::Information);
        return;
    }
    std::vector<ui::ResultListModel::Row> rows;
    rows.reserve(found.size());
    for (const FoundDocument& d : found) {
        QVariantList values{d.number, d.date, d.customer};
        // Kinds with more than three columns also show the paid flag as text and the payment date.
        if (m_kind.columns.size() > 3) values << paidText(d.paid) << d.paymentDate;
        // The row key is the number as text; cmdStampa_Click and apriDocumento read it back.
        rows.push_back({d.number.toString(), values});
    }
    results().setRows(std::move(rows));
}

void DocumentSearch::NuovaRicerca() {
    // The paid choice is not reset.
    for (QLineEdit* field : {m_txtCliente, m_txtCodiceCliente, m_txtDataFine, m_txtDataInizio, m_txtNumero})
        field->clear();
    results().clear();
    m_txtNumero->setFocus(Qt::OtherFocusReason);
}

void DocumentSearch::cmdStampa_Click() {
    // An empty list prints nothing.
    if (results().rowCount() == 0) return;
    QStringList numbers;
    // Numbers are taken in the model's row order, and the formula keeps that order.
    for (int row = 0; row < results().rowCount(); ++row) numbers << results().key(row);
    printList(m_kind.routineLabel(QStringLiteral("cmdStampa_Click")), m_kind.printTemplate, m_kind.printTitle,
              documentListFormula(m_kind, numbers));
}

void DocumentSearch::cmdHelp_Click() {
    diagnostics::Trap trap{m_kind.routineLabel(QStringLiteral("cmdHelp_Click"))};
    trap.step([&] {
        const ui::PickResult choice = ui::pickList().choose(ui::customerPick());
        // Nothing chosen gives customer 0, which no document names.
        const QVariant code = leadingValue(common::ValoreNonNullo(choice.QrySelected).toString());
        // The code shown is the leading value of the pick, and the name is looked up in Anagrafica
        // by anag_Contatore.
        m_txtCodiceCliente->setText(code.toString());
        m_txtCliente->setText(common::CercaValore(QStringLiteral("Anagrafica"),
                                                  QStringLiteral("anag_Contatore"),
                                                  QStringLiteral("anag_Denominazione"), code, true));
    });
}

void DocumentSearch::apriDocumento(int row) {
    const QString number = results().key(row);
    // A row without a number opens nothing.
    if (number.isEmpty()) return;
    diagnostics::Trap trap{m_kind.openRoutine()};
    ui::Screens* screens = ui::Screens::instance();
    // Whether the editor was already open is read before opening it, so that a failed lookup
    // closes only an editor opened by this call.
    const bool wasOpen = screens && screens->find(m_kind.editor());
    QWidget* editor = nullptr;
    trap.step([&] {
        editor = screens ? screens->open(m_kind.editor()) : nullptr;
        if (!editor)
            throw platform::Error(kCannotLoad,
                                  QStringLiteral("Impossibile aprire la maschera ") + m_kind.editor());
    });
    // If the first step fails, editor stays null.
    if (!editor) return;
    bool found = false;
    // left starts true and is cleared only just before leaveCurrentRecord. If the record source is
    // missing, left is still true and the call goes on with found false. If the step fails inside
    // leaveCurrentRecord, left stays false.
    bool left = true;
    trap.step([&] {
        auto* records = editor->findChild<data::DataSource*>(QStringLiteral("datPrimaryRs"));
        if (!records)
            throw platform::Error(kCannotLoad, QStringLiteral("Archivio della maschera non disponibile"));
        // The document the editor shows is left through its screen's guard first: written,
        // discarded after the question, or kept, and then the editor stays on it.
        left = false;
        left = records->leaveCurrentRecord();
        if (!left) return;
        const QVariant key =
            m_kind.numberMatch() == NumberMatch::Whole ? leadingValue(number) : QVariant(number);
        found = records->findFirst(QStringLiteral("fat_Numero = ?"), {key});
    });
    // The editor kept its current record, so it is brought up on it again and no lookup is made.
    if (!left) {
        ui::CursoreNormale();
        screens->open(m_kind.editor());
        return;
    }
    if (!found) {
        platform::dialogs().message(m_kind.editorNotFound, platform::appState().TitoloApplicazione,
                                    platform::Icon::Warning);
        ui::CursoreNormale();
        // The editor opened only to look the number up goes again; the search stays in front.
        if (!wasOpen) ui::Screens::close(editor);
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()); window && window->mdiArea())
            window->mdiArea()->setActiveSubWindow(window);
        return;
    }
    // When the number is found, the editor comes forward on that document; kinds with
    // hideAfterOpening then hide the search.
    screens->open(m_kind.editor());
    if (m_kind.hideAfterOpening) hideScreen();
}

}  // namespace search
