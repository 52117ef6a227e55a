#pragma once

#include "data/editmode.h"
#include "ui/gridcolumn.h"
#include "ui/gridhooks.h"

#include <QVariant>
#include <QWidget>
#include <memory>
#include <typeinfo>
#include <vector>

class QLabel;
class QTableView;

namespace data {
class DataSource;
}

namespace ui {

class GridView;
class RecordsetModel;

// An editable grid bound to the records of a statement: the screens' line, article, code-table and
// journal grids. The grid opens its own record set (setDatabaseName, setRecordSource, refresh) and
// shows the declared columns, with an empty row at the bottom for a new record.
//
// Rows are written when the user leaves them: when the current cell moves to another row, when the
// focus goes from the grid to another control of the same window, when the grid is hidden (its
// screen closes), on refresh() and on commitRow(). Typing into the bottom row starts an addition
// (BeforeInsert); leaving a row nobody changed writes nothing. Before a write BeforeUpdate may
// cancel it: the row stays pending and the current cell stays on it. A write the database refuses
// goes to the error hook (the grid shows no message of its own) and the row stays pending with
// what the user typed. Escape drops the open cell's typing, and with no cell open the row's
// pending changes; Delete deletes the rows selected through their record selectors (BeforeDelete).
// Enter and Tab move to the next cell, F2 or typing edits a cell, F4 or a click on "..." reports
// a button column's button.
//
// cellValue()/setCellValue() without a row address the row being edited, or the current row when
// none is: inside BeforeUpdate that is the row about to be written, inside AfterColUpdate the row
// of the cell just changed. A screen fills other cells there; values set in code run no column
// events. Typed values stay text until the row is written ("12,5", or "-" while a minus is typed);
// they are then read in the column's format.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    // Closes an open cell editor without taking its text and calls no hook or signal any more. So
    // does a grid whose window is being destroyed: what it typed is dropped, its screen is not called.
    ~DataGrid() override;

    void setDatabaseName(const QString& path);
    void setConnect(const QString& connect);
    void setRecordSource(const QString& sql, const QVariantList& params = {});
    QString recordSource() const;
    // Writes the pending row, then runs the statement again and stands on the first row. Returns
    // false, re-reading nothing, when the pending row could not be written: a screen that loads the
    // rows of another document then drops the row (cancelRow) and refreshes again, so that the row
    // is not written later under the other document. A statement that cannot be opened throws
    // data::DbError and leaves the grid empty.
    bool refresh();

    // Without declared columns the grid shows every column of the statement.
    void setColumns(std::vector<GridColumn> columns);
    int columnCount() const;
    // The width that shows every visible column side by side: the columns at their widths (never
    // narrower than their headings), the row headings, the frame and a vertical scroll bar.
    int fullWidth() const;
    const GridColumn& column(int column) const;
    void setColumnHeading(int column, const QString& heading);
    void setColumnFormat(int column, const DisplayFormat& format);
    void setColumnVisible(int column, bool visible);
    void setColumnLocked(int column, bool locked);
    void setValueList(int column, ValueList list);
    void setAllowAddNew(bool allow);
    void setAllowDelete(bool allow);
    // A caption shown above the rows; none when empty.
    void setCaption(const QString& caption);

    void setKeyFilter(std::function<QChar(int column, QChar key)> filter);
    void setBeforeColUpdate(std::function<void(int column, const QVariant& oldValue, bool& cancel)> hook);
    void setBeforeInsert(std::function<void(bool& cancel)> hook);
    void setBeforeUpdate(std::function<void(bool& cancel)> hook);
    void setBeforeDelete(std::function<void(bool& cancel)> hook);
    void setErrorHandler(std::function<void(const data::DbError& error)> handler);
    void setWithRow(std::function<void(data::Database& database)> hook);

    // Records shown; the new row at the bottom is not one of them.
    int recordCount() const;
    // The row of the current cell (-1 when none); the new row is recordCount() or past it.
    int currentRowPosition() const;
    int currentColumn() const;
    // Moves the current cell (leaving the row as the user would); false when it did not move.
    bool setCurrentCell(int row, int column);
    void scrollToRow(int row);
    // Whether a row is pending: Editing a record, Adding a new one, or None.
    data::EditMode editMode() const;

    // A cell of the row being worked on: the one BeforeDelete asks about, the pending one, or the
    // current one.
    QVariant cellValue(int column) const;
    QVariant cellValue(int row, int column) const;
    // The text the cell's editor shows: typed text as typed, numbers with the decimal comma and no
    // grouping, dates dd/mm/yyyy, a value list's text.
    QString cellText(int column) const;
    QString cellText(int row, int column) const;
    bool setCellValue(int column, const QVariant& value);
    bool setCellValue(int row, int column, const QVariant& value);
    // Writes the pending row now (the open cell's text included); true when nothing is left pending.
    bool commitRow();
    void cancelRow();
    // Deletes the current row after BeforeDelete; on a pending addition, drops it.
    bool deleteCurrentRow();
    // Deletes the rows selected through their record selectors, the last first, each after
    // BeforeDelete; stops at the first one refused.
    void deleteSelectedRows();

    QTableView* view() const;

Q_SIGNALS:
    void afterColUpdate(int column);
    void afterInsert();
    void afterUpdate();
    void afterDelete();
    void headClick(int column);
    void buttonClicked(int column);
    void rowColChange(int previousRow, int previousColumn);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isDetached() const;
    void bindRecordset();
    bool leaveRow(int row);
    bool writePendingRow();
    int editRow() const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void layoutColumns();
    void updateColumn(int column, const std::function<void(GridColumn&)>& change);

    GridHooks m_hooks;
    std::unique_ptr<data::DataSource> m_source;
    RecordsetModel* m_model;
    GridView* m_view;
    QLabel* m_caption;
    bool m_allowDelete = true;
    bool m_writing = false;
    // The pending row was refused and the user has not touched it since: hiding the grid does not
    // ask the same question again.
    bool m_refusedUntouched = false;
    bool m_closing = false;
    const QWidget* m_window = nullptr;             // the window the grid was last shown in
    const std::type_info* m_windowType = nullptr;  // and its type then
};

}  // namespace ui
