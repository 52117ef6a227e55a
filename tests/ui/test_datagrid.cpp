/*
 * Drives a DataGrid bound to the Articoli table through real keystrokes, mouse clicks and focus
 * changes, then checks both what the view's model shows and what the database file holds. The
 * fixture builds a window holding the grid and a spare line edit, gives the grid five columns, a
 * key filter and a model tester, and then loads the records. Keys always go to
 * QApplication::focusWidget(), so each helper first focuses the grid's view, and the first typed
 * key opens the cell editor. Stored values are read back through a fresh database connection, so a
 * check passes only once the grid has really written the row. The hooks are exercised by setting
 * their bool reference to cancel.
 */
#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "ui/datagrid.h"
#include "ui/griddelegate.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <optional>

using data::EditMode;
using ui::DataGrid;
using ui::DisplayFormat;
using ui::GridColumn;

namespace {

// Column positions in the order handed to setColumns. The key filter and every test compare
// against these, so reordering the columns there means reordering this list too.
enum Column { Codice, Descrizione, TariffaLire, TariffaEuro, Aliquota };

// The article table in miniature: two articles, the VAT codes as a value list, and a text box
// beside the grid to take the focus away from it.
class DataGridTest : public ::testing::Test {
protected:
    // The two articles are inserted before the grid opens its record source, so refresh finds
    // them. The VAT value list is read in code order. The model tester is attached before refresh,
    // so the model's signals during loading are checked as well. The window must be active and the
    // view focused, because the key helpers send keys to whichever widget has the focus.
    DataGridTest() {
        m_path = m_folder.file(QStringLiteral("fatturazione.mdb"));
        auto db = data::openMain(m_path);
        db->execute(QStringLiteral(
            "insert into Articoli (art_Codice, art_Descrizione, art_Tariffa_Lire, art_Tariffa_Euro, "
            "art_Aliquota_IVA) values ('A1', 'Bulloni', 1000, 0.52, 1), ('B2', 'Dadi', 2000, 1.03, 2)"));
        const auto vat = db->openRecordset(QStringLiteral("select * from IVA order by IVA_Codice"));
        const ui::ValueList vatList = ui::ValueList::fromRecordset(*vat, QStringLiteral("IVA_Codice"),
                                                                   QStringLiteral("IVA_Descrizione"));

        auto* layout = new QVBoxLayout(&m_window);
        m_grid = new DataGrid(&m_window);
        m_other = new QLineEdit(&m_window);
        layout->addWidget(m_grid);
        layout->addWidget(m_other);
        m_grid->setColumns({
            GridColumn(QStringLiteral("art_Codice"), QStringLiteral("Codice")).withMaxLength(5),
            GridColumn(QStringLiteral("art_Descrizione"), QStringLiteral("Descrizione")).withButton(),
            GridColumn(QStringLiteral("art_Tariffa_Lire"), QStringLiteral("Tariffa Lire"))
                .withFormat(DisplayFormat::number(QStringLiteral("#,##0"))),
            GridColumn(QStringLiteral("art_Tariffa_Euro"), QStringLiteral("Tariffa Euro"))
                .withFormat(DisplayFormat::number(QStringLiteral("Standard"))),
            GridColumn(QStringLiteral("art_Aliquota_IVA"), QStringLiteral("Aliquota IVA"))
                .withValueList(vatList),
        });
        // Capitals in the code; digits and the comma in the prices.
        m_grid->setKeyFilter([](int column, QChar key) {
            // Codice letters are upper-cased as they arrive, so typing "c3" leaves C3 in the cell
            // and in the file.
            if (column == Codice) return key.toUpper();
            // The test column >= TariffaLire covers both prices and also Aliquota. Any printable
            // character that is neither a digit nor a comma is dropped by returning a null QChar.
            // Control characters below 0x20, such as Return or Backspace, pass through unchanged.
            if (column >= TariffaLire && !key.isDigit() && key != u',' && key.unicode() >= 0x20)
                return QChar();
            return key;
        });
        new QAbstractItemModelTester(m_grid->view()->model(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal, m_grid);
        m_grid->setDatabaseName(m_path);
        m_grid->setRecordSource(QStringLiteral("select * from Articoli order by art_Codice"));
        m_grid->refresh();
        m_window.resize(640, 300);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_grid->view()->setFocus();
    }

    // Opens a new connection on each call, so it sees only what the grid has written. The column
    // name is spliced into the SQL text, while the code is bound as a parameter.
    QVariant stored(const QString& code, const char* column) const {
        return data::Database::open(m_path)->scalar(
            QStringLiteral("select %1 from Articoli where art_Codice = ?").arg(QString::fromUtf8(column)),
            {code});
    }
    // Counts the rows in the file through its own connection, independently of the grid's
    // recordCount().
    int articles() const {
        return data::Database::open(m_path)->scalar(QStringLiteral("select count(*) from Articoli")).toInt();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), key, modifiers);
    }
    // Keys go where the focus is: the first one opens the cell's editor, the others reach it.
    static void type(const QString& text) {
        // The focus is read again for each key, because the first key moves it from the view into
        // the cell editor. Each character is sent as its Latin-1 value.
        for (const QChar key : text) QTest::keyClick(focused(), key.toLatin1());
    }
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on
    // even when the move to the cell failed.
    void typeInCell(int row, int column, const QString& text) {
        ASSERT_TRUE(m_grid->setCurrentCell(row, column));
        m_grid->view()->setFocus();
        type(text);
    }
    // F2 opens the current cell's editor without typing anything. The result is null when the
    // editor is not a line edit, as with the value-list column, which opens a combo box.
    QLineEdit* openLineEditor(int row, int column) {
        m_grid->setCurrentCell(row, column);
        m_grid->view()->setFocus();
        press(Qt::Key_F2);
        return qobject_cast<QLineEdit*>(focused());
    }
    // The centre is given in viewport coordinates, which is what the mouse clicks on
    // view()->viewport() expect.
    QPoint cellCentre(int row, int column) const {
        return m_grid->view()->visualRect(m_grid->view()->model()->index(row, column)).center();
    }
    // Returns the formatted text the model displays (for example "1.000" or a VAT description).
    // cellText and cellValue read the grid's own edit text and value instead.
    QString shown(int row, int column) const {
        return m_grid->view()->model()->index(row, column).data().toString();
    }

    // Members are destroyed in reverse order. m_window, together with the grid it owns, therefore
    // goes before m_dialogs and m_folder, and the folder holding the database file outlives every
    // connection the grid keeps.
    testing_support::ProgramFolderFixture m_folder;
    // Collects the messages raised through platform::dialogs(); tests count them through shown().
    testing_support::ScriptedDialogs m_dialogs;
    QString m_path;
    QWidget m_window;
    // Owned by m_window through the parent chain; not deleted here.
    DataGrid* m_grid;
    QLineEdit* m_other;
};

// Two records plus the trailing empty row, marked "*" in its vertical header, make three model
// rows. 1000 with "#,##0" shows as 1.000 and 0.52 with "Standard" shows as 0,52. VAT code 1 shows
// its description, while cellValue still returns the code.
TEST_F(DataGridTest, ShowsTheRecordsInTheirFormatsAndAnEmptyRowBelow) {
    EXPECT_EQ(m_grid->recordCount(), 2);
    EXPECT_EQ(m_grid->view()->model()->rowCount(), 3);
    const QStringList first{shown(0, Codice), shown(0, Descrizione), shown(0, TariffaLire),
                            shown(0, TariffaEuro), shown(0, Aliquota)};
    EXPECT_EQ(first, (QStringList{"A1", "Bulloni", "1.000", "0,52", "Aliquota ordinaria 22%"}));
    EXPECT_EQ(m_grid->cellValue(0, Aliquota).toInt(), 1);
    EXPECT_EQ(m_grid->cellText(0, TariffaEuro), "0,52");
    EXPECT_EQ(m_grid->view()->model()->headerData(2, Qt::Vertical).toString(), "*");
    EXPECT_EQ(m_grid->view()->model()->headerData(TariffaLire, Qt::Horizontal).toString(), "Tariffa Lire");
    EXPECT_EQ(m_grid->currentRowPosition(), 0);
}

// The heading of the current column turns bold; a narrow column must still show it whole.
TEST_F(DataGridTest, TheCurrentColumnsHeadingIsNotClipped) {
    // The grid is parented to m_window and only laid out, never shown on its own. Widths of 20 and
    // 30 are set below what the headings need, so the test relies on the grid widening whichever
    // column is current.
    DataGrid narrow(&m_window);
    narrow.setColumns(
        {GridColumn(QStringLiteral("art_Codice"), QStringLiteral("Codice")).withWidth(20),
         GridColumn(QStringLiteral("art_Tariffa_Euro"), QStringLiteral("Tariffa Euro")).withWidth(30),
         GridColumn(QStringLiteral("art_Descrizione"), QStringLiteral("Descrizione"))});
    narrow.setDatabaseName(m_path);
    narrow.setRecordSource(QStringLiteral("select * from Articoli"));
    narrow.refresh();
    QFont bold = narrow.view()->horizontalHeader()->font();
    bold.setBold(true);
    // Only the two columns given a width are checked; Descrizione keeps its default width.
    for (int column : {0, 1}) {
        narrow.setCurrentCell(0, column);
        const QString heading = narrow.view()->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GT(narrow.view()->columnWidth(column), QFontMetrics(bold).horizontalAdvance(heading))
            << heading.toStdString();
    }
}

// Each way of leaving row 0 gets its own round, and each round must end with the row written and
// edit mode back to None.
TEST_F(DataGridTest, AChangedRowIsWrittenWhenTheUserLeavesIt) {
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"arrow down", [] { press(Qt::Key_Down); }},
        {"click on another row",
         [this] { QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 0)); }},
        {"focus to another control", [this] { m_other->setFocus(); }},
        {"hiding the grid", [this] { m_grid->hide(); }},
    };
    // Numbers the rounds, so each one types a different "Viti n" and a stale value from the last
    // round cannot pass the check.
    int n = 0;
    for (const auto& way : ways) {
        // The grid is shown again at the start of every round, because the last way of leaving
        // hides it.
        m_grid->show();
        const QString text = QStringLiteral("Viti %1").arg(++n);
        QLineEdit* editor = openLineEditor(0, Descrizione);
        ASSERT_TRUE(editor) << way.way;
        editor->selectAll();
        type(text);
        press(Qt::Key_Return);
        EXPECT_EQ(m_grid->editMode(), EditMode::Editing) << way.way;
        EXPECT_EQ(m_grid->currentColumn(), TariffaLire) << "Enter moves to the next cell";
        // Before leaving, the file must still hold the previous round's text: round 1 expects the
        // original Bulloni ("Viti 0" is replaced by it) and round 2 expects "Viti 1". Return only
        // commits the cell and moves on, so the row stays in Editing.
        EXPECT_EQ(
            stored(QStringLiteral("A1"), "art_Descrizione"),
            QStringLiteral("Viti %1").arg(n - 1).replace(QStringLiteral("Viti 0"), QStringLiteral("Bulloni")))
            << way.way;
        way.leave();
        // qWaitFor keeps processing events until the new text is read from the file or the timeout
        // passes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored(QStringLiteral("A1"), "art_Descrizione") == text; }))
            << way.way;
        EXPECT_EQ(m_grid->editMode(), EditMode::None) << way.way;
    }
}

TEST_F(DataGridTest, TypingInTheEmptyRowAddsARecordWhenTheRowIsLeft) {
    QSignalSpy inserted(m_grid, &DataGrid::afterInsert);
    QSignalSpy updated(m_grid, &DataGrid::afterUpdate);
    // Row 2 is the empty row, so typing there starts Adding. The key filter turns "c3" into C3.
    typeInCell(2, Codice, QStringLiteral("c3"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Rondelle"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_grid->editMode(), EditMode::Adding);
    // While the new row is being added, another empty row appears beneath it, yet nothing reaches
    // the file until the row is left.
    EXPECT_EQ(m_grid->view()->model()->rowCount(), 4) << "a fresh empty row under the addition";
    EXPECT_EQ(articles(), 2);

    // Down leaves the added row, now at position 2, for the fresh empty row at 3. That writes the
    // record, firing afterInsert once and afterUpdate never.
    press(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return articles() == 3; }));
    EXPECT_EQ(stored(QStringLiteral("C3"), "art_Descrizione"), QStringLiteral("Rondelle"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(m_grid->recordCount(), 3);
    EXPECT_EQ(m_grid->currentRowPosition(), 3);

    // Passing through the empty row without typing writes nothing.
    press(Qt::Key_Up);
    // Leaving the empty row at 3 without typing writes nothing, and no further row is added.
    EXPECT_EQ(articles(), 3);
    EXPECT_EQ(m_grid->view()->model()->rowCount(), 4);
}

// The first Escape undoes only the cell being edited: TariffaLire goes back to empty, while Chiodi
// and the Adding state remain. The second Escape drops the whole new row. Moving the focus away
// afterwards then has nothing to write.
TEST_F(DataGridTest, EscapeDropsTheCellThenTheRow) {
    typeInCell(2, Descrizione, QStringLiteral("Chiodi"));
    press(Qt::Key_Return);
    typeInCell(2, TariffaLire, QStringLiteral("500"));
    press(Qt::Key_Escape);
    // The one-argument cellText reads the current row, here the row being added.
    EXPECT_EQ(m_grid->cellText(TariffaLire), "");
    EXPECT_EQ(m_grid->cellText(Descrizione), "Chiodi");
    EXPECT_EQ(m_grid->editMode(), EditMode::Adding);
    press(Qt::Key_Escape);
    EXPECT_EQ(m_grid->editMode(), EditMode::None);
    EXPECT_EQ(m_grid->view()->model()->rowCount(), 3);
    m_other->setFocus();
    EXPECT_EQ(articles(), 2);
}

TEST_F(DataGridTest, TheKeyFilterDropsOrReplacesTypedAndPastedCharacters) {
    const struct {
        int column;
        const char* typed;
        const char* pasted;
        const char* cell;
    } cases[] = {
        {Codice, "ab1", "", "AB1"},
        // A point is the decimal separator where there is no comma yet; a second one is not taken.
        {TariffaLire, "1a2.5,5", "", "12,55"},
        {Codice, "", "xy", "XY"},
        // With a comma, points group thousands: the key filter drops them.
        {TariffaEuro, "", "1.234,5", "1234,5"},
        {TariffaEuro, "", "7.5", "7,5"},
        // Not a number: refused whole, the cell keeps its value.
        {TariffaEuro, "", "7.5x,2", "0,52"},
    };
    // A case with typed text goes through the keyboard. Otherwise the editor's text is selected
    // and replaced by a paste from the clipboard, so the filter is tested on both paths.
    for (const auto& c : cases) {
        if (*c.typed) {
            typeInCell(0, c.column, QString::fromUtf8(c.typed));
        } else {
            QLineEdit* editor = openLineEditor(0, c.column);
            ASSERT_TRUE(editor);
            editor->selectAll();
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            editor->paste();
        }
        press(Qt::Key_Return);
        EXPECT_EQ(m_grid->cellText(0, c.column), QString::fromUtf8(c.cell)) << c.typed << c.pasted;
        // Drops each case's change, so the next case starts from the stored value. The last case's
        // expected 0,52 is that stored value, kept after the paste is refused.
        m_grid->cancelRow();
    }
    // Codice takes five characters at most.
    typeInCell(1, Codice, QStringLiteral("abcdefg"));
    // With withMaxLength(5), "fg" is never taken, and the key filter upper-cases the rest.
    press(Qt::Key_Return);
    EXPECT_EQ(m_grid->cellText(1, Codice), "ABCDE");
}

// The Aliquota column carries a value list, so F2 opens a combo box with one entry per IVA row
// read in the fixture.
TEST_F(DataGridTest, AValueListShowsTextsAndStoresCodes) {
    m_grid->setCurrentCell(0, Aliquota);
    press(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(focused());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentText(), "Aliquota ordinaria 22%");
    // Down picks the next entry, code 2. The cell then shows that entry's description while its
    // value is the code, and the focus change writes the code to the file.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(shown(0, Aliquota), "Aliquota ridotta 10%");
    EXPECT_EQ(m_grid->cellValue(0, Aliquota).toInt(), 2);
    m_other->setFocus();
    EXPECT_EQ(stored(QStringLiteral("A1"), "art_Aliquota_IVA").toInt(), 2);
}

// The Descrizione column was built with withButton(), so its cells react to clicks inside
// GridDelegate::buttonRect and also to F4.
TEST_F(DataGridTest, TheCellButtonReportsItsColumn) {
    QSignalSpy clicked(m_grid, &DataGrid::buttonClicked);
    const QRect cell = m_grid->view()->visualRect(m_grid->view()->model()->index(1, Descrizione));
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cell.center());
    // A click at the cell centre lies outside the button and only selects the cell.
    EXPECT_EQ(clicked.count(), 0) << "the cell outside its button";
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {},
                      ui::GridDelegate::buttonRect(cell).center());
    ASSERT_EQ(clicked.count(), 1);
    // The signal's first argument is the column index, so one handler can serve several button
    // columns.
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), int(Descrizione));
    // Clicking the button also makes its row current.
    EXPECT_EQ(m_grid->currentRowPosition(), 1);

    m_grid->setCurrentCell(0, Codice);
    // Codice has no button, so F4 there emits nothing.
    press(Qt::Key_F4);
    EXPECT_EQ(clicked.count(), 0);
    m_grid->setCurrentCell(2, Descrizione);
    press(Qt::Key_F4);
    EXPECT_EQ(clicked.count(), 1) << "the empty row has its button too";
}

TEST_F(DataGridTest, BeforeUpdateCanRefuseTheWriteAndKeepTheUserOnTheRow) {
    // Refuses the write while the current row's Descrizione is blank. The warning goes through
    // platform::dialogs(), which m_dialogs records instead of showing.
    m_grid->setBeforeUpdate([this](bool& cancel) {
        if (m_grid->cellText(Descrizione).trimmed().isEmpty()) {
            platform::dialogs().message(QStringLiteral("I campi Codice e Descrizione sono obbligatori."),
                                        QStringLiteral("Tessaro"), platform::Icon::Warning);
            cancel = true;
        }
    });
    QLineEdit* editor = openLineEditor(0, Descrizione);
    ASSERT_TRUE(editor);
    editor->selectAll();
    press(Qt::Key_Backspace);
    // Down tries to leave the row with the description cleared. The hook cancels, so the grid
    // stays on row 0 in Editing after one message.
    press(Qt::Key_Down);
    EXPECT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_grid->currentRowPosition(), 0);
    EXPECT_EQ(m_grid->editMode(), EditMode::Editing);
    // A click on another row is refused in the same way and raises a second message. The file
    // still holds Bulloni.
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, Codice));
    EXPECT_EQ(m_grid->currentRowPosition(), 0);
    EXPECT_EQ(m_dialogs.shown().size(), 2);
    EXPECT_EQ(stored(QStringLiteral("A1"), "art_Descrizione"), QStringLiteral("Bulloni"));

    // With text in the description the hook lets the row go: Down writes Viti and moves to row 1
    // without another message.
    typeInCell(0, Descrizione, QStringLiteral("Viti"));
    press(Qt::Key_Down);
    EXPECT_EQ(m_grid->currentRowPosition(), 1);
    EXPECT_EQ(stored(QStringLiteral("A1"), "art_Descrizione"), QStringLiteral("Viti"));
    EXPECT_EQ(m_dialogs.shown().size(), 2);
}

TEST_F(DataGridTest, AfterColUpdateFillsOtherCellsOfTheRow) {
    QVariant typed;
    QObject::connect(m_grid, &DataGrid::afterColUpdate, m_grid, [&](int column) {
        if (column != TariffaLire) return;
        typed = m_grid->cellValue(TariffaLire);
        // Reads the typed text with the current locale. For 10000: 10000 / 1936.27 = 5.1646, times
        // 100 is 516.46, which rounds to 516, giving 5.16.
        const double lire = QLocale().toDouble(m_grid->cellText(TariffaLire));
        m_grid->setCellValue(TariffaEuro, std::round(lire / 1936.27 * 100) / 100);
    });
    typeInCell(2, Codice, QStringLiteral("E5"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Ranelle"));
    press(Qt::Key_Tab);
    type(QStringLiteral("10000"));
    press(Qt::Key_Return);
    // cellValue returns the typed QString "10000" rather than a number, so the handler must parse
    // cellText itself.
    EXPECT_EQ(typed, QStringLiteral("10000")) << "typed values stay text until written";
    EXPECT_EQ(shown(2, TariffaEuro), "5,16");
    m_other->setFocus();
    // The focus change writes the added row, and both prices come back from the file as doubles.
    EXPECT_EQ(stored(QStringLiteral("E5"), "art_Tariffa_Euro"), 5.16);
    EXPECT_EQ(stored(QStringLiteral("E5"), "art_Tariffa_Lire"), 10000.0);
}

TEST_F(DataGridTest, ColumnAndInsertHooksCanRefuse) {
    QVariant seenOld;
    QString seenNew;
    m_grid->setBeforeColUpdate([&](int column, const QVariant& oldValue, bool& cancel) {
        seenOld = oldValue;
        seenNew = m_grid->cellText(column);
        // Refuses any new text that starts with '0', so "05" is rejected while "1500" is taken.
        cancel = seenNew.startsWith(u'0');
    });
    m_grid->setBeforeInsert([](bool& cancel) { cancel = true; });

    typeInCell(0, TariffaLire, QStringLiteral("05"));
    press(Qt::Key_Return);
    // oldValue is the stored number 1000.0, while the typed text is read from cellText.
    EXPECT_EQ(seenOld, 1000.0);
    EXPECT_EQ(seenNew, "05");
    // After the refusal the cell shows the stored value's edit text again. With no change left on
    // the row, edit mode is None.
    EXPECT_EQ(m_grid->cellText(0, TariffaLire), "1000");
    EXPECT_EQ(m_grid->editMode(), EditMode::None);

    typeInCell(0, TariffaLire, QStringLiteral("1500"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_grid->cellText(0, TariffaLire), "1500");
    // Drops the accepted 1500, so the file keeps 1000 for the insert part that follows.
    m_grid->cancelRow();

    // beforeInsert always cancels. After Return in the empty row, the test expects no Adding
    // state, no extra row and an empty cell.
    typeInCell(2, Descrizione, QStringLiteral("Chiodi"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_grid->editMode(), EditMode::None);
    EXPECT_EQ(m_grid->view()->model()->rowCount(), 3);
    EXPECT_EQ(m_grid->cellText(2, Descrizione), "");
}

TEST_F(DataGridTest, ADuplicateCodeGoesToTheErrorHookAndKeepsTheTyping) {
    std::optional<data::DbError> refused;
    m_grid->setErrorHandler([&](const data::DbError& error) { refused = error; });
    // "a1" becomes A1, the key of the first article. Down tries the insert and the database
    // refuses it with a duplicate-key error, which goes to the handler.
    typeInCell(2, Codice, QStringLiteral("a1"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Doppio"));
    press(Qt::Key_Down);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isDuplicateKey());
    EXPECT_TRUE(m_dialogs.shown().isEmpty()) << "the grid shows no message of its own";
    // The grid stays on the new row in Adding and keeps both typed values, so the user can correct
    // only the code.
    EXPECT_EQ(m_grid->currentRowPosition(), 2);
    EXPECT_EQ(m_grid->editMode(), EditMode::Adding);
    EXPECT_EQ(m_grid->cellText(Codice), "A1");
    EXPECT_EQ(m_grid->cellText(Descrizione), "Doppio");

    // Correcting the code to C9 and leaving writes the kept description under the new key. A1 is
    // untouched.
    typeInCell(2, Codice, QStringLiteral("c9"));
    press(Qt::Key_Down);
    EXPECT_EQ(stored(QStringLiteral("C9"), "art_Descrizione"), QStringLiteral("Doppio"));
    EXPECT_EQ(stored(QStringLiteral("A1"), "art_Descrizione"), QStringLiteral("Bulloni"));
}

TEST_F(DataGridTest, DeleteRemovesTheSelectedRowUnlessBeforeDeleteCancels) {
    QSignalSpy deleted(m_grid, &DataGrid::afterDelete);
    bool refuse = true;
    m_grid->setBeforeDelete([&](bool& cancel) { cancel = refuse; });

    m_grid->setCurrentCell(0, Descrizione);
    // Only a current cell is set, with no row selected, so Delete removes no record.
    press(Qt::Key_Delete);
    EXPECT_EQ(articles(), 2) << "a cell is not a row";

    m_grid->view()->selectRow(0);
    EXPECT_TRUE(m_grid->view()->selectionModel()->isRowSelected(0, {}));
    // The row is now selected, but the hook still refuses, so neither the record nor the
    // afterDelete signal goes.
    press(Qt::Key_Delete);
    EXPECT_EQ(articles(), 2);
    EXPECT_EQ(deleted.count(), 0);

    refuse = false;
    // With the hook allowing it, the record is deleted and afterDelete fires once. B2 moves up to
    // row 0.
    press(Qt::Key_Delete);
    EXPECT_EQ(articles(), 1);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(m_grid->recordCount(), 1);
    EXPECT_EQ(shown(0, Codice), "B2");
}

TEST_F(DataGridTest, RefreshKeepsARowThatCannotBeWritten) {
    bool refuse = true;
    m_grid->setBeforeUpdate([&](bool& cancel) { cancel = refuse; });
    typeInCell(1, Descrizione, QStringLiteral("Dadi M8"));
    press(Qt::Key_Return);
    // Refresh fails while the pending row cannot be written, and the typed text stays in the cell.
    EXPECT_FALSE(m_grid->refresh());
    EXPECT_EQ(m_grid->cellText(1, Descrizione), "Dadi M8");
    refuse = false;
    // Once the hook allows it, refresh writes the row and reloads, putting the current row back at
    // 0.
    EXPECT_TRUE(m_grid->refresh());
    EXPECT_EQ(stored(QStringLiteral("B2"), "art_Descrizione"), QStringLiteral("Dadi M8"));
    EXPECT_EQ(m_grid->currentRowPosition(), 0);
}

// The document lines' code column: Enter does nothing, Ctrl+Enter stores the line and goes down.
TEST_F(DataGridTest, AKeyFilterCanStoreTheLineAndMoveDown) {
    // Replaces the fixture's filter for this test. On Codice, Return reaches the filter as '\r'
    // and Ctrl+Return as '\n'. Returning a null QChar swallows the key.
    m_grid->setKeyFilter([this](int column, QChar key) {
        if (column != Codice) return key;
        if (key == u'\n') {
            // Writes the row being added before moving on. Without this, the move would be the
            // only thing that leaves the row.
            m_grid->commitRow();
            m_grid->setCurrentCell(m_grid->currentRowPosition() + 1, Codice);
            return QChar();
        }
        return key == u'\r' ? QChar() : key.toUpper();
    });
    typeInCell(2, Codice, QStringLiteral("f6"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_grid->currentColumn(), Codice);
    EXPECT_EQ(articles(), 2);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(articles(), 3);
    // F6 is written from the empty row at 2, so the next row, 3, is the fresh empty row, where
    // nothing is being edited.
    EXPECT_EQ(m_grid->currentRowPosition(), 3);
    EXPECT_EQ(m_grid->editMode(), EditMode::None);
}

// A screen whose grid handlers use the screen's own state, as the editors' handlers do.
class LinesScreen : public QWidget {
public:
    struct Calls {
        int checks = 0;  // BeforeUpdate while the screen is whole
        // Handler calls that arrive after the destructor has cleared m_state.
        int afterDestruction = 0;
    };

    // Every handler calls touch(), so any of them running on a half-destroyed screen is counted.
    LinesScreen(const QString& path, Calls& calls, bool refuse) : m_calls(calls) {
        auto* layout = new QVBoxLayout(this);
        grid = new DataGrid(this);
        layout->addWidget(grid);
        grid->setColumns(
            {GridColumn(QStringLiteral("art_Codice")), GridColumn(QStringLiteral("art_Descrizione"))});
        grid->setBeforeUpdate([this, refuse](bool& cancel) {
            touch();
            if (m_state) ++m_calls.checks;
            cancel = refuse;
        });
        grid->setErrorHandler([this](const data::DbError&) { touch(); });
        QObject::connect(grid, &DataGrid::afterColUpdate, this, [this] { touch(); });
        QObject::connect(grid, &DataGrid::rowColChange, this, [this] { touch(); });
        grid->setDatabaseName(path);
        grid->setRecordSource(QStringLiteral("select * from Articoli order by art_Codice"));
        grid->refresh();
    }
    // Clears m_state before QWidget's destructor deletes the child grid. A handler the grid fires
    // during that deletion therefore finds m_state null and counts as a call after destruction.
    ~LinesScreen() override { m_state.reset(); }

    DataGrid* grid;

private:
    void touch() {
        if (!m_state) ++m_calls.afterDestruction;
    }
    // Non-null while the screen is whole; touch() and the checks counter test it.
    std::unique_ptr<int> m_state = std::make_unique<int>(0);
    Calls& m_calls;
};

// Closing a screen (inside the main window, where the focus then goes to another control) leaves
// the row, which is checked once and written unless refused. Destroying a screen that is a window
// of its own drops the typing without calling the half-destroyed screen.
TEST_F(DataGridTest, AScreenClosedOrDestroyedWithAnOpenEditorIsSafe) {
    // Each case gives the expected number of BeforeUpdate calls on a whole screen, and whether the
    // typed text must reach the file.
    const struct {
        const char* how;
        bool close;
        bool refuse;
        int checks;
        bool written;
    } cases[] = {
        {"destroyed", false, false, 0, false},
        {"closed", true, false, 1, true},
        {"closed, row refused", true, true, 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The value read before typing carries over from the previous round, which may have
        // written its own text.
        const QVariant before = stored(QStringLiteral("A1"), "art_Descrizione");
        const QString typed = QStringLiteral("Perni %1").arg(++n);
        LinesScreen::Calls calls;
        // A fresh main window for each round. Only the closed cases place the screen inside it.
        QWidget mainWindow;
        auto* layout = new QVBoxLayout(&mainWindow);
        layout->addWidget(new QLineEdit(&mainWindow));
        auto* screen = new LinesScreen(m_path, calls, c.refuse);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // The destroyed case leaves the screen as a top-level window of its own.
        if (c.close) layout->addWidget(screen);
        QWidget* window = c.close ? &mainWindow : screen;
        // The QPointer turns null once the screen is deleted, which WA_DeleteOnClose makes happen
        // after close().
        const QPointer<LinesScreen> watch(screen);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Column 1 is Descrizione of A1. Typing there leaves an open line editor.
        screen->grid->setCurrentCell(0, 1);
        screen->grid->view()->setFocus();
        type(typed);
        ASSERT_TRUE(qobject_cast<QLineEdit*>(focused())) << "the editor is open";
        if (c.close) {
            // close() leaves the screen to be deleted later, so the test waits until the pointer
            // reports it gone.
            screen->close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); })) << c.how;
        } else {
            // Deleted at once with the editor still open, without the close path.
            delete screen;
        }
        // Lets pending events run, so that a handler firing late would still be counted.
        QTest::qWait(10);
        EXPECT_EQ(calls.afterDestruction, 0) << c.how;
        EXPECT_EQ(calls.checks, c.checks) << c.how;
        EXPECT_EQ(stored(QStringLiteral("A1"), "art_Descrizione"), c.written ? QVariant(typed) : before)
            << c.how;
    }
}

}  // namespace
