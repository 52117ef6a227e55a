#pragma once

#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

namespace data {
class Database;
}

namespace ui {
class DataGrid;
}

namespace tables_test {

// A program folder with a fresh main database as the program's database and scripted dialogs;
// helpers that type into a grid as the user does, through the widget that has the focus.
class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture();
    ~ScreenFixture() override;

    data::Database& db() { return *m_db; }
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Shows a screen as the active window, ready for keys.
    static void activate(QWidget* screen);
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void type(const QString& text);
    // Types into a cell of the grid; the first key opens the cell's editor.
    static void typeInCell(ui::DataGrid* grid, int row, int column, const QString& text);
    // Types a new row into the empty row at the bottom, one text per column (empty: the cell is
    // skipped), each ended by Enter, and leaves the row.
    static void typeNewRow(ui::DataGrid* grid, const QStringList& cells);

    testing_support::ProgramFolderFixture m_folder;
    testing_support::ScriptedDialogs m_dialogs;

private:
    std::unique_ptr<data::Database> m_db;
};

}  // namespace tables_test
