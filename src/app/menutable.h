#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace app {

// How a menu entry treats the mouse pointer while it opens its screen.
enum class PointerRule {
    WaitAndRestore,  // wait pointer while opening, normal pointer afterwards
    LeaveToScreen,   // wait pointer; the opened screen restores it when it has loaded
    Untouched        // no pointer change
};

enum class EntryKind { TopMenu, SubMenu, Item, Separator };

// One line of the main window's menu bar, in order. `level` is the nesting depth (0 for a menu of
// the bar). `screen` names the screen the entry opens, when it opens one.
struct MenuEntry {
    QString name;
    QString caption;
    QKeySequence shortcut;
    bool shown;
    EntryKind kind;
    int level;
    QString screen;
    PointerRule pointer = PointerRule::WaitAndRestore;
};

// The menu bar of MDIFatturazione; hidden entries exist but never appear.
const QList<MenuEntry>& menuTable();

}  // namespace app
