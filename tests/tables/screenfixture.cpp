/*
 * Points the application state's database path at a file in a fresh program folder and opens it as
 * the main database. The key helpers send keys to whatever widget has the focus, so activate must
 * run first. typeNewRow builds on typeInCell and press to enter a new row cell by cell.
 */
#include "screenfixture.h"

#include "data/database.h"
#include "platform/appstate.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace tables_test {

ScreenFixture::ScreenFixture() {
    platform::appState().PathDatabase = m_folder.file(QStringLiteral("fatturazione.mdb"));
    m_db = data::openMain(platform::appState().PathDatabase);
}

ScreenFixture::~ScreenFixture() = default;

QVariant ScreenFixture::scalar(const QString& sql, const QVariantList& params) {
    return m_db->scalar(sql, params);
}

void ScreenFixture::activate(QWidget* screen) {
    screen->show();
    QApplication::setActiveWindow(screen->window());
    // EXPECT rather than ASSERT lets the test go on and report later failures too.
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen->window()));
}

void ScreenFixture::press(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

void ScreenFixture::type(const QString& text) {
    // Each character goes through toLatin1, so only Latin-1 text is typed correctly.
    for (const QChar key : text) QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
}

void ScreenFixture::typeInCell(ui::DataGrid* grid, int row, int column, const QString& text) {
    // In a void helper, a failed ASSERT returns only from the helper; the calling test keeps
    // running.
    ASSERT_TRUE(grid->setCurrentCell(row, column));
    grid->view()->setFocus();
    type(text);
}

void ScreenFixture::typeNewRow(ui::DataGrid* grid, const QStringList& cells) {
    // The new row's index equals the record count, the empty row after the existing records; with
    // 3 records it is row 3.
    const int row = grid->recordCount();
    int last = -1;
    for (int column = 0; column < cells.size(); ++column) {
        if (cells[column].isEmpty()) continue;
        typeInCell(grid, row, column, cells[column]);
        press(Qt::Key_Return);
        last = column;
    }
    // Enter in the last column has tried to leave the row already.
    if (last < grid->columnCount() - 1) press(Qt::Key_Down);
}

}  // namespace tables_test
