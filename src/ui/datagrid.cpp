/*
 * Wraps a GridView over a RecordsetModel that is fed by a DataSource the grid owns, with an
 * optional centred caption above the view. The model reads the source's record set, writes rows
 * itself and calls the screen's hooks kept in m_hooks; the hook setters only store them. The view
 * asks leaveRow before moving off a row, and asks whether the grid is still attached. A pending
 * row is written on refresh, on commitRow, when the focus leaves for another widget of the same
 * window, and on hiding. m_window and its type let the grid notice its window being destroyed.
 */
#include "ui/datagrid.h"

#include "data/datasource.h"
#include "data/recordset.h"
#include "ui/gridview.h"
#include "ui/recordsetmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

// The view gets two callbacks. leaveRow decides whether it may move off a row, and the second
// tells it whether the grid is still attached to a live window.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      m_source(std::make_unique<data::DataSource>()),
      m_model(new RecordsetModel(m_hooks, this)),
      m_view(new GridView(
          *m_model, m_hooks, [this](int row) { return leaveRow(row); }, [this] { return !isDetached(); },
          this)),
      m_caption(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->hide();
    layout->addWidget(m_caption);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // The grid writes its rows itself: before it reads again or closes, its pending row has been
    // written (or the step stopped), so what its source still holds is nothing to keep.
    m_source->setLeaveGuard([] { return data::DataSource::LeaveAnswer::Discard; });

    connect(m_model, &RecordsetModel::afterColUpdate, this, &DataGrid::afterColUpdate);
    // Any cell change clears the mark of a refused, untouched row, so hiding the grid tries to
    // write that row again.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_refusedUntouched = false; });
    connect(m_model, &RecordsetModel::afterInsert, this, &DataGrid::afterInsert);
    connect(m_model, &RecordsetModel::afterUpdate, this, &DataGrid::afterUpdate);
    connect(m_model, &RecordsetModel::afterDelete, this, &DataGrid::afterDelete);
    // A reset may bring new columns, so visibility and widths are applied again.
    connect(m_model, &RecordsetModel::modelReset, this, &DataGrid::layoutColumns);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headClick);
    connect(m_view, &GridView::buttonClicked, this,
            [this](const QModelIndex& index) { Q_EMIT buttonClicked(index.column()); });
    connect(m_view, &GridView::cancelRequested, this, &DataGrid::cancelRow);
    connect(m_view, &GridView::deleteRequested, this, &DataGrid::deleteSelectedRows);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                // rowColChange carries the cell being left, not the one reached.
                Q_EMIT rowColChange(previous.row(), previous.column());
            });
    // Watching every focus change in the application lets the grid write its pending row when the
    // focus leaves it.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
}

DataGrid::~DataGrid() {
    // The screen around the grid may be half destroyed: nothing may reach it from here on.
    m_closing = true;
    disconnect(qApp, nullptr, this, nullptr);
    blockSignals(true);
    // With the hooks cleared, nothing the view or model does while closing can call into the
    // screen.
    m_hooks = {};
    m_view->closeOpenEditor();
    // The view and the model refer to the hooks and to the record set, which go with this object.
    delete m_view;
    delete m_model;
}

void DataGrid::setDatabaseName(const QString& path) {
    m_source->setDatabaseName(path);
}

void DataGrid::setConnect(const QString& connect) {
    m_source->setConnect(connect);
}

void DataGrid::setRecordSource(const QString& sql, const QVariantList& params) {
    m_source->setRecordSource(sql, params);
}

QString DataGrid::recordSource() const {
    return m_source->recordSource();
}

// Returns false, keeping the old rows, when the pending row cannot be written. Otherwise it
// reloads and moves to row 0 in the first visible column.
bool DataGrid::refresh() {
    m_view->commitOpenEditor();
    if (!writePendingRow()) return false;
    m_view->closeOpenEditor();
    m_model->setRecordset(nullptr);
    {
        // Whatever the statement does, the model never keeps a set the source has let go.
        const auto rebind = qScopeGuard([this] { bindRecordset(); });
        // If refresh throws, the guard still rebinds the model before the exception leaves this
        // block.
        m_source->refresh();
    }
    const QHeaderView* header = m_view->horizontalHeader();
    // The header's visual order decides the first column, so with column 0 hidden or moved the
    // cursor lands on the leftmost column shown.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column)) {
            setCurrentCell(0, column);
            break;
        }
    }
    return true;
}

void DataGrid::bindRecordset() {
    data::Recordset* recordset = m_source->recordset();
    // Columns named after the set's own columns are made only when none exist, so columns that a
    // screen set up survive a refresh.
    if (recordset && m_model->columns().empty()) {
        std::vector<GridColumn> columns;
        for (const QString& name : recordset->columnNames()) columns.emplace_back(name);
        m_model->setColumns(std::move(columns));
    }
    m_model->setRecordset(recordset, m_source->database());
}

void DataGrid::setColumns(std::vector<GridColumn> columns) {
    m_view->closeOpenEditor();
    m_model->setColumns(std::move(columns));
}

int DataGrid::columnCount() const {
    return m_model->columnCount();
}

// Adds up each visible column at the larger of its set width and its heading's size. Then it adds
// the row headings, both sides of the frame and one scroll bar's extent.
int DataGrid::fullWidth() const {
    const QHeaderView* header = m_view->horizontalHeader();
    int width = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const GridColumn& shape = m_model->column(column);
        if (shape.visible) width += std::max(shape.width, header->sectionSizeHint(column));
    }
    const QHeaderView* rows = m_view->verticalHeader();
    // Row headings widen with the number of rows: room for four digits.
    if (!rows->isHidden())
        width += std::max(rows->sizeHint().width(),
                          rows->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 24);
    width += 2 * m_view->frameWidth();
    width += m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    return width;
}

const GridColumn& DataGrid::column(int column) const {
    return m_model->column(column);
}

// Copies the column's shape, changes it and sets it back, then lays out every column again, so
// each setter below takes effect at once.
void DataGrid::updateColumn(int column, const std::function<void(GridColumn&)>& change) {
    GridColumn shape = m_model->column(column);
    change(shape);
    m_model->setColumn(column, std::move(shape));
    layoutColumns();
}

void DataGrid::setColumnHeading(int column, const QString& heading) {
    updateColumn(column, [&](GridColumn& shape) { shape.heading = heading; });
}

void DataGrid::setColumnFormat(int column, const DisplayFormat& format) {
    updateColumn(column, [&](GridColumn& shape) { shape.format = format; });
}

void DataGrid::setColumnVisible(int column, bool visible) {
    updateColumn(column, [&](GridColumn& shape) { shape.visible = visible; });
}

void DataGrid::setColumnLocked(int column, bool locked) {
    updateColumn(column, [&](GridColumn& shape) { shape.locked = locked; });
}

void DataGrid::setValueList(int column, ValueList list) {
    updateColumn(column, [&](GridColumn& shape) { shape.valueList = std::move(list); });
}

void DataGrid::setAllowAddNew(bool allow) {
    m_view->closeOpenEditor();
    m_model->setAllowAddNew(allow);
}

void DataGrid::setAllowDelete(bool allow) {
    m_allowDelete = allow;
}

void DataGrid::setCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

void DataGrid::setKeyFilter(std::function<QChar(int, QChar)> filter) {
    m_hooks.keyFilter = std::move(filter);
}

void DataGrid::setBeforeColUpdate(std::function<void(int, const QVariant&, bool&)> hook) {
    m_hooks.beforeColUpdate = std::move(hook);
}

void DataGrid::setBeforeInsert(std::function<void(bool&)> hook) {
    m_hooks.beforeInsert = std::move(hook);
}

void DataGrid::setBeforeUpdate(std::function<void(bool&)> hook) {
    m_hooks.beforeUpdate = std::move(hook);
}

void DataGrid::setBeforeDelete(std::function<void(bool&)> hook) {
    m_hooks.beforeDelete = std::move(hook);
}

void DataGrid::setErrorHandler(std::function<void(const data::DbError&)> handler) {
    m_hooks.error = std::move(handler);
}

void DataGrid::setWithRow(std::function<void(data::Database&)> hook) {
    m_hooks.withRow = std::move(hook);
}

int DataGrid::recordCount() const {
    return m_model->recordCount();
}

int DataGrid::currentRowPosition() const {
    return m_view->currentIndex().row();
}

int DataGrid::currentColumn() const {
    return m_view->currentIndex().column();
}

// Returns false for a cell outside the model, and also when the view did not end up on the target
// cell.
bool DataGrid::setCurrentCell(int row, int column) {
    const QModelIndex target = m_model->index(row, column);
    if (!target.isValid()) return false;
    m_view->setCurrentIndex(target);
    return m_view->currentIndex() == target;
}

void DataGrid::scrollToRow(int row) {
    // Keeps the current column, or uses column 0 when there is no current cell (-1).
    const QModelIndex target = m_model->index(row, std::max(0, currentColumn()));
    if (target.isValid()) m_view->scrollTo(target);
}

data::EditMode DataGrid::editMode() const {
    return m_model->editMode();
}

// This is the row that the cellValue, cellText and setCellValue overloads without a row act on. It
// is the row being deleted while a deletion runs, otherwise the pending row, otherwise the current
// row.
int DataGrid::editRow() const {
    if (const int deleting = m_model->deletingRow(); deleting >= 0) return deleting;
    const int pending = m_model->pendingRow();
    return pending >= 0 ? pending : currentRowPosition();
}

QVariant DataGrid::cellValue(int column) const {
    return m_model->cellValue(editRow(), column);
}

QVariant DataGrid::cellValue(int row, int column) const {
    return m_model->cellValue(row, column);
}

QString DataGrid::cellText(int column) const {
    return cellText(editRow(), column);
}

QString DataGrid::cellText(int row, int column) const {
    if (column < 0 || column >= m_model->columnCount()) return {};
    return m_model->cellText(row, column);
}

bool DataGrid::setCellValue(int column, const QVariant& value) {
    return m_model->setCellValue(editRow(), column, value);
}

bool DataGrid::setCellValue(int row, int column, const QVariant& value) {
    return m_model->setCellValue(row, column, value);
}

// The open editor is committed first, so the value being typed is part of the row that is written.
bool DataGrid::commitRow() {
    m_view->commitOpenEditor();
    return writePendingRow();
}

void DataGrid::cancelRow() {
    m_view->closeOpenEditor();
    m_model->cancelPendingRow();
}

bool DataGrid::deleteCurrentRow() {
    const int row = currentRowPosition();
    if (row < 0) return false;
    m_view->closeOpenEditor();
    return m_model->deleteRow(row);
}

QTableView* DataGrid::view() const {
    return m_view;
}

// The view calls this before it moves to another row. Having no pending row, or staying on it,
// needs no write. Otherwise the move is allowed only if the write succeeds. A detached grid lets
// the view move without writing.
bool DataGrid::leaveRow(int row) {
    if (isDetached()) return true;
    m_view->commitOpenEditor();
    const int pending = m_model->pendingRow();
    if (pending < 0 || pending == row) return true;
    return writePendingRow();
}

bool DataGrid::writePendingRow() {
    // A hook's message box moves the focus: that must not start a second write of the same row.
    if (m_writing || isDetached()) return false;
    const QScopedValueRollback writing(m_writing, true);
    const bool written = m_model->commitPendingRow();
    // A refused row stays pending. Marking it untouched keeps hideEvent from writing it again and
    // repeating the same refusal, until one of its cells changes.
    m_refusedUntouched = !written && m_model->pendingRow() >= 0;
    return written;
}

void DataGrid::onFocusChanged(QWidget* old, QWidget* now) {
    // A grid being hidden has tried its write already; the focus leaving it is no second reason.
    if (isDetached() || !isVisible() || !old || !now || !isAncestorOf(old) || isAncestorOf(now)) return;
    // Dialogs and drop-down lists open their own windows: the user is still on the row.
    if (now->window() != window()) return;
    // This point is reached only when the focus moves from inside the grid to another widget of
    // the same window.
    writePendingRow();
}

void DataGrid::deleteSelectedRows() {
    if (!m_allowDelete) return;
    QList<int> rows;
    for (const QModelIndex& selected : m_view->selectionModel()->selectedRows()) rows << selected.row();
    // Deleting from the highest row down keeps the row numbers still to be deleted valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    m_view->closeOpenEditor();
    for (const int row : rows) {
        // The blank new-row line past the records has nothing to delete unless it is the pending
        // row. The first refused deletion stops the rest.
        const bool emptyRow = row >= m_model->recordCount() && row != m_model->pendingRow();
        if (!emptyRow && !m_model->deleteRow(row)) return;
    }
}

void DataGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window and its dynamic type are recorded each time the grid is shown; isDetached
    // compares against them.
    m_window = window();
    m_windowType = &typeid(*m_window);
}

void DataGrid::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isDetached()) return;
    m_view->commitOpenEditor();
    // Hiding writes the pending row, except a row that was refused and has not changed since.
    if (!m_refusedUntouched) writePendingRow();
}

// A window being destroyed hides itself and moves the focus after its own destructor has run,
// when its dynamic type has already become QWidget's. The screen behind it must not be called
// from then on.
bool DataGrid::isDetached() const {
    if (m_closing) return true;
    const QWidget* top = window();
    // The grid is detached when its top window is still the one recorded at show time but its type
    // has changed since. A grid moved into another window does not count as detached.
    return top == m_window && typeid(*top) != *m_windowType;
}

void DataGrid::layoutColumns() {
    const QHeaderView* header = m_view->horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const GridColumn& shape = m_model->column(column);
        m_view->setColumnHidden(column, !shape.visible);
        // A width of 0 or less keeps the view's current width, which is then only widened to fit
        // the heading.
        if (shape.width > 0) m_view->setColumnWidth(column, shape.width);
        // The current column's heading is drawn bold: a column is never narrower than that heading.
        m_view->setColumnWidth(column,
                               std::max(m_view->columnWidth(column), header->sectionSizeHint(column)));
    }
}

}  // namespace ui
