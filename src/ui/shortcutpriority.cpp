/*
 * Lets an action's shortcut take a key before a text widget can claim it. preferOverTextFields
 * installs an application-wide event filter, parented to the action, so the filter goes away with
 * it. For each ShortcutOverride matching the enabled action's shortcut, the filter marks the event
 * ignored and consumes it. The focused widget then never claims the key, and Qt's shortcut
 * handling triggers the action. isEditingKey exempts the standard editing keys in widgets where
 * text is typed.
 */
#include "ui/shortcutpriority.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

// Leaves the override unclaimed, so that the shortcut map triggers the action.
class ShortcutPriority : public QObject {
public:
    explicit ShortcutPriority(QAction* action) : QObject(action), m_action(action) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled action leaves the key to the widget.
        if (event->type() != QEvent::ShortcutOverride || !m_action->isEnabled()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The press is compared as a single key combination, so a shortcut of several keys in a
        // row never matches.
        const QKeySequence pressed(key->keyCombination());
        if (pressed != m_action->shortcut()) return false;
        if (isEditingKey(qobject_cast<QWidget*>(watched), pressed)) return false;
        // Ignoring the override and returning true keeps the widget from accepting it, which
        // leaves the key to the shortcut.
        event->ignore();
        return true;
    }

private:
    QAction* m_action;
};

}  // namespace

bool isEditingKey(const QWidget* widget, const QKeySequence& keys) {
    if (!widget) return false;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    // A combo box that is not editable is not a place to type, so its keys are never exempt.
    const bool typing = qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
                        qobject_cast<const QPlainTextEdit*>(widget) ||
                        qobject_cast<const QAbstractSpinBox*>(widget) || (combo && combo->isEditable());
    if (!typing) return false;
    for (const QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo})
        if (QKeySequence::keyBindings(key).contains(keys)) return true;
    return false;
}

void preferOverTextFields(QAction* action) {
    if (action) QCoreApplication::instance()->installEventFilter(new ShortcutPriority(action));
}

}  // namespace ui
