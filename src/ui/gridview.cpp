/*
 * Handles keys and mouse presses in the grid's table over a RecordsetModel. In keyPressEvent, a
 * typed character first goes through the hooks' key filter. runKey then handles Enter, Escape,
 * Delete and F4 itself and passes every other key to QTableView. A press on another row, whether
 * on a cell or on a record selector, first asks leaveRow. A press on a cell button is held in
 * m_pressedButton until the mouse is released. Editor commits pass only while mayCommit allows
 * them.
 */
#include "ui/gridview.h"

#include "ui/griddelegate.h"
#include "ui/gridhooks.h"
#include "ui/gridselectionmodel.h"
#include "ui/recordsetmodel.h"
#include "ui/typedkey.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace ui {

GridView::GridView(RecordsetModel& model, const GridHooks& hooks, LeaveRow leaveRow, MayCommit mayCommit,
                   QWidget* parent)
    : QTableView(parent),
      m_model(model),
      m_hooks(hooks),
      m_delegate(new GridDelegate(model, hooks, this)),
      m_leaveRow(std::move(leaveRow)),
      m_mayCommit(std::move(mayCommit)) {
    setItemDelegate(m_delegate);
    setModel(&model);
    // setModel has created a standard selection model. It is replaced by one that asks leaveRow
    // before the row changes, and the old one is deleted here because setSelectionModel does not
    // delete it.
    QItemSelectionModel* standard = selectionModel();
    setSelectionModel(new GridSelectionModel(&model, m_leaveRow, this));
    delete standard;
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key starts an editor, so a character that passes the key filter goes on to become the
    // editor's first text.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsMovable(false);
    // Lets eventFilter see presses on the record selectors before the header selects a row.
    verticalHeader()->viewport()->installEventFilter(this);
    connect(m_delegate, &GridDelegate::moveRequested, this, &GridView::moveToNextCell);
}

void GridView::commitData(QWidget* editor) {
    // While mayCommit answers false, the editor's text is dropped and the model keeps its value.
    if (m_mayCommit()) QTableView::commitData(editor);
}

void GridView::commitOpenEditor() {
    if (QWidget* editor = m_delegate->openEditor()) commitData(editor);
}

void GridView::closeOpenEditor() {
    if (QWidget* editor = m_delegate->openEditor()) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridView::moveToNextCell(bool forward) {
    // MoveNext wraps to the first cell of the next row, so Enter in the last column changes row,
    // and the selection model asks leaveRow about that change.
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    // Past the last cell the cursor gives an invalid index, and the current cell stays where it
    // is.
    if (next.isValid()) setCurrentIndex(next);
}

bool GridView::onButton(const QModelIndex& index, const QPoint& position) const {
    return index.isValid() && m_model.column(index.column()).button &&
           GridDelegate::buttonRect(visualRect(index)).contains(position);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const QChar typed = typedKey(*event);
    // Keys that type no character, Tab, a grid with no filter, or no current cell all skip the
    // filter.
    if (typed.isNull() || typed == u'\t' || !m_hooks.keyFilter || !currentIndex().isValid()) {
        runKey(event);
        return;
    }
    const QChar key = m_hooks.keyFilter(currentIndex().column(), typed);
    // A null answer swallows the key, so no editor opens and nothing is typed.
    if (key.isNull()) {
        event->accept();
        return;
    }
    if (key == typed) {
        runKey(event);
        return;
    }
    // A different character runs as a new key event carrying it. Its acceptance is copied back so
    // the original event reports the same outcome.
    QKeyEvent replaced = replacedKey(*event, key);
    runKey(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void GridView::runKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            moveToNextCell(true);
            event->accept();
            return;
        case Qt::Key_Escape:
            Q_EMIT cancelRequested();
            event->accept();
            return;
        case Qt::Key_Delete:
            // While an editor is open, Delete erases text inside it; otherwise it asks the grid to
            // delete rows.
            if (state() != EditingState) {
                Q_EMIT deleteRequested();
                event->accept();
                return;
            }
            break;
        case Qt::Key_F4:
            // F4 on a column with a button acts as a click on that button.
            if (currentIndex().isValid() && m_model.column(currentIndex().column()).button) {
                Q_EMIT buttonClicked(currentIndex());
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // A press on another row is swallowed when the row being edited cannot be left.
    if (index.isValid() && index.row() != currentIndex().row() && !m_leaveRow(index.row())) {
        event->accept();
        return;
    }
    if (onButton(index, position)) {
        setCurrentIndex(index);
        // The selection model may still refuse the move; in that case the press does nothing more.
        if (currentIndex() != index) return;
        // The pick that follows fills this row: what is being typed here goes in first.
        commitOpenEditor();
        closeOpenEditor();
        // Held until release; the click is reported only if the release ends on this same button.
        m_pressedButton = index;
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressedButton.isValid()) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    // Clears the held press whatever the release turns out to be.
    const QModelIndex pressed = std::exchange(m_pressedButton, QPersistentModelIndex());
    const QPoint position = event->position().toPoint();
    if (indexAt(position) == pressed && onButton(pressed, position)) Q_EMIT buttonClicked(pressed);
    event->accept();
}

// A press on a record selector selects another row: the row being edited is left first.
bool GridView::eventFilter(QObject* object, QEvent* event) {
    if (object == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const int row =
            verticalHeader()->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Returning true consumes the press, so the header never selects a row the user may not
        // enter.
        if (row >= 0 && row != currentIndex().row() && !m_leaveRow(row)) return true;
    }
    return QTableView::eventFilter(object, event);
}

}  // namespace ui
