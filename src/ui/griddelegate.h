#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace ui {

struct GridHooks;
class RecordsetModel;

// Draws and edits the cells of a DataGrid: a line editor (with the column's length limit and the
// grid's key filter) or, for a column with a value list, a drop-down list of its texts; the "..."
// button of button columns. Enter and Tab confirm the cell and ask for the next one, without
// opening its editor; the move is the grid's, so that leaving a row can be refused.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(const RecordsetModel& model, const GridHooks& hooks, QObject* parent = nullptr);

    // Where a button column's "..." button lies within a cell.
    static QRect buttonRect(const QRect& cell);
    // The editor open now, if any.
    QWidget* openEditor() const { return m_editor; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

Q_SIGNALS:
    // The user confirmed a cell with Enter or Tab (forward) or Shift+Tab.
    void moveRequested(bool forward);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool hasButton(const QModelIndex& index) const;

    const RecordsetModel& m_model;
    const GridHooks& m_hooks;
    mutable QPointer<QWidget> m_editor;
    mutable int m_editorColumn = -1;
    bool m_forwarding = false;
};

}  // namespace ui
