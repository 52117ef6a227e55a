#include "registry/multilinefield.h"

#include <QFocusEvent>
#include <QTextCursor>

namespace registry {

MultiLineField::MultiLineField(bool bold, QWidget* parent) : ui::BoundTextEdit(parent), m_bold(bold) {
    applyWeight();
}

void MultiLineField::focusOutEvent(QFocusEvent* event) {
    ui::BoundTextEdit::focusOutEvent(event);
    // Another window coming up over the box keeps the user's selection for when it comes back.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    applyWeight();
}

void MultiLineField::applyWeight() {
    if (!m_bold) return;
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

}  // namespace registry
