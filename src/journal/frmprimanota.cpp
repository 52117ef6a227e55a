/*
 * Shows one month of journal entries: the user picks a month and a year, the grid loads and edits
 * that month's entries in place, and two labels show the month's totals. An edit passes the grid's
 * hooks in order: BeforeColUpdate refuses a bad amount cell by cell, AfterColUpdate normalises the
 * date and euro cells, BeforeUpdate checks the whole row and fills lire from euro before storing,
 * and AfterUpdate warns when the stored date moved the entry out of the month shown. m_shownMonth
 * and m_shownYear are set by cmdAggiorna_Click once the month is loaded and drive the totals and
 * that warning; m_writtenDate carries the stored date from BeforeUpdate to AfterUpdate. Printing
 * uses the month chosen in the lists, and the navigation bar moves the grid's current row.
 */
#include "journal/frmprimanota.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "data/typedinput.h"
#include "diagnostics/trap.h"
#include "journal/journalrules.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/reportrequest.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "skin/skinableform.h"
#include "skin/twips.h"
#include "ui/datagrid.h"
#include "ui/screens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace journal {

namespace {

using data::openMainDatabase;

// Lire show whole numbers with thousands separators, euro the "Standard" number format; the note
// column has no width because the last section is stretched to fill the grid.
std::vector<ui::GridColumn> journalColumns() {
    auto column = [](int index) { return ui::GridColumn(journalColumnName(index), journalHeading(index)); };
    const ui::DisplayFormat lire = ui::DisplayFormat::number(QStringLiteral("#,##0"));
    const ui::DisplayFormat euro = ui::DisplayFormat::number(QStringLiteral("Standard"));
    return {
        column(ColData).withFormat(ui::DisplayFormat::date()).withWidth(90),
        column(ColDescrizione).withWidth(260).withMaxLength(255),
        column(ColEntrataLire).withFormat(lire).withWidth(100),
        column(ColUscitaLire).withFormat(lire).withWidth(100),
        column(ColEntrataEuro).withFormat(euro).withWidth(100),
        column(ColUscitaEuro).withFormat(euro).withWidth(100),
        column(ColNote).withMaxLength(255),
    };
}

}  // namespace

// navigationBar() reads m_TDBGrid1 only inside its click handlers, so building the bar here does
// not need the grid to be set up yet.
frmPrimaNota::frmPrimaNota(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmPrimaNota"), QStringLiteral("Prima Nota"), true, parent),
      m_lblMese(skin::captionLabel(QStringLiteral("Prima nota relativa al mese di"), body())),
      m_cboMese(new QComboBox(body())),
      m_lblAnno(skin::captionLabel(QStringLiteral("dell'anno"), body())),
      m_cboAnno(new QComboBox(body())),
      m_cmdAggiorna(new QPushButton(QStringLiteral("Aggiorna"), body())),
      m_TDBGrid1(new ui::DataGrid(body())),
      m_lblTotaleEntrate(skin::captionLabel(QString(), body())),
      m_lblTotaleUscite(skin::captionLabel(QString(), body())),
      m_datPrimaNota(navigationBar()),
      m_cmdChiudi(new skin::SkinableButton(QStringLiteral("Chiudi"), body())),
      m_cmdStampa(new skin::SkinableButton(QStringLiteral("Stampa"), body())) {
    m_cboMese->setObjectName(QStringLiteral("cboMese"));
    m_cboAnno->setObjectName(QStringLiteral("cboAnno"));
    m_cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    m_TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    m_lblTotaleEntrate->setObjectName(QStringLiteral("lblTotaleEntrate"));
    m_lblTotaleUscite->setObjectName(QStringLiteral("lblTotaleUscite"));
    m_cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    m_cmdStampa->setObjectName(QStringLiteral("cmdStampa"));

    for (QLabel* label : {m_lblMese, m_lblAnno, m_lblTotaleEntrate, m_lblTotaleUscite}) label->adjustSize();
    for (QComboBox* list : {m_cboMese, m_cboAnno}) list->setEditable(false);
    m_cboMese->setMinimumWidth(120);
    m_cboAnno->setMinimumWidth(80);
    for (auto* button : {m_cmdChiudi, m_cmdStampa})
        button->resize(skin::twipsToPixels(1215), button->sizeHint().height());

    m_TDBGrid1->setColumns(journalColumns());
    QTableView* view = m_TDBGrid1->view();
    view->verticalHeader()->setVisible(true);
    view->horizontalHeader()->setStretchLastSection(true);
    // The hooks take a cancel flag by reference; setting it keeps the row or cell from being
    // stored.
    m_TDBGrid1->setBeforeUpdate([this](bool& cancel) { TDBGrid1_BeforeUpdate(cancel); });
    m_TDBGrid1->setBeforeColUpdate(
        [this](int column, const QVariant&, bool& cancel) { TDBGrid1_BeforeColUpdate(column, cancel); });
    // A deletion goes ahead only when the user confirms it.
    m_TDBGrid1->setBeforeDelete([](bool& cancel) { cancel = !common::confirmRowDeletion(); });
    m_TDBGrid1->setErrorHandler(&common::FiltraErroreDati);
    connect(m_TDBGrid1, &ui::DataGrid::afterColUpdate, this, &frmPrimaNota::TDBGrid1_AfterColUpdate);
    // An inserted row and an updated row both go to AfterUpdate, so a new entry also gets the
    // moved-month warning and fresh totals.
    connect(m_TDBGrid1, &ui::DataGrid::afterInsert, this, &frmPrimaNota::TDBGrid1_AfterUpdate);
    connect(m_TDBGrid1, &ui::DataGrid::afterUpdate, this, &frmPrimaNota::TDBGrid1_AfterUpdate);
    // A deletion cannot move an entry to another month, so only the totals are redrawn.
    connect(m_TDBGrid1, &ui::DataGrid::afterDelete, this, &frmPrimaNota::showTotals);
    connect(m_cmdAggiorna, &QPushButton::clicked, this, &frmPrimaNota::cmdAggiorna_Click);
    connect(m_cmdChiudi, &skin::SkinableButton::Click, this, &frmPrimaNota::cmdChiudi_Click);
    connect(m_cmdStampa, &skin::SkinableButton::Click, this, &frmPrimaNota::cmdStampa_Click);
    resize(960, 560);
}

void frmPrimaNota::load() {
    diagnostics::Trap trap{QStringLiteral("frmPrimaNota.Form_Load")};
    m_cboMese->addItems(monthNames());
    std::optional<int> earliest;
    trap.step([&] {
        const auto db = openMainDatabase();
        // If this step fails, earliest stays empty and the year list is built from today's year
        // alone.
        earliest = earliestEntryYear(*db);
    });
    m_cboAnno->addItems(yearList(platform::clock().today().year(), earliest));
    // Both lists start with nothing chosen, so chosenMonth refuses to load or print until the user
    // picks a month and a year.
    m_cboMese->setCurrentIndex(-1);
    m_cboAnno->setCurrentIndex(-1);
    trap.step([&] {
        // The grid is opened on a pn_id = 0 filter rather than a month.
        m_TDBGrid1->setRecordSource(QStringLiteral("Select * from [Prima Nota] where pn_id = 0"));
        m_TDBGrid1->refresh();
    });
    showTotals();
}

bool frmPrimaNota::chosenMonth(int& month, int& year) const {
    // On an empty choice the user is warned and month and year are left as the caller set them.
    if (m_cboMese->currentText().trimmed().isEmpty() || m_cboAnno->currentText().trimmed().isEmpty()) {
        platform::dialogs().message(QStringLiteral("Il mese e l'anno sono campi obbligatori."),
                                    platform::appState().TitoloApplicazione, platform::Icon::Warning);
        return false;
    }
    // The month is the list position plus one, so monthNames() must start from January; a year
    // text that is not a number gives 0.
    month = m_cboMese->currentIndex() + 1;
    year = m_cboAnno->currentText().toInt();
    return true;
}

void frmPrimaNota::cmdAggiorna_Click() {
    int month = 0;
    int year = 0;
    if (!chosenMonth(month, year)) return;
    diagnostics::Trap trap{QStringLiteral("frmPrimaNota.cmdAggiorna_Click")};
    trap.step([&] {
        m_TDBGrid1->setRecordSource(monthStatement(month, year));
        // A row the database refused was reported when it was left; the other month is loaded
        // without it rather than writing it later among that month's entries.
        if (!m_TDBGrid1->refresh()) {
            // The refused row is dropped and the refresh repeated, so the new month is shown
            // without it.
            m_TDBGrid1->cancelRow();
            m_TDBGrid1->refresh();
        }
        // Set only when the step reaches these lines, so a load that fails leaves the totals and
        // the moved-month warning on the previous month.
        m_shownMonth = month;
        m_shownYear = year;
    });
    showTotals();
}

// An amount the cell cannot hold is refused where it is typed: the cell keeps its previous value
// and the focus, and the message says why.
void frmPrimaNota::TDBGrid1_BeforeColUpdate(int column, bool& cancel) {
    // Date, description and note are not checked here; the date is checked as a whole row in
    // TDBGrid1_BeforeUpdate.
    if (column == ColData || column == ColDescrizione || column == ColNote) return;
    const QString error = amountCellError(column, m_TDBGrid1->cellValue(column));
    if (error.isEmpty()) return;
    cancel = true;
    refuseCell(column, error);
}

void frmPrimaNota::refuseCell(int column, const QString& message) {
    platform::dialogs().message(message, platform::appState().TitoloApplicazione, platform::Icon::Warning);
    const int row = m_TDBGrid1->currentRowPosition();
    // Queued so that the grid finishes handling the cancelled edit before the focus is put back on
    // the refused cell; the row is the one current when the message closed.
    QMetaObject::invokeMethod(
        this,
        [this, row, column] {
            m_TDBGrid1->setCurrentCell(row, column);
            m_TDBGrid1->view()->setFocus();
        },
        Qt::QueuedConnection);
}

void frmPrimaNota::TDBGrid1_AfterColUpdate(int column) {
    // Six or eight digits become a date; a text that is no date is left for the check before
    // storing to name, rather than emptied.
    const QString date = common::ControllaData(m_TDBGrid1->cellText(ColData));
    // Written back only when it differs, so an already normal date is not edited again.
    if (!date.isEmpty() && date != m_TDBGrid1->cellText(ColData)) m_TDBGrid1->setCellValue(ColData, date);
    if (column == ColEntrataEuro || column == ColUscitaEuro) {
        const QVariant cell = m_TDBGrid1->cellValue(column);
        const QVariant value = euroCellValue(cell);
        // The euro cell is rewritten only when euroCellValue changes it.
        if (value != cell) m_TDBGrid1->setCellValue(column, value);
    }
}

void frmPrimaNota::TDBGrid1_BeforeUpdate(bool& cancel) {
    const QString title = platform::appState().TitoloApplicazione;
    // A minus sign with no digits is refused before any other check, with a message of its own.
    if (isLoneMinus(m_TDBGrid1->cellValue(ColEntrataEuro)) ||
        isLoneMinus(m_TDBGrid1->cellValue(ColUscitaEuro))) {
        platform::dialogs().message(
            QStringLiteral("Completare l'importo in euro prima di registrare il movimento."), title,
            platform::Icon::Warning);
        cancel = true;
        return;
    }
    // An entry without a date would belong to no month and never be seen again.
    if (const QString error = dateCellError(m_TDBGrid1->cellText(ColData)); !error.isEmpty()) {
        cancel = true;
        refuseCell(ColData, error);
        return;
    }
    for (const int column : {ColEntrataLire, ColUscitaLire, ColEntrataEuro, ColUscitaEuro})
        if (const QString error = amountCellError(column, m_TDBGrid1->cellValue(column)); !error.isEmpty()) {
            cancel = true;
            refuseCell(column, error);
            return;
        }
    // Read as it will be stored, so a date typed as digits is compared as the normalised date in
    // TDBGrid1_AfterUpdate.
    m_writtenDate = data::readDate(common::ControllaData(m_TDBGrid1->cellText(ColData)));
    diagnostics::Trap trap{QStringLiteral("frmPrimaNota.TDBGrid1_BeforeUpdate")};
    const bool ruled = trap.step([&] {
        // Euro cells are normalised again here, because a row can be stored without each euro cell
        // having passed TDBGrid1_AfterColUpdate.
        for (const int euro : {ColEntrataEuro, ColUscitaEuro})
            m_TDBGrid1->setCellValue(euro, euroCellValue(m_TDBGrid1->cellValue(euro)));
        const std::pair<int, int> pairs[] = {{ColEntrataLire, ColEntrataEuro},
                                             {ColUscitaLire, ColUscitaEuro}};
        for (const auto& [lire, euro] : pairs)
            if (const auto filled = lireFromEuro(m_TDBGrid1->cellValue(lire), m_TDBGrid1->cellValue(euro)))
                m_TDBGrid1->setCellValue(lire, *filled);
    });
    // A failed step does not cancel the row; the income euro cell is set to 0 and the row is
    // stored.
    if (!ruled) m_TDBGrid1->setCellValue(ColEntrataEuro, 0);
}

// A movement stored with a date of another month leaves the month shown, and the user is told where
// it went.
void frmPrimaNota::TDBGrid1_AfterUpdate() {
    // m_shownMonth is 0 until a month has been loaded, and m_writtenDate is invalid when
    // TDBGrid1_BeforeUpdate did not reach its date, so no warning is given then.
    if (m_shownMonth > 0 && m_writtenDate.isValid() && !inMonth(m_writtenDate, m_shownMonth, m_shownYear)) {
        // Months run 1 to 12 and the names list from 0, hence the minus one.
        const QString month = monthNames().value(m_writtenDate.month() - 1);
        platform::dialogs().message(QStringLiteral("Il movimento è stato registrato in %1 %2 e non compare "
                                                   "più tra i movimenti del mese mostrato.")
                                        .arg(month.toLower())
                                        .arg(m_writtenDate.year()),
                                    platform::appState().TitoloApplicazione, platform::Icon::Information);
        // The reload is queued so that it runs after this signal's handling returns, not inside
        // the grid's own update.
        QMetaObject::invokeMethod(
            this,
            [this] {
                diagnostics::Trap trap{QStringLiteral("frmPrimaNota.TDBGrid1_AfterUpdate")};
                trap.step([&] { m_TDBGrid1->refresh(); });
                showTotals();
            },
            Qt::QueuedConnection);
    }
    // Cleared so that a later update that sets no date cannot reuse this one.
    m_writtenDate = QDate();
    // The totals are redrawn at once, and again after the queued reload when the entry moved.
    showTotals();
}

// The data source's bar: first, previous, its caption, next, last.
QWidget* frmPrimaNota::navigationBar() {
    auto* bar = new QFrame(body());
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    const auto button = [&](const QString& text, const QString& tip, std::function<int()> row) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, row] { moveTo(row()); });
        layout->addWidget(b);
    };
    // With no current row the position -1 is taken as 0, so "previous" asks for -1, which moveTo
    // clamps to the first row.
    const auto current = [this] { return std::max(0, m_TDBGrid1->currentRowPosition()); };
    button(QStringLiteral("|<"), QStringLiteral("Primo movimento"), [] { return 0; });
    button(QStringLiteral("<"), QStringLiteral("Movimento precedente"), [current] { return current() - 1; });
    auto* caption = skin::captionLabel(QStringLiteral("Prima Nota"), bar);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption, 1);
    button(QStringLiteral(">"), QStringLiteral("Movimento successivo"), [current] { return current() + 1; });
    button(QStringLiteral(">|"), QStringLiteral("Ultimo movimento"),
           [this] { return m_TDBGrid1->recordCount() - 1; });
    bar->setObjectName(QStringLiteral("datPrimaNota"));
    return bar;
}

void frmPrimaNota::moveTo(int row) {
    const int last = m_TDBGrid1->recordCount() - 1;
    if (last < 0) return;
    // With 5 rows a request for row 7 goes to row 4; the current column is kept, or the first one
    // when there is none.
    m_TDBGrid1->setCurrentCell(std::clamp(row, 0, last), std::max(0, m_TDBGrid1->currentColumn()));
    m_TDBGrid1->view()->setFocus();
}

void frmPrimaNota::showTotals() {
    MonthTotals totals;
    // Without a month loaded, or when the step fails, the default MonthTotals are shown.
    if (m_shownMonth > 0) {
        diagnostics::Trap trap{QStringLiteral("frmPrimaNota.Totali")};
        trap.step([&] {
            const auto db = openMainDatabase();
            totals = monthTotals(*db, m_shownMonth, m_shownYear);
        });
    }
    m_lblTotaleEntrate->setText(QStringLiteral("Totale entrate del mese: € ") + totals.entrate.toString());
    m_lblTotaleUscite->setText(QStringLiteral("Totale uscite del mese: € ") + totals.uscite.toString());
    m_lblTotaleEntrate->adjustSize();
    m_lblTotaleUscite->adjustSize();
}

void frmPrimaNota::cmdStampa_Click() {
    int month = 0;
    int year = 0;
    if (!chosenMonth(month, year)) return;
    diagnostics::Trap trap{QStringLiteral("frmPrimaNota.cmdStampa_Click")};
    // The entry being typed is written first, so that the page shows it.
    trap.step([&] { m_TDBGrid1->commitRow(); });
    reports::ReportRequest& report = reports::Report();
    trap.step([&] {
        // Formulas left by the previous report run are cleared before this one is set up.
        report.PulisciFormule();
        report.setTemplatePath(platform::resourcePath(QStringLiteral("prinota.rpt")));
        report.setDestination(reports::Destination::Preview);
        // The page's heading names the month printed.
        report.setWindowTitle(
            QStringLiteral("Prima nota di %1 %2")
                .arg(QLocale(QLocale::Italian).standaloneMonthName(month), QString::number(year)));
    });
    trap.step([&] { report.setSelectionFormula(monthSelection(month, year)); });
    trap.step([&] { report.run(); });
}

void frmPrimaNota::cmdChiudi_Click() {
    ui::Screens::close(this);
}

void frmPrimaNota::closeEvent(QCloseEvent* event) {
    frame()->setMaximizeBtn(false);
    SkinnedScreen::closeEvent(event);
}

void frmPrimaNota::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first, so relayout works with the new size.
    SkinnedScreen::resizeEvent(event);
    relayout();
}

// The grid takes the window less a band at the top for the month and a band at the bottom for
// the totals and the buttons. Measures are the window's; the body lies inside the frame.
void frmPrimaNota::relayout() {
    using skin::twipsToPixels;
    // The body's offset inside the window, subtracted from the bottom band because its positions
    // are measured from the window.
    const QPoint origin = body()->pos();
    const int line = m_cboMese->sizeHint().height();
    int x = twipsToPixels(120);
    const int top = twipsToPixels(120);
    const auto place = [&](QWidget* w, int width) {
        // Each widget is centred vertically on the combo box's line; with a line of 24 and a label
        // 16 high the label sits at top + 4, and x moves on by the width plus a gap of 120 twips.
        w->setGeometry(x, top + (line - w->sizeHint().height()) / 2, width, w->sizeHint().height());
        x += width + twipsToPixels(120);
    };
    place(m_lblMese, m_lblMese->sizeHint().width());
    place(m_cboMese, m_cboMese->minimumWidth() + 20);
    place(m_lblAnno, m_lblAnno->sizeHint().width());
    place(m_cboAnno, m_cboAnno->minimumWidth() + 10);
    place(m_cmdAggiorna, m_cmdAggiorna->sizeHint().width() + 16);

    const int gridTop = top + line + twipsToPixels(120);
    // The grid keeps 100 twips on each side and leaves 2500 twips of the window's height for the
    // bands; both sizes stop at zero on a very small window.
    m_TDBGrid1->setGeometry(twipsToPixels(100), gridTop, std::max(0, body()->width() - twipsToPixels(200)),
                            std::max(0, height() - twipsToPixels(2500)));
    const int totalsTop = m_TDBGrid1->geometry().bottom() + twipsToPixels(90);
    m_lblTotaleEntrate->move(m_TDBGrid1->x(), totalsTop);
    // The second total starts the first one's width plus 600 twips to the right, and never less
    // than 320 pixels from the first.
    m_lblTotaleUscite->move(m_TDBGrid1->x() + std::max(m_lblTotaleEntrate->width() + twipsToPixels(600), 320),
                            totalsTop);

    // Both buttons sit 800 twips above the window's bottom edge, turned into body coordinates by
    // subtracting the origin.
    const int buttonsTop = height() - twipsToPixels(800) - origin.y();
    m_cmdChiudi->move(twipsToPixels(200) - origin.x(), buttonsTop);
    m_cmdStampa->move(width() - twipsToPixels(1500) - origin.x(), buttonsTop);
    const int barLeft = m_cmdChiudi->geometry().right() + twipsToPixels(300);
    // The bar fills the space between the two buttons with 300 twips on each side, its width
    // stopping at zero when the buttons come too close.
    m_datPrimaNota->setGeometry(barLeft, buttonsTop,
                                std::max(0, m_cmdStampa->x() - twipsToPixels(300) - barLeft),
                                m_cmdChiudi->height());
}

}  // namespace journal
