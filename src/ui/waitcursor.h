#pragma once

namespace ui {

// The pointer shown over every window of the program. One level only: whichever call comes last
// wins, so a screen can restore the pointer that a menu entry set before opening it.
void CursoreAttesa();
void CursoreNormale();
bool isWaitCursorShown();

// Shows the wait pointer for a scope and restores the normal one at its end.
class WaitCursor {
public:
    WaitCursor() { CursoreAttesa(); }
    ~WaitCursor() { CursoreNormale(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui
