/*
 * Paints and edits the cells of a grid, reading the column shapes from a RecordsetModel and the
 * grid's hooks, both held by reference. createEditor builds either a combo of a value list's texts
 * or a line editor, and remembers the editor and its column. setEditorData and setModelData
 * translate between the stored code and the combo's position. Key presses on the editor pass
 * through eventFilter, which applies the key filter and turns Enter and Tab into a commit, a close
 * and moveRequested.
 */
#include "ui/griddelegate.h"

#include "ui/gridhooks.h"
#include "ui/keyfiltervalidator.h"
#include "ui/recordsetmodel.h"
#include "ui/typedkey.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionButton>

namespace ui {

namespace {

constexpr int kButtonWidth = 18;
// As many entries as the drop-down list shows before it scrolls.
constexpr int kVisibleEntries = 10;

}  // namespace

GridDelegate::GridDelegate(const RecordsetModel& model, const GridHooks& hooks, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_hooks(hooks) {}

// The button hugs the cell's right edge: a cell spanning x 100 to 199 gets a button from 182 to
// 199. A cell narrower than 18 pixels is all button.
QRect GridDelegate::buttonRect(const QRect& cell) {
    const int width = std::min(kButtonWidth, cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

bool GridDelegate::hasButton(const QModelIndex& index) const {
    // The column bound keeps indexes past the declared columns from reaching column().
    return index.isValid() && index.column() < m_model.columnCount() && m_model.column(index.column()).button;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const GridColumn& shape = m_model.column(index.column());
    QWidget* editor = nullptr;
    if (!shape.valueList.isEmpty()) {
        auto* list = new QComboBox(parent);
        // Styles that open the list as a popup over the cell ignore the number of visible entries.
        list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        list->setMaxVisibleItems(kVisibleEntries);
        // Entries are added in the value list's order, so a combo position is also a value list
        // position, which setEditorData and setModelData rely on.
        for (int entry = 0; entry < shape.valueList.size(); ++entry)
            list->addItem(shape.valueList.at(entry).text);
        editor = list;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        if (shape.maxLength > 0) line->setMaxLength(shape.maxLength);
        const bool numeric = shape.format.kind() == DisplayFormat::Kind::Number;
        if (m_hooks.keyFilter || numeric) {
            const int column = index.column();
            const GridHooks& hooks = m_hooks;
            // The lambda checks the hooks at each key, so a filter set after the editor opened
            // still applies. Without a filter, the key passes unchanged.
            line->setValidator(new KeyFilterValidator(
                line,
                [&hooks, column](QChar key) { return hooks.keyFilter ? hooks.keyFilter(column, key) : key; },
                numeric));
        }
        editor = line;
    }
    m_editor = editor;
    m_editorColumn = index.column();
    return editor;
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Only the remembered editor clears the pointer, so destroying an older editor leaves a newer
    // one known.
    if (editor == m_editor) m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        // A stored code missing from the list gives index -1, which leaves the combo with no entry
        // chosen.
        list->setCurrentIndex(m_model.column(index.column()).valueList.indexOf(index.data(Qt::EditRole)));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        const int entry = list->currentIndex();
        model->setData(index,
                       entry < 0 ? QVariant() : m_model.column(index.column()).valueList.at(entry).code);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyleOptionViewItem beside(option);
    // The editor stops left of the button so the button stays visible while editing.
    if (hasButton(index)) beside.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::updateEditorGeometry(editor, beside, index);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    if (!hasButton(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = buttonRect(option.rect);
    QStyleOptionViewItem text(option);
    text.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton face;
    face.rect = button;
    face.text = QStringLiteral("...");
    face.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &face, painter, option.widget);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    // m_forwarding lets the replacement key sent below through without being filtered a second
    // time.
    if (!editor || event->type() != QEvent::KeyPress || m_forwarding)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto& press = static_cast<const QKeyEvent&>(*event);
    const QChar typed = typedKey(press);
    // A line editor's validator filters the printable characters, pasted ones included.
    const bool filtered = !typed.isNull() && m_hooks.keyFilter &&
                          !(qobject_cast<QLineEdit*>(editor) && typed.unicode() >= 0x20);
    // Control characters in a line editor, and every character in a combo, go through the key
    // filter here. A null answer swallows the key.
    const QChar key = filtered ? m_hooks.keyFilter(m_editorColumn, typed) : typed;
    if (filtered && key.isNull()) return true;
    if (key == u'\r' || key == u'\n' || key == u'\t') {
        const bool forward = !(press.key() == Qt::Key_Backtab || press.modifiers() & Qt::ShiftModifier);
        // The text is committed before the editor closes. NoHint leaves the move to whoever
        // handles moveRequested, and Shift or Backtab asks for the previous cell.
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        Q_EMIT moveRequested(forward);
        return true;
    }
    if (key != typed) {
        // A key the filter changed is swallowed and sent again as the new character.
        QKeyEvent replaced = replacedKey(press, key);
        const QScopedValueRollback forwarding(m_forwarding, true);
        QCoreApplication::sendEvent(editor, &replaced);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace ui
