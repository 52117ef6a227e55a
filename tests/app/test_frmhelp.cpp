/*
 * Tests the pick list. app::pickListStatement turns a ui::PickRequest into a SELECT of code and
 * description, and frmHelp loads that statement into a QListView named pickList. The user chooses
 * a row by double click or Enter, and the choice is read back as QrySelected and QryText.
 * PickListTest gives each test a fresh database and helpers to read the list's rows or find one by
 * text. Every test calls load() before reading rows, and the PickListDialog service must open a
 * new modal dialog for each request.
 */
#include "app/frmhelp.h"
#include "app/picklistdialog.h"
#include "app/picklistquery.h"

#include "data/database.h"
#include "platform/appstate.h"
#include "platform/error.h"
#include "support/programfolderfixture.h"
#include "ui/waitcursor.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTimer>

using app::frmHelp;
using testing_support::ProgramFolderFixture;

namespace {

// A program folder with a fresh database and the given customers, inserted in this order.
class PickListTest : public ::testing::Test {
protected:
    // The path goes into the shared application state first, because frmHelp is given only a
    // request and no database of its own.
    void SetUp() override {
        platform::appState().PathDatabase = m_folder.file(QStringLiteral("fatturazione.mdb"));
        m_db = data::openMain(platform::appState().PathDatabase);
    }

    // All names go in one transaction, committed at the end. Tests rely on insertion order for the
    // keys: Beta, added after Alfa, is expected as code 2.
    void addCustomers(const QStringList& names) {
        auto t = m_db->transaction();
        for (const QString& name : names)
            m_db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values (?)"), {name});
        t.commit();
    }

    static QListView* listOf(frmHelp& dialog) {
        return dialog.findChild<QListView*>(QStringLiteral("pickList"));
    }

    // Reads the display text of column 0 row by row, so the result shows both which rows are
    // present and their order.
    static QStringList shown(frmHelp& dialog) {
        QStringList out;
        const QAbstractItemModel* model = listOf(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row) out << model->index(row, 0).data().toString();
        return out;
    }

    // Returns an invalid index when no row matches exactly.
    static QModelIndex rowOf(frmHelp& dialog, const QString& text) {
        const QAbstractItemModel* model = listOf(dialog)->model();
        const auto found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }

    ProgramFolderFixture m_folder;
    std::unique_ptr<data::Database> m_db;
};

}  // namespace

// The key and list columns are aliased as CODICE and DESCRIZIONE, and the statement ends with a
// space. An empty QryOrder drops the ORDER BY clause entirely, while an order with two keys and
// DESC passes through unchanged.
TEST(PickListStatement, IsBuiltFromTheProgramsNames) {
    EXPECT_EQ(
        app::pickListStatement(ui::customerPick()),
        QStringLiteral("SELECT anag_Contatore as CODICE, anag_Denominazione as DESCRIZIONE FROM Anagrafica "
                       "ORDER BY anag_Denominazione "));
    ui::PickRequest unordered = ui::articlePick();
    unordered.QryOrder.clear();
    EXPECT_EQ(app::pickListStatement(unordered),
              QStringLiteral("SELECT art_Codice as CODICE, art_Descrizione as DESCRIZIONE FROM Articoli "));
    ui::PickRequest twoKeys = ui::customerPick();
    twoKeys.QryOrder = QStringLiteral("anag_Località, anag_Denominazione DESC");
    EXPECT_TRUE(app::pickListStatement(twoKeys).endsWith(
        QStringLiteral("ORDER BY anag_Località, anag_Denominazione DESC ")));
}

TEST(PickListStatement, RefusesAnythingButPlainNames) {
    const auto withTable = [](const QString& table) {
        ui::PickRequest r = ui::customerPick();
        r.QryTable = table;
        return r;
    };
    const auto withColumn = [](const QString& column) {
        ui::PickRequest r = ui::customerPick();
        r.QryListField = column;
        return r;
    };
    const auto withOrder = [](const QString& order) {
        ui::PickRequest r = ui::customerPick();
        r.QryOrder = order;
        return r;
    };
    // Each request alters only one of table, list column or order, so each refusal is traced to
    // that one field. Separators, broken brackets, an empty table, appended clauses, literals, a
    // trailing comma and a subquery must all throw.
    const ui::PickRequest refused[] = {
        withTable(QStringLiteral("Anagrafica; delete from Anagrafica")),
        withTable(QStringLiteral("[Anagrafica]] where 1=1")),
        withTable(QString()),
        withColumn(QStringLiteral("anag_Denominazione from Anagrafica union select 1,")),
        withColumn(QStringLiteral("'x'")),
        withOrder(QStringLiteral("anag_Denominazione; drop table Fattura")),
        withOrder(QStringLiteral("anag_Denominazione,")),
        withOrder(QStringLiteral("(select 1)")),
    };
    for (const auto& request : refused)
        EXPECT_THROW(app::pickListStatement(request), platform::Error)
            << request.QryTable.toStdString() << " / " << request.QryListField.toStdString() << " / "
            << request.QryOrder.toStdString();
}

// With no customers the list is empty. Closing without a choice leaves QrySelected as a QVariant
// holding an empty string, not an invalid QVariant, and no wait cursor may stay on.
TEST_F(PickListTest, EmptyTableListsNothingAndClosingChoosesNothing) {
    frmHelp dialog(ui::customerPick());
    dialog.load();
    dialog.show();
    EXPECT_TRUE(shown(dialog).isEmpty());
    dialog.close();
    EXPECT_EQ(dialog.choice().QrySelected, QVariant(QString()));
    EXPECT_TRUE(dialog.choice().QryText.isEmpty());
    EXPECT_FALSE(ui::isWaitCursorShown());
}

TEST_F(PickListTest, ListsByNameAndKeepsDuplicates) {
    addCustomers({QStringLiteral("Zeta srl"), QStringLiteral("rossi mario"), QStringLiteral("Bianchi spa"),
                  QStringLiteral("Rossi Mario")});
    frmHelp dialog(ui::customerPick());
    dialog.load();
    const QStringList names = shown(dialog);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.at(0), QStringLiteral("Bianchi spa"));
    // The two spellings of Rossi Mario may come in either order, so only their lowercased pair is
    // compared. They must still fall between Bianchi and Zeta, which a case-sensitive byte order
    // would not give.
    EXPECT_EQ(names.mid(1, 2).join(QLatin1Char('|')).toLower(), QStringLiteral("rossi mario|rossi mario"));
    EXPECT_EQ(names.at(3), QStringLiteral("Zeta srl"));
}

// "Àlfa" stands among the A's and "alfa" beside "Alfa", whatever order the engine gives.
TEST_F(PickListTest, AccentedNamesSortWithTheirLetter) {
    addCustomers({QStringLiteral("Zeta"), QStringLiteral("Àlfa"), QStringLiteral("beta"),
                  QStringLiteral("Alfa"), QStringLiteral("Èrre"), QStringLiteral("Elle")});
    ui::PickRequest request = ui::customerPick();
    request.QryOrder = QStringLiteral("anag_denominazione");
    frmHelp dialog(request);
    dialog.load();
    // A plain byte order would put beta, Àlfa and Èrre after Zeta. The lowercase column name in
    // the order must also be accepted.
    EXPECT_EQ(shown(dialog), (QStringList{"Alfa", "Àlfa", "beta", "Elle", "Èrre", "Zeta"}));
}

TEST_F(PickListTest, DoubleClickChoosesTheRow) {
    addCustomers({QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    frmHelp dialog(ui::customerPick());
    dialog.load();
    dialog.show();
    QListView* list = listOf(dialog);
    const QRect cell = list->visualRect(rowOf(dialog, QStringLiteral("Beta")));
    // The click makes Beta current, and the double click on the same point accepts it. Beta was
    // inserted second, so its code is 2, and the dialog hides with Accepted.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dialog.choice().QrySelected.toLongLong(), 2);
    EXPECT_EQ(dialog.choice().QryText, QStringLiteral("Beta"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PickListTest, EnterChoosesTheHighlightedRowAndTypingFindsIt) {
    addCustomers({QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    frmHelp dialog(ui::customerPick());
    dialog.load();
    dialog.show();
    QListView* list = listOf(dialog);
    list->setFocus();
    // The list's keyboard search moves to the first row starting with the typed letters, here
    // Gamma, which Return then accepts as code 3.
    QTest::keyClicks(list, QStringLiteral("ga"));
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Gamma"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.choice().QrySelected.toLongLong(), 3);
    EXPECT_EQ(dialog.choice().QryText, QStringLiteral("Gamma"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PickListTest, EnterWithoutAHighlightedRowChoosesNothing) {
    addCustomers({QStringLiteral("Alfa")});
    frmHelp dialog(ui::customerPick());
    dialog.load();
    dialog.show();
    QListView* list = listOf(dialog);
    // With no current row, Return must neither close the dialog nor set a choice.
    list->setCurrentIndex({});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.choice().QrySelected, QVariant(QString()));
}

// Articles are keyed by a text code, so QrySelected carries the string B01 rather than a number.
// The keypad Enter accepts just as Return does.
TEST_F(PickListTest, ArticlesGiveTheirTextCode) {
    m_db->execute(
        QStringLiteral("insert into Articoli (art_Codice, art_Descrizione) values ('B01', 'Bullone')"));
    frmHelp dialog(ui::articlePick());
    dialog.load();
    dialog.show();
    QListView* list = listOf(dialog);
    list->setCurrentIndex(rowOf(dialog, QStringLiteral("Bullone")));
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(dialog.choice().QrySelected, QVariant(QStringLiteral("B01")));
    EXPECT_EQ(dialog.choice().QryText, QStringLiteral("Bullone"));
}

// Clienti is a plain name that the database does not know, while the forged name is refused as a
// name. Both must make load() throw, and neither may leave the wait cursor on.
TEST_F(PickListTest, UnknownOrForgedNamesFailTheLoading) {
    ui::PickRequest missing = ui::customerPick();
    missing.QryTable = QStringLiteral("Clienti");
    frmHelp unknown(missing);
    EXPECT_THROW(unknown.load(), platform::Error);

    ui::PickRequest forged = ui::customerPick();
    forged.QryTable = QStringLiteral("Anagrafica where 1=1 --");
    frmHelp refused(forged);
    EXPECT_THROW(refused.load(), platform::Error);
    EXPECT_FALSE(ui::isWaitCursorShown());
}

// The window is a tool window with no title and no minimize or maximize buttons. Its left edge
// sits at the middle of the primary screen's available area: an area starting at x 0 and 1920 wide
// puts it at x 960.
TEST_F(PickListTest, PlainToolWindowAtHalfTheScreenWidth) {
    frmHelp dialog(ui::customerPick());
    dialog.load();
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(listOf(dialog)->geometry(), QRect(0, 0, 257, 368));
    EXPECT_EQ(dialog.size(), QSize(265, 408));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(dialog.x(), area.x() + area.width() / 2);
}

TEST_F(PickListTest, ThousandsOfCustomersOpenAtOnce) {
    QStringList names;
    // Zero-padding to four digits, Cliente 0000 to Cliente 4999, makes text order match number
    // order.
    for (int i = 0; i < 5000; ++i) names << QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0'));
    addCustomers(names);
    QElapsedTimer timer;
    timer.start();
    frmHelp dialog(ui::customerPick());
    dialog.load();
    dialog.show();
    QListView* list = listOf(dialog);
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("Cliente 4999"));
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Cliente 4999"));
    // Loading, showing and the 12-key search together must finish within 1.5 seconds. The model
    // tester then checks the model's consistency, reporting problems as warnings rather than
    // failures.
    EXPECT_LT(timer.elapsed(), 1500);
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
}

TEST_F(PickListTest, ServiceShowsAFreshModalDialogPerRequest) {
    addCustomers({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    app::PickListDialog service;
    int shownDialogs = 0;
    // Runs inside the modal loop of choose(). The new dialog must carry no earlier choice, and row
    // 1, Beta, is taken with Return.
    const auto chooseBeta = [&] {
        auto* dialog = qobject_cast<frmHelp*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++shownDialogs;
        EXPECT_EQ(dialog->choice().QrySelected, QVariant(QString()));
        QListView* list = dialog->findChild<QListView*>(QStringLiteral("pickList"));
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
    };
    // A zero-delay timer fires once choose() has entered its modal loop, which is the only point
    // where the test can reach the dialog.
    QTimer::singleShot(0, chooseBeta);
    const ui::PickResult chosen = service.choose(ui::customerPick());
    EXPECT_EQ(chosen.QrySelected.toLongLong(), 2);
    EXPECT_EQ(chosen.QryText, QStringLiteral("Beta"));

    // Closing without a choice gives an empty result. The count of 1 shows that chooseBeta did not
    // fire again for this second dialog.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    const ui::PickResult none = service.choose(ui::customerPick());
    EXPECT_EQ(none.QrySelected, QVariant(QString()));
    EXPECT_TRUE(none.QryText.isEmpty());
    EXPECT_EQ(shownDialogs, 1);
}
