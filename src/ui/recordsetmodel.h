#pragma once

#include "data/editmode.h"
#include "ui/gridcolumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <vector>

namespace data {
class Database;
class DbError;
class Recordset;
}  // namespace data

namespace ui {

struct GridHooks;

// The rows of an updatable record set as a table, one row per record in the set's order, plus an
// empty row at the bottom where the user starts a new record. Changes are kept per row until the
// row is written: the pending row holds the values the user typed (as typed: a cell may hold "-"
// or "abc" until the row is written) or a screen set. Only one row is pending at a time; changing
// another row writes the pending one first. Writing runs the grid's hooks: beforeUpdate may cancel,
// a database refusal goes to the error hook and the row stays pending with what the user typed.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(const GridHooks& hooks, QObject* parent = nullptr);

    // The set to show and the database it reads (neither owned; null shows nothing). Drops the
    // pending row.
    void setRecordset(data::Recordset* recordset, data::Database* database = nullptr);
    data::Recordset* recordset() const { return m_recordset; }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int column) const { return m_columns.at(std::size_t(column)); }
    void setColumn(int column, GridColumn value);
    void setAllowAddNew(bool allow);
    bool allowAddNew() const { return m_allowAddNew; }

    int recordCount() const { return m_recordCount; }
    // The empty row at the bottom; -1 when the set takes no additions.
    int newRow() const;
    int pendingRow() const { return m_pendingRow; }
    // The row whose deletion BeforeDelete is being asked about; -1 otherwise.
    int deletingRow() const { return m_deletingRow; }
    data::EditMode editMode() const;

    // The row's value: the pending one when the row holds it, otherwise the stored one.
    QVariant cellValue(int row, int column) const;
    // What the cell's editor shows: the typed text, the value in the locale without grouping, or a
    // value list's text.
    QString cellText(int row, int column) const;
    // A change the user made in a cell: beforeColUpdate may refuse it, afterColUpdate follows.
    bool editCell(int row, int column, const QVariant& value);
    // A change a screen makes in code, without the column events.
    bool setCellValue(int row, int column, const QVariant& value);
    // Writes the pending row; true when nothing is left pending.
    bool commitPendingRow();
    void cancelPendingRow();
    // Deletes a record (after beforeDelete); on the pending addition, drops it.
    bool deleteRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void afterColUpdate(int column);
    void afterInsert();
    void afterUpdate();
    void afterDelete();

private:
    bool isEditable(int row, int column) const;
    bool holds(int row, int column, const QVariant& value) const;
    bool beginRowEdit(int row);
    void store(int row, int column, const QVariant& value);
    void writePendingRow();
    // Runs a write of the set and the withRow hook in one transaction. When the hook or the commit
    // fails after the set has written, the set is read again: it must not show what was undone.
    void writeWithRow(const std::function<void()>& write);
    QVariant storable(int column, const QVariant& value) const;
    void reportError(const data::DbError& error);
    // The refusal in the user's words: the engine names table columns in English, the user reads
    // the grid's Italian headings.
    data::DbError forTheUser(const data::DbError& error) const;
    QString headingOf(const QString& column) const;
    void rowChanged(int row);

    const GridHooks& m_hooks;
    data::Recordset* m_recordset = nullptr;
    data::Database* m_database = nullptr;
    std::vector<GridColumn> m_columns;
    bool m_allowAddNew = true;
    int m_recordCount = 0;  // records shown, changed only between begin/end notifications
    int m_pendingRow = -1;
    int m_deletingRow = -1;
    int m_removedRow = -1;  // a record deleted from the set while the views still show it
    bool m_adding = false;
    QHash<int, QVariant> m_pending;  // column -> value of the pending row
};

}  // namespace ui
