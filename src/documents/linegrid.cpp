#include "documents/linegrid.h"

#include "common/generalfunc.h"
#include "common/money.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/typedinput.h"
#include "diagnostics/trap.h"
#include "documents/articlecode.h"
#include "documents/documentstore.h"
#include "documents/linecells.h"
#include "documents/linerules.h"
#include "documents/numbertext.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "ui/datagrid.h"
#include "ui/picklist.h"

namespace documents {

namespace {

// The line being edited, as the grid holds it.
class GridLine final : public LineCells {
public:
    GridLine(const DocumentKind& kind, ui::DataGrid& grid) : m_kind(kind), m_grid(grid) {}

    QVariant value(LineColumn column) const override {
        const int index = m_kind.columnIndex(column);
        return index < 0 ? QVariant() : m_grid.cellValue(index);
    }
    void setValue(LineColumn column, const QVariant& value) override {
        if (const int index = m_kind.columnIndex(column); index >= 0) m_grid.setCellValue(index, value);
    }

private:
    const DocumentKind& m_kind;
    ui::DataGrid& m_grid;
};

ui::GridColumn gridColumn(const GridColumn& c) {
    ui::GridColumn column(c.field, c.heading);
    switch (c.role) {
        case LineColumn::Number:
            column.locked = true;
            column.width = 105;
            break;
        case LineColumn::ArticleCode:
            column.width = 70;
            break;
        case LineColumn::Discount:
            column.format = ui::DisplayFormat::number(QStringLiteral("General Number"));
            column.width = 60;
            break;
        case LineColumn::Description:
            column.button = true;
            column.width = 285;
            column.maxLength = 255;
            break;
        case LineColumn::Quantity:
            column.format = ui::DisplayFormat::number(QStringLiteral("General Number"));
            column.width = 65;
            break;
        case LineColumn::Price:
            // The cents always, and every further decimal typed, up to the six a price may have.
            column.format = ui::DisplayFormat::number(QStringLiteral("#,##0.00####"));
            column.width = 80;
            break;
        case LineColumn::Amount:
        case LineColumn::Total:
            column.format = ui::DisplayFormat::number(QStringLiteral("#,##0.00"));
            column.locked = true;
            column.width = 85;
            break;
        case LineColumn::Vat:
            column.width = 150;
            break;
    }
    return column;
}

}  // namespace

LineGrid::LineGrid(const DocumentKind& kind, ui::DataGrid* grid, QObject* parent)
    : QObject(parent), m_kind(kind), m_grid(grid) {
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setCaption(kind.gridCaption);
    std::vector<ui::GridColumn> columns;
    for (const GridColumn& c : kind.columns) columns.push_back(gridColumn(c));
    m_grid->setColumns(std::move(columns));
    m_grid->setBeforeUpdate([this](bool& cancel) { beforeUpdate(cancel); });
    m_grid->setBeforeDelete([](bool& cancel) { cancel = !common::confirmRowDeletion(); });
    // A line and its document's totals are stored together: no crash can leave a stored header
    // with the figures of other lines.
    m_grid->setWithRow([this](data::Database& database) { storeTotals(database); });
    connect(m_grid, &ui::DataGrid::afterColUpdate, this, &LineGrid::afterColUpdate);
    connect(m_grid, &ui::DataGrid::buttonClicked, this, &LineGrid::buttonClicked);
    connect(m_grid, &ui::DataGrid::afterInsert, this, &LineGrid::linesChanged);
    connect(m_grid, &ui::DataGrid::afterUpdate, this, &LineGrid::linesChanged);
    connect(m_grid, &ui::DataGrid::afterDelete, this, &LineGrid::linesChanged);
    if (kind.gridKeys) m_grid->setKeyFilter([this](int column, QChar key) { return keyTyped(column, key); });
}

void LineGrid::Aggiornagrid(const QString& number) {
    // A document without a number yet (a new record before New has numbered it) has no lines.
    if (number.trimmed().isEmpty()) return;
    diagnostics::Trap trap{m_kind.routineLabel(routine::Aggiornagrid)};
    if (number != m_number && m_grid->editMode() != data::EditMode::None && !m_grid->commitRow()) {
        // Its document cannot take it now: it is not written under the other one either.
        m_grid->cancelRow();
        platform::dialogs().message(
            QStringLiteral("La riga in corso di inserimento nel documento %1 non è stata salvata.")
                .arg(m_number),
            platform::appState().TitoloApplicazione, platform::Icon::Warning);
    }
    trap.step([&] {
        m_grid->setRecordSource(m_kind.linesStatement(), {storedNumber(m_kind, number)});
        m_number = number;
    });
    trap.step([&] { m_grid->refresh(); });
}

void LineGrid::follow(const QString& number) {
    if (number.trimmed().isEmpty()) return;
    diagnostics::Trap trap{m_kind.routineLabel(routine::Aggiornagrid)};
    trap.step([&] {
        m_grid->setRecordSource(m_kind.linesStatement(), {storedNumber(m_kind, number)});
        m_number = number;
    });
    // With nothing typed yet the grid reads the number's lines; a line being typed stays as it is.
    if (m_grid->editMode() == data::EditMode::None) trap.step([&] { m_grid->refresh(); });
}

void LineGrid::setHeaderFirst(std::function<bool(const QString&)> storeHeader) {
    m_headerFirst = std::move(storeHeader);
}

bool LineGrid::headerStored(const QString& number) const {
    const auto database = openMainDatabase();
    return database
               ->scalar(QStringLiteral("select count(*) from [%1] where [%2] = ?")
                            .arg(m_kind.headerTable, m_kind.header.number),
                        {storedNumber(m_kind, number)})
               .toInt() > 0;
}

void LineGrid::loadVatList() {
    const auto database = openMainDatabase();
    const auto rates = database->openRecordset(m_kind.vatListStatement);
    ui::ValueList list =
        ui::ValueList::fromRecordset(*rates, QStringLiteral("IVA_Codice"), QStringLiteral("IVA_Descrizione"));
    // The code the settings name, while the list offers it; otherwise the kind's entry of the list.
    const QVariant chosen = settingsVatCode(*database);
    const int entry = chosen.isNull() ? -1 : list.indexOf(chosen);
    const int index = entry >= 0 ? entry : m_kind.defaultVatEntry;
    m_defaultVat = index < list.size() ? list.at(index).code : QVariant();
    m_grid->setValueList(m_kind.columnIndex(LineColumn::Vat), std::move(list));
}

void LineGrid::storeTotals(data::Database& database) const {
    // A new document not written yet has no header: its figures are stored when it is.
    DocumentStore(database).storeFigures(m_kind, m_number);
}

VatBreakdown LineGrid::breakdown() const {
    const int amount = m_kind.columnIndex(LineColumn::Amount);
    const int vat = m_kind.columnIndex(LineColumn::Vat);
    QVector<VatLine> lines;
    for (int row = 0; row < m_grid->recordCount(); ++row)
        lines.push_back(
            {m_grid->cellValue(row, vat), common::Money::fromStored(m_grid->cellValue(row, amount))});
    return VatBreakdown(lines, VatTable::read(*openMainDatabase()));
}

void LineGrid::beforeUpdate(bool& cancel) {
    // A line whose amount with VAT could not be worked out, or with a cell out of bounds, stays
    // with the user, unstored.
    diagnostics::Trap trap{m_kind.routineLabel(routine::TDBG1BeforeUpdate)};
    // No line without its header: a new document's header is stored first, or the line waits.
    bool headerReady = false;
    if (!trap.step([&] { headerReady = headerStored(m_number); })) {
        cancel = true;
        return;
    }
    if (!headerReady && !(m_headerFirst && m_headerFirst(m_number))) {
        cancel = true;
        return;
    }
    GridLine line(m_kind, *m_grid);
    bool storable = false;
    cancel = !trap.step([&] {
        completeFromArticleCode(m_kind, line);
        storable = prepareLine(line, storedNumber(m_kind, m_number), m_defaultVat);
    }) || !storable;
}

void LineGrid::afterColUpdate(int) {
    GridLine line(m_kind, *m_grid);
    m_kind.amountRule(line);
}

QChar LineGrid::keyTyped(int column, QChar key) {
    switch (m_kind.gridKeys(m_kind.columns.at(column).role, key)) {
        case GridKey::Pass:
            return key;
        case GridKey::Discard:
            break;
        case GridKey::StoreAndMoveOn:
            // After the key has been dropped, so that the cell editor has closed.
            QMetaObject::invokeMethod(
                this,
                [this, column] {
                    const int row = m_grid->currentRowPosition();
                    if (m_grid->commitRow()) m_grid->setCurrentCell(row + 1, column);
                },
                Qt::QueuedConnection);
            break;
    }
    return QChar();
}

void LineGrid::buttonClicked(int column) {
    // The VAT column offers its list instead.
    if (column == m_kind.columnIndex(LineColumn::Vat)) return;
    diagnostics::Trap trap{m_kind.routineLabel(routine::TDBG1ButtonClick)};
    ui::PickResult chosen;
    trap.step([&] { chosen = ui::pickList().choose(ui::articlePick()); });
    // Closing the list without a choice leaves the line as it was.
    if (common::ValoreNonNullo(chosen.QrySelected).toString().isEmpty()) return;
    trap.step([&] {
        GridLine line(m_kind, *m_grid);
        fillFromArticle(m_kind, line, common::ValoreNonNullo(chosen.QrySelected), chosen.QryText);
    });
}

}  // namespace documents
