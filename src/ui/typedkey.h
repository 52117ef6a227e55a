#pragma once

#include <QChar>

class QKeyEvent;

namespace ui {

// The character a key press gives a grid's key filter: Enter '\r', Ctrl+Enter '\n', Tab and
// Shift+Tab '\t', Backspace '\b', otherwise the printable character it types. Null for keys that
// type nothing (arrows, F2) and for control shortcuts (Ctrl+V, Escape): those are commands.
QChar typedKey(const QKeyEvent& event);

// The same key press typing another character.
QKeyEvent replacedKey(const QKeyEvent& event, QChar key);

}  // namespace ui
