/*
 * Presents read-only rows as a sortable table model. setRows replaces the rows inside a model
 * reset and applies again the last sort chosen through sort(), so a refreshed list keeps the order
 * the user picked. sort() records the column and order, reorders with a stable sort driven by
 * less(), and moves every persistent index (a view's selection or current row) to the row carrying
 * the same key. Keys are what tie a view's index to a record across reorders. shown() gives both
 * the text a cell displays and the text that text columns are compared by.
 */
#include "ui/resultlistmodel.h"

#include "data/textfold.h"

#include <QDate>
#include <algorithm>

namespace ui {

namespace {

// Dates and date-times show only their day, as day/month/year; any other value shows as QVariant's
// own text.
QString shown(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

// Nulls first, then by value: numbers and dates by their kind, text as the program compares it
// (case ignored, accented letters beside their letter), as the engine sorts it.
bool less(const QVariant& a, const QVariant& b) {
    // Two nulls compare equal (false both ways), and a null sorts before any value: null against 5
    // is less, 5 against null is not.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    // When either side is text, both are compared as the text they show, so 10 against "9"
    // compares "10" with "9".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return data::textfold::compare(shown(a), shown(b)) < 0;
    // Values QVariant cannot order count as not less, so the stable sort leaves them in the order
    // they came.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

}  // namespace

ResultListModel::ResultListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

void ResultListModel::setRowIcon(const QIcon& icon) {
    m_icon = icon;
    // Only column 0 carries the icon, so only that column is announced; with no rows,
    // index(rowCount() - 1, 0) would not be a valid index.
    if (!m_rows.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void ResultListModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // The sort runs inside the reset, so views never see the rows in their unsorted order.
    sortRows();
    endResetModel();
}

void ResultListModel::clear() {
    setRows({});
}

QString ResultListModel::key(int row) const {
    // A row out of range has an empty key.
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].key : QString();
}

QString ResultListModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) return {};
    const QVariantList& values = m_rows[size_t(row)].values;
    // A row with fewer values than there are headers shows its missing cells empty.
    return column < values.size() ? shown(values[column]) : QString();
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    // Indexes from another model, or with a parent, give no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return text(index.row(), index.column());
        case Qt::DecorationRole:
            return index.column() == 0 && !m_icon.isNull() ? QVariant(m_icon) : QVariant();
        case KeyRole:
            return key(index.row());
        default:
            return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_headers.size())
        return {};
    return m_headers[section];
}

void ResultListModel::sort(int column, Qt::SortOrder order) {
    // A column out of range, including -1, leaves the current sort and layout untouched.
    if (column < 0 || column >= columnCount()) return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Keys are taken before sorting, while each persistent index still points at its old row.
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> keys;
    for (const QModelIndex& i : before) keys.push_back(key(i.row()));
    m_sortColumn = column;
    m_sortOrder = order;
    sortRows();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Each index is matched by key, so the first row with that key takes it, and the index
        // keeps its column.
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [&](const Row& r) { return r.key == keys[size_t(i)]; });
        after << (found == m_rows.end() ? QModelIndex()
                                        : index(int(found - m_rows.begin()), before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultListModel::sortRows() {
    // -1 means no sort was asked for yet, so rows keep the order they were given.
    if (m_sortColumn < 0) return;
    const int column = m_sortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        // value() gives a null QVariant when a row lacks the column, so short rows come first in
        // ascending order.
        const QVariant va = a.values.value(column);
        const QVariant vb = b.values.value(column);
        // Descending swaps the arguments instead of reversing the result, so equal values still
        // keep their order.
        return ascending ? less(va, vb) : less(vb, va);
    });
}

}  // namespace ui
