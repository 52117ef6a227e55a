/*
 * Edits table Articoli in a grid. The constructor sets the columns and hooks the grid's key,
 * write, delete and error events. load fills the VAT value list and then the rows. Every row
 * passes checkArticleRow before it is written, and that check may also fill in the missing price.
 * A heading click reloads the rows in that column's order, Stampa prints the articoli.rpt report,
 * and relayout places the widgets on every resize.
 */
#include "tables/frmarticoli.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/reportrequest.h"
#include "skin/skinablebutton.h"
#include "skin/twips.h"
#include "tables/articlerules.h"
#include "tables/refusedrow.h"
#include "ui/datagrid.h"
#include "ui/screens.h"

#include <QHeaderView>
#include <QTableView>

namespace tables {

namespace {

std::vector<ui::GridColumn> articleColumns() {
    auto column = [](int index) { return ui::GridColumn(articleColumnName(index), articleHeading(index)); };
    // The code takes at most 5 characters and the description 255. The lire price shows thousands
    // separators and no decimals. The VAT column is left to the value list that load gives it.
    return {
        column(ColCodice).withWidth(80).withMaxLength(5),
        column(ColDescrizione).withWidth(330).withMaxLength(255),
        column(ColTariffaLire).withFormat(ui::DisplayFormat::number(QStringLiteral("#,##0"))).withWidth(110),
        column(ColTariffaEuro)
            .withFormat(ui::DisplayFormat::number(QStringLiteral("Standard")))
            .withWidth(110),
        column(ColAliquotaIva),
    };
}

}  // namespace

// Every widget is a child of body(), so the positions relayout gives them are in body coordinates.
frmArticoli::frmArticoli(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmArticoli"), QStringLiteral("Articoli"), true, parent),
      m_TDBGrid1(new ui::DataGrid(body())),
      m_cmdChiudi(new skin::SkinableButton(QStringLiteral("Chiudi"), body())),
      m_cmdStampa(new skin::SkinableButton(QStringLiteral("Stampa"), body())) {
    m_TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    m_cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    m_cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    for (auto* button : {m_cmdChiudi, m_cmdStampa})
        button->resize(skin::twipsToPixels(1215), button->sizeHint().height());

    m_TDBGrid1->setColumns(articleColumns());
    QTableView* view = m_TDBGrid1->view();
    view->verticalHeader()->setVisible(true);
    view->horizontalHeader()->setSectionsMovable(false);
    view->horizontalHeader()->setStretchLastSection(true);
    // Two lines of text plus a margin, so each heading has room for two lines.
    view->horizontalHeader()->setMinimumHeight(view->fontMetrics().lineSpacing() * 2 + 8);
    m_TDBGrid1->setKeyFilter(&filterArticleKey);
    // Setting cancel in this hook stops the row from being written.
    m_TDBGrid1->setBeforeUpdate([this](bool& cancel) { tdbg_BeforeUpdate(cancel); });
    // Lines keep their own description and price, so any article may go once the user confirms.
    m_TDBGrid1->setBeforeDelete([](bool& cancel) { cancel = !common::confirmRowDeletion(); });
    m_TDBGrid1->setErrorHandler(&reportRefusedRow);
    connect(m_TDBGrid1, &ui::DataGrid::headClick, this, &frmArticoli::TDBG1_HeadClick);
    connect(m_cmdChiudi, &skin::SkinableButton::Click, this, &frmArticoli::cmdChiudi_Click);
    connect(m_cmdStampa, &skin::SkinableButton::Click, this, &frmArticoli::cmdStampa_Click);
    resize(900, 520);
}

void frmArticoli::load() {
    diagnostics::Trap trap{QStringLiteral("frmArticoli.Load")};
    trap.step([&] {
        const auto db = data::openMainDatabase();
        const auto codes = db->openRecordset(QStringLiteral("select * from IVA"));
        // The value list pairs each IVA_Codice with its IVA_Descrizione, and it is set before the
        // rows are loaded.
        m_TDBGrid1->setValueList(ColAliquotaIva,
                                 ui::ValueList::fromRecordset(*codes, QStringLiteral("IVA_Codice"),
                                                              QStringLiteral("IVA_Descrizione")));
    });
    trap.step([&] {
        m_TDBGrid1->setRecordSource(QStringLiteral("Select * from Articoli"));
        m_TDBGrid1->refresh();
    });
}

void frmArticoli::tdbg_BeforeUpdate(bool& cancel) {
    diagnostics::Trap trap{QStringLiteral("frmArticoli.tdbg_BeforeUpdate")};
    ArticleRow row;
    trap.step([&] {
        // The five cells are read in column order into the ArticleRow.
        row = {m_TDBGrid1->cellValue(ColCodice), m_TDBGrid1->cellValue(ColDescrizione),
               m_TDBGrid1->cellValue(ColTariffaLire), m_TDBGrid1->cellValue(ColTariffaEuro),
               m_TDBGrid1->cellValue(ColAliquotaIva)};
    });
    const ArticleRowCheck check = checkArticleRow(row);
    if (!check.accepted()) {
        platform::dialogs().message(check.warning, platform::appState().TitoloApplicazione,
                                    platform::Icon::Warning);
        // On a refusal, neither price is filled in.
        cancel = true;
        return;
    }
    // Only the price that was missing is filled; the typed ones stay as the user wrote them.
    trap.step([&] {
        if (check.filled == ArticleRowCheck::Filled::Lire)
            m_TDBGrid1->setCellValue(ColTariffaLire, check.tariffaLire);
        if (check.filled == ArticleRowCheck::Filled::Euro)
            m_TDBGrid1->setCellValue(ColTariffaEuro, check.tariffaEuro);
    });
}

void frmArticoli::TDBG1_HeadClick(int column) {
    const QString statement = articleSortStatement(column);
    // A click on a column that articleSortStatement gives no order for leaves the grid as it is.
    if (statement.isEmpty()) return;
    diagnostics::Trap trap{QStringLiteral("frmArticoli.TDBG1_Headclick")};
    trap.step([&] {
        m_TDBGrid1->setRecordSource(statement);
        m_TDBGrid1->refresh();
    });
}

void frmArticoli::cmdStampa_Click() {
    diagnostics::Trap trap{QStringLiteral("frmArticoli.cmdStampa_Click")};
    trap.step([&] {
        reports::ReportRequest& report = reports::Report();
        report.PulisciFormule();
        report.setTemplatePath(platform::resourcePath(QStringLiteral("articoli.rpt")));
        report.setWindowTitle(QStringLiteral("Articoli"));
        // The template is found among the program's resources, and the report logs on with the
        // application's connection string.
        report.setLogon(platform::appState().connectString());
        report.run();
    });
}

void frmArticoli::cmdChiudi_Click() {
    ui::Screens::close(this);
}

void frmArticoli::resizeEvent(QResizeEvent* event) {
    // The base class handles its own frame first; the grid and buttons are then placed from the
    // new size.
    SkinnedScreen::resizeEvent(event);
    relayout();
}

// The grid takes the window less a band for the buttons, which keep to the bottom corners. The
// measures are the window's; the body lies inside the frame, hence the shift by its origin.
void frmArticoli::relayout() {
    using skin::twipsToPixels;
    const QPoint origin = body()->pos();
    const int margin = twipsToPixels(60);
    // At 15 twips a pixel (96 dots per inch), the margin is 4 pixels and a 520-pixel-high window
    // leaves a 420-pixel grid. Both sizes are clamped at 0 for tiny windows.
    m_TDBGrid1->setGeometry(margin, margin, std::max(0, body()->width() - 2 * margin),
                            std::max(0, height() - twipsToPixels(1500)));
    // The buttons sit 600 twips above the window's bottom edge. Chiudi starts 200 twips from the
    // left edge and Stampa 1500 twips from the right, which leaves 285 twips beside its 1215-twip
    // width.
    const int buttonsTop = height() - twipsToPixels(600) - origin.y();
    m_cmdChiudi->move(twipsToPixels(200) - origin.x(), buttonsTop);
    m_cmdStampa->move(width() - twipsToPixels(1500) - origin.x(), buttonsTop);
}

}  // namespace tables
