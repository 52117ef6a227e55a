#pragma once

class QAction;
class QKeySequence;
class QWidget;

namespace ui {

// The action's shortcut wins over a text field that would use the same key itself (a line edit
// takes Ctrl+E to the end of its line on some systems), as a menu entry's shortcut always did.
// Lasts as long as the action.
void preferOverTextFields(QAction* action);

// Whether the widget is a place where text is typed (a text field, a note, a grid's cell editor,
// an editable list) and the keys are one of its editing keys: select all, copy, cut, paste, undo,
// redo. Those keys stay with the field even when a menu entry uses the same keys (Ctrl+A).
bool isEditingKey(const QWidget* widget, const QKeySequence& keys);

}  // namespace ui
