#pragma once

#include <QChar>
#include <QVariant>
#include <functional>

namespace data {
class Database;
class DbError;
}  // namespace data

namespace ui {

// The handlers a screen gives a DataGrid for the events that ask for an answer. Each one may be
// empty. A handler that sets cancel to true stops what was about to happen.
struct GridHooks {
    // Every character typed or pasted into a cell (Enter as '\r', Ctrl+Enter as '\n', Tab as '\t',
    // Backspace as '\b'): returns the character to use instead, or a null QChar to discard it.
    std::function<QChar(int column, QChar key)> keyFilter;
    // A cell's new value, already readable through the grid, is about to be taken; oldValue is the
    // one it replaces. Cancelling puts the old one back.
    std::function<void(int column, const QVariant& oldValue, bool& cancel)> beforeColUpdate;
    // The new row at the bottom is about to become an addition.
    std::function<void(bool& cancel)> beforeInsert;
    // A row (new or changed; DataGrid::editMode() tells which) is about to be written. The handler
    // may still change its cells; cancelling keeps the row pending, with the user on it.
    std::function<void(bool& cancel)> beforeUpdate;
    std::function<void(bool& cancel)> beforeDelete;
    // The database refused a write or a deletion. The grid shows nothing itself; the row keeps
    // what the user typed.
    std::function<void(const data::DbError& error)> error;
    // Right after a row is written or deleted, on the grid's connection and inside the same
    // transaction: what it writes is stored together with the row or not at all. A refusal undoes
    // the row's write too and goes to the error hook.
    std::function<void(data::Database& database)> withRow;
};

}  // namespace ui
