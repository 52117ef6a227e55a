#include "ui/shortcutpriority.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

namespace ui {

namespace {

// Leaves the override unclaimed, so that the shortcut map triggers the action.
class ShortcutPriority : public QObject {
public:
    explicit ShortcutPriority(QAction* action) : QObject(action), m_action(action) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !m_action->isEnabled()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != m_action->shortcut()) return false;
        event->ignore();
        return true;
    }

private:
    QAction* m_action;
};

}  // namespace

void preferOverTextFields(QAction* action) {
    if (action) QCoreApplication::instance()->installEventFilter(new ShortcutPriority(action));
}

}  // namespace ui
