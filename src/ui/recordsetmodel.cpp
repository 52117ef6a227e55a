/*
 * Shows a data::Recordset as a Qt table and buffers the edits of one row at a time. beginRowEdit
 * and store put the edits in m_pending for m_pendingRow. They reach the recordset only when
 * commitPendingRow writes them, inside a transaction with the withRow hook when one is set. The
 * rows are the records, then the addition while m_adding, then the empty new row when additions
 * are allowed. Each GridHooks handler is called at its step, and refused writes reach the error
 * hook with field names replaced by the grid's headings.
 */
#include "ui/recordsetmodel.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "ui/gridhooks.h"
#include "ui/uilog.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <optional>

namespace ui {

namespace {

// Marks of the record selectors: the new row at the bottom and the row with unwritten changes.
const QString kNewRowMark = QStringLiteral("*");
const QString kPendingRowMark = QStringLiteral("\u270E");

}  // namespace

RecordsetModel::RecordsetModel(const GridHooks& hooks, QObject* parent)
    : QAbstractTableModel(parent), m_hooks(hooks) {}

// A reset drops any pending row without writing it. The database is kept only together with a
// recordset.
void RecordsetModel::setRecordset(data::Recordset* recordset, data::Database* database) {
    beginResetModel();
    m_recordset = recordset;
    m_database = recordset ? database : nullptr;
    m_recordCount = recordset ? recordset->recordCount() : 0;
    m_pendingRow = -1;
    m_adding = false;
    m_pending.clear();
    endResetModel();
}

// A pending edit is dropped because its keys are column numbers in the old layout.
void RecordsetModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    m_pending.clear();
    m_pendingRow = -1;
    m_adding = false;
    endResetModel();
}

void RecordsetModel::setColumn(int column, GridColumn value) {
    m_columns.at(std::size_t(column)) = std::move(value);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // Repaints the whole column, because its format or value list may show the same values
    // differently.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void RecordsetModel::setAllowAddNew(bool allow) {
    if (allow == m_allowAddNew) return;
    // A pending addition is cancelled before additions are turned off, because its row and the new
    // row under it go away.
    if (m_adding) cancelPendingRow();
    beginResetModel();
    m_allowAddNew = allow;
    endResetModel();
}

// Example: with 10 records the new row is 10. While an addition is pending, row 10 holds the
// addition and the new row is 11. The result is -1 with no recordset, a read-only one, or
// additions off.
int RecordsetModel::newRow() const {
    if (!m_recordset || !m_recordset->isUpdatable() || !m_allowAddNew) return -1;
    return m_recordCount + (m_adding ? 1 : 0);
}

data::EditMode RecordsetModel::editMode() const {
    if (m_pendingRow < 0) return data::EditMode::None;
    return m_adding ? data::EditMode::Adding : data::EditMode::Editing;
}

QVariant RecordsetModel::cellValue(int row, int column) const {
    if (column < 0 || column >= columnCount()) return {};
    // Pending values take precedence over stored ones; for an addition, they are the only values.
    if (row == m_pendingRow) {
        const auto pending = m_pending.constFind(column);
        if (pending != m_pending.cend()) return *pending;
    }
    if (!m_recordset || row < 0 || row >= m_recordCount) return {};
    int position = row;
    // Used only during deleteRow's beginRemoveRows, when the recordset has already lost the record
    // but the views still count it. Example: deleting row 3, row 3 reads empty and row 5 reads
    // position 4.
    if (m_removedRow >= 0) {
        if (row == m_removedRow) return {};
        if (row > m_removedRow) --position;
    }
    try {
        return m_recordset->valueAt(position, m_columns[std::size_t(column)].name);
    } catch (const data::DbError& error) {
        // A row that cannot be read shows empty rather than taking the screen down while painting.
        qCWarning(lcUi) << "grid row" << row << "unreadable:" << error.number() << error.description();
        return {};
    }
}

QString RecordsetModel::cellText(int row, int column) const {
    const QVariant value = cellValue(row, column);
    const GridColumn& shape = m_columns.at(std::size_t(column));
    // Value-list entries show their text, strings are already edit text, and other values go
    // through the column's format.
    if (const int entry = shape.valueList.indexOf(value); entry >= 0) return shape.valueList.at(entry).text;
    if (value.typeId() == QMetaType::QString) return value.toString();
    return shape.format.editText(value);
}

bool RecordsetModel::isEditable(int row, int column) const {
    return m_recordset && m_recordset->isUpdatable() && column >= 0 && column < columnCount() &&
           !m_columns[std::size_t(column)].locked && row >= 0 && row < rowCount();
}

// Whether the cell already holds the value, so that confirming an untouched editor changes nothing.
bool RecordsetModel::holds(int row, int column, const QVariant& value) const {
    // A string in a column with no value list is compared with the cell's edit text, the same form
    // the editor started from.
    if (value.typeId() == QMetaType::QString && m_columns[std::size_t(column)].valueList.isEmpty())
        return value.toString() == cellText(row, column);
    return ValueList::sameCode(cellValue(row, column), value);
}

bool RecordsetModel::editCell(int row, int column, const QVariant& value) {
    if (!isEditable(row, column)) return false;
    if (holds(row, column, value)) return true;
    const QVariant oldValue = cellValue(row, column);
    // beginRowEdit may first have to write another pending row, and fails if that write or
    // beforeInsert is refused.
    if (!beginRowEdit(row)) return false;
    // The hook reads the new value in the cell, as the user sees it, and may still refuse it.
    const std::optional<QVariant> pendingBefore =
        m_pending.contains(column) ? std::optional<QVariant>(m_pending.value(column)) : std::nullopt;
    store(row, column, value);
    bool cancel = false;
    if (m_hooks.beforeColUpdate) m_hooks.beforeColUpdate(column, oldValue, cancel);
    // If the hook has written or cancelled the row, the edit is not reported as taken.
    if (m_pendingRow != row) return false;
    if (cancel) {
        if (pendingBefore) {
            store(row, column, *pendingBefore);
        } else {
            m_pending.remove(column);
            Q_EMIT dataChanged(index(row, column), index(row, column));
        }
        // If the cancelled value was the row's only edit, the row stops being pending, and an
        // addition turns back into the new row.
        if (m_pending.isEmpty()) cancelPendingRow();
        return false;
    }
    Q_EMIT afterColUpdate(column);
    return true;
}

// Unlike editCell, it ignores the column's locked flag and calls neither beforeColUpdate nor
// afterColUpdate.
bool RecordsetModel::setCellValue(int row, int column, const QVariant& value) {
    if (!m_recordset || !m_recordset->isUpdatable() || column < 0 || column >= columnCount() || row < 0 ||
        row >= rowCount())
        return false;
    if (holds(row, column, value)) return true;
    if (!beginRowEdit(row)) return false;
    store(row, column, value);
    return true;
}

bool RecordsetModel::beginRowEdit(int row) {
    if (m_pendingRow == row) return true;
    // Moving to another row writes the current one first; a refused write keeps the edit on the
    // old row.
    if (m_pendingRow >= 0 && !commitPendingRow()) return false;
    if (row == newRow()) {
        bool cancel = false;
        if (m_hooks.beforeInsert) m_hooks.beforeInsert(cancel);
        if (cancel) return false;
        // The addition takes the new row's place and a fresh new row appears under it.
        beginInsertRows({}, row + 1, row + 1);
        m_adding = true;
        m_pendingRow = row;
        endInsertRows();
    } else if (row >= 0 && row < m_recordCount) {
        m_pendingRow = row;
    } else {
        return false;
    }
    // Repaints the record selector so it shows the pending mark.
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    return true;
}

void RecordsetModel::store(int row, int column, const QVariant& value) {
    m_pending.insert(column, value);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
}

bool RecordsetModel::commitPendingRow() {
    if (m_pendingRow < 0) return true;
    // A row the user entered and left untouched is not worth a write.
    if (m_pending.isEmpty()) {
        cancelPendingRow();
        return true;
    }
    bool cancel = false;
    if (m_hooks.beforeUpdate) m_hooks.beforeUpdate(cancel);
    // On a cancel the row stays pending; the false result keeps the user on it.
    if (cancel) return false;
    // beforeUpdate may itself have written or cancelled the row, which leaves nothing more to do.
    if (m_pendingRow < 0) return true;
    // Saved first, because the fields are cleared once the write has succeeded.
    const int row = m_pendingRow;
    const bool adding = m_adding;
    try {
        writeWithRow([this] { writePendingRow(); });
    } catch (const data::DbError& error) {
        reportError(error);
        return false;
    }
    m_pending.clear();
    m_pendingRow = -1;
    m_adding = false;
    // The addition's row is now the last record's; the row count stays as it was.
    if (adding) ++m_recordCount;
    rowChanged(row);
    // afterInsert and afterUpdate are emitted only after the fields and the row count are settled.
    if (adding) {
        Q_EMIT afterInsert();
    } else {
        Q_EMIT afterUpdate();
    }
    return true;
}

void RecordsetModel::writePendingRow() {
    data::Recordset& recordset = *m_recordset;
    try {
        // An addition creates a new record; a change moves to the record at the same position and
        // edits it.
        if (m_adding) {
            recordset.addNew();
        } else {
            recordset.moveTo(m_pendingRow);
            recordset.edit();
        }
        for (auto cell = m_pending.cbegin(); cell != m_pending.cend(); ++cell)
            recordset.setValue(m_columns[std::size_t(cell.key())].name, storable(cell.key(), cell.value()));
        recordset.update();
    } catch (const data::DbError&) {
        // The grid keeps the typed values; the set's own copy of them is of no further use.
        recordset.cancelUpdate();
        throw;
    }
}

void RecordsetModel::writeWithRow(const std::function<void()>& write) {
    // With no hook or no database the write stands alone, outside any transaction.
    if (!m_hooks.withRow || !m_database) {
        write();
        return;
    }
    // Held in an optional so the catch can end the transaction with reset() before requery runs.
    std::optional<data::Database::Transaction> transaction(std::in_place, *m_database);
    // If write itself throws, the exception leaves before the try, so the set is not read again.
    write();
    try {
        m_hooks.withRow(*m_database);
        transaction->commit();
    } catch (const data::DbError&) {
        // Both writes are undone; the set reads the file again, and the grid keeps its rows as they
        // were shown (the pending one with what the user typed).
        transaction.reset();
        m_recordset->requery();
        throw;
    }
}

QVariant RecordsetModel::storable(int column, const QVariant& value) const {
    // Values that are not strings, such as value-list codes, are stored as they are.
    if (value.typeId() != QMetaType::QString) return value;
    return m_columns[std::size_t(column)].format.parse(value.toString());
}

void RecordsetModel::cancelPendingRow() {
    if (m_pendingRow < 0) return;
    const int row = m_pendingRow;
    // Example: an addition at row 10 with the new row at 11 removes row 11, so row 10 is the new
    // row again.
    if (m_adding) {
        // The addition becomes the new row again; the spare new row under it goes.
        beginRemoveRows({}, row + 1, row + 1);
        m_adding = false;
        m_pendingRow = -1;
        m_pending.clear();
        endRemoveRows();
    } else {
        m_pendingRow = -1;
        m_pending.clear();
    }
    rowChanged(row);
}

bool RecordsetModel::deleteRow(int row) {
    // An unwritten addition is just discarded, with no hook and no write.
    if (m_adding && row == m_pendingRow) {
        cancelPendingRow();
        return true;
    }
    if (!m_recordset || !m_recordset->isUpdatable() || row < 0 || row >= m_recordCount) return false;
    bool cancel = false;
    if (m_hooks.beforeDelete) {
        // m_deletingRow holds the row only while beforeDelete runs, and goes back to its old value
        // afterwards even if the hook throws.
        const QScopedValueRollback deleting(m_deletingRow, row);
        m_hooks.beforeDelete(cancel);
    }
    if (cancel) return false;
    try {
        writeWithRow([&] {
            m_recordset->moveTo(row);
            m_recordset->deleteCurrent();
        });
    } catch (const data::DbError& error) {
        reportError(error);
        return false;
    }
    // The set has lost the record already; the views learn it now.
    m_removedRow = row;
    // While beginRemoveRows runs, m_removedRow makes cellValue skip the lost record; it is cleared
    // before the row count drops.
    beginRemoveRows({}, row, row);
    m_removedRow = -1;
    --m_recordCount;
    // A pending edit on the deleted row is dropped, and a pending row below it moves up by one.
    if (m_pendingRow == row) {
        m_pendingRow = -1;
        m_pending.clear();
    } else if (m_pendingRow > row) {
        --m_pendingRow;
    }
    endRemoveRows();
    Q_EMIT afterDelete();
    return true;
}

QString RecordsetModel::headingOf(const QString& column) const {
    // A table column is named after its table, "pag_Codice": the heading is the rest, "Codice".
    const QString words = column.section(QLatin1Char('_'), 1).replace(QLatin1Char('_'), QLatin1Char(' '));
    // A grid column that matches by name or by heading supplies the heading the user sees.
    // Otherwise the result is the words, or the whole name.
    for (const GridColumn& shape : m_columns) {
        const QString heading = shape.heading.isEmpty() ? shape.name : shape.heading;
        if (shape.name.compare(column, Qt::CaseInsensitive) == 0 ||
            heading.compare(words, Qt::CaseInsensitive) == 0)
            return heading;
    }
    return words.isEmpty() ? column : words;
}

data::DbError RecordsetModel::forTheUser(const data::DbError& error) const {
    static const QRegularExpression notNull(
        QStringLiteral(R"(^Il campo (\w+) non può contenere un valore Null\.$)"));
    static const QRegularExpression conversion(QStringLiteral(R"(^(.* per il campo )(\S+)\.$)"));
    QString text;
    // Duplicate-key errors pass through unchanged.
    if (error.isDuplicateKey()) {
        return error;
    } else if (const auto m = notNull.match(error.description()); m.hasMatch()) {
        // Both recognised descriptions name a field; only that name is replaced by its heading,
        // and the kind and number are kept.
        text = QStringLiteral("Il campo %1 è obbligatorio.").arg(headingOf(m.captured(1)));
    } else if (const auto m = conversion.match(error.description());
               error.number() == data::DbError::ConversionError && m.hasMatch()) {
        text = m.captured(1) + headingOf(m.captured(2)) + QLatin1Char('.');
    } else {
        // The data layer's own description says what happened and what to do.
        return error;
    }
    return data::DbError(error.kind(), error.number(), text);
}

void RecordsetModel::reportError(const data::DbError& error) {
    if (m_hooks.error) {
        m_hooks.error(forTheUser(error));
    } else {
        qCWarning(lcUi) << "grid write refused:" << error.number() << error.description();
    }
}

void RecordsetModel::rowChanged(int row) {
    if (row >= rowCount()) return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_recordset) return 0;
    // Example: 10 records, an addition pending and additions allowed gives 10 + 1 + 1 = 12 rows.
    return m_recordCount + (m_adding ? 1 : 0) + (newRow() >= 0 ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const GridColumn& shape = m_columns[std::size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole: {
            const QVariant value = cellValue(index.row(), index.column());
            if (const int entry = shape.valueList.indexOf(value); entry >= 0)
                return shape.valueList.at(entry).text;
            if (value.typeId() == QMetaType::QString) return value;
            return shape.format.display(value);
        }
        case Qt::EditRole:
            // Value-list columns give the editor the code; the other columns give the edit text.
            if (!shape.valueList.isEmpty()) return cellValue(index.row(), index.column());
            return cellText(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            Qt::Alignment alignment = shape.alignment;
            if (!alignment) {
                // When no alignment is set, numbers without a value list align right and
                // everything else aligns left; all cells are centred vertically unless told
                // otherwise.
                alignment = shape.format.kind() == DisplayFormat::Kind::Number && shape.valueList.isEmpty()
                                ? Qt::AlignRight
                                : Qt::AlignLeft;
            }
            if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
            return int(alignment);
        }
        default:
            return {};
    }
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    return editCell(index.row(), index.column(), value);
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        const GridColumn& shape = m_columns[std::size_t(section)];
        return shape.heading.isEmpty() ? shape.name : shape.heading;
    }
    // The new row and the pending row never share an index, because an addition pushes the new row
    // down by one.
    if (section == newRow()) return kNewRowMark;
    if (section == m_pendingRow) return kPendingRowMark;
    return QString();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells are always enabled and selectable; they are editable only where isEditable allows.
    if (isEditable(index.row(), index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

}  // namespace ui
