/*
 * Translates key presses to and from the single characters a grid's key filter works with.
 * typedKey reduces an event to a character, or to null for a command. replacedKey builds a new
 * event that types a given character. The new event keeps the original's type, auto-repeat and
 * count, so a filter can substitute what a press types.
 */
#include "ui/typedkey.h"

#include <QKeyEvent>

namespace ui {

QChar typedKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl alone tells a line break ('\n') from Enter ('\r').
            return event.modifiers() & Qt::ControlModifier ? QChar(u'\n') : QChar(u'\r');
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return QChar(u'\t');
        case Qt::Key_Backspace:
            return QChar(u'\b');
        default:
            break;
    }
    const QString text = event.text();
    // Keys whose text is empty or not printable type nothing.
    if (text.isEmpty() || !text.front().isPrint()) return {};
    // Shift is not in the mask, so capitals and shifted symbols still count as typed.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    return text.front();
}

QKeyEvent replacedKey(const QKeyEvent& event, QChar key) {
    int code = Qt::Key_unknown;
    switch (key.unicode()) {
        case u'\r':
            code = Qt::Key_Return;
            break;
        case u'\n':
            // Ctrl is added so that typedKey reads this event back as '\n'.
            return QKeyEvent(event.type(), Qt::Key_Return, event.modifiers() | Qt::ControlModifier,
                             QString(key), event.isAutoRepeat(), event.count());
        case u'\t':
            code = Qt::Key_Tab;
            break;
        case u'\b':
            code = Qt::Key_Backspace;
            break;
        default:
            // Qt's key codes of Latin-1 characters are their capitals' code points.
            if (key.unicode() < 0x100) code = key.toUpper().unicode();
            break;
    }
    // Ctrl is removed so that the new press reads back as typed text rather than as a command.
    return QKeyEvent(event.type(), code, event.modifiers() & ~Qt::ControlModifier, QString(key),
                     event.isAutoRepeat(), event.count());
}

}  // namespace ui
