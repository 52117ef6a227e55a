#pragma once

class QAction;

namespace ui {

// The action's shortcut wins over a text field that would use the same key itself (a line edit
// takes Ctrl+E to the end of its line on some systems), as a menu entry's shortcut always did.
// Lasts as long as the action.
void preferOverTextFields(QAction* action);

}  // namespace ui
