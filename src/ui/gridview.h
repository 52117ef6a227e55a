#pragma once

#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>

namespace ui {

class GridDelegate;
struct GridHooks;
class RecordsetModel;

// The table of a DataGrid: keys and mouse as the screens expect them. Typed characters pass the
// key filter before they start an editor; Enter moves to the next cell; Escape, Delete and the
// cell buttons are reported for the grid to act on; a press on another row first asks whether the
// row being edited may be left.
class GridView : public QTableView {
    Q_OBJECT
public:
    using LeaveRow = std::function<bool(int row)>;
    // Whether an editor's text may still reach the model (not while the grid's screen goes away).
    using MayCommit = std::function<bool()>;

    GridView(RecordsetModel& model, const GridHooks& hooks, LeaveRow leaveRow, MayCommit mayCommit,
             QWidget* parent = nullptr);

    // Puts the open editor's text into its cell; the editor stays open.
    void commitOpenEditor();
    // Closes the open editor without taking its text.
    void closeOpenEditor();
    // The next cell (or the previous one), across rows.
    void moveToNextCell(bool forward);

Q_SIGNALS:
    void deleteRequested();
    void cancelRequested();
    void buttonClicked(const QModelIndex& index);

protected:
    void commitData(QWidget* editor) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void runKey(QKeyEvent* event);
    bool onButton(const QModelIndex& index, const QPoint& position) const;

    RecordsetModel& m_model;
    const GridHooks& m_hooks;
    GridDelegate* m_delegate;
    LeaveRow m_leaveRow;
    MayCommit m_mayCommit;
    QPersistentModelIndex m_pressedButton;
};

}  // namespace ui
