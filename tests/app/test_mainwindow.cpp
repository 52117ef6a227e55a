#include "app/application.h"
#include "app/mdifatturazione.h"

#include "data/database.h"
#include "documents/documenteditor.h"
#include "platform/appstate.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "tables/frmarticoli.h"
#include "ui/datagrid.h"
#include "ui/screens.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

using app::MDIFatturazione;

namespace {

// The main window with the program's screens on a fresh archive.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() {
        platform::appState().PathDatabase = m_folder.file(QStringLiteral("fatturazione.mdb"));
        m_db = data::openMain(platform::appState().PathDatabase);
        app::registerScreens(m_window);
        m_window.resize(1000, 800);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    tables::frmArticoli* articles() {
        m_window.entry(QStringLiteral("mnuArticoli"))->trigger();
        return qobject_cast<tables::frmArticoli*>(m_window.screens().find(QStringLiteral("frmArticoli")));
    }
    // Types into a new row of the article grid and stays in its last cell, the editor open.
    void typeUnfinishedArticle(tables::frmArticoli* screen) {
        ui::DataGrid* grid = screen->grid();
        ASSERT_TRUE(grid->setCurrentCell(grid->recordCount(), 0));
        grid->view()->setFocus();
        type(QStringLiteral("N1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        type(QStringLiteral("Nuovo articolo"));
        ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    }
    // Each key goes where the focus is: the first one opens the cell's editor.
    static void type(const QString& text) {
        for (const QChar key : text) QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
    int storedArticles() { return m_db->scalar(QStringLiteral("select count(*) from Articoli")).toInt(); }

    testing_support::ProgramFolderFixture m_folder;
    testing_support::ScriptedDialogs m_dialogs;
    std::unique_ptr<data::Database> m_db;
    MDIFatturazione m_window;
};

TEST_F(MainWindowTest, EsciClosesTheScreensAsTheCloseControlDoes) {
    tables::frmArticoli* screen = articles();
    ASSERT_TRUE(screen);
    typeUnfinishedArticle(screen);
    EXPECT_EQ(storedArticles(), 0);

    m_window.entry(QStringLiteral("mnuEsciItem"))->trigger();
    EXPECT_EQ(storedArticles(), 1);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select art_Descrizione from Articoli")).toString(),
              QStringLiteral("Nuovo articolo"));
    EXPECT_FALSE(m_window.isVisible());
}

// "&Esci" leaves an invoice that fails Save's check only after the question: No keeps the
// program and the invoice on screen, Yes ends it, and the archive never holds the refused header.
TEST_F(MainWindowTest, EsciAsksBeforeLeavingARefusedInvoice) {
    m_db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) "
                       "values ('26-00001', '2026-01-10', 1)"));
    testing_support::ScriptedDialogs dialogs;  // after the window, which installs its own
    m_window.entry(QStringLiteral("mnuFattureItem"))->trigger();
    auto* editor =
        qobject_cast<documents::DocumentEditor*>(m_window.screens().find(QStringLiteral("frmFattura")));
    ASSERT_TRUE(editor);
    auto* date = editor->findChild<QLineEdit*>(QStringLiteral("txtFields(1)"));
    ASSERT_TRUE(date);
    date->setFocus(Qt::MouseFocusReason);
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    editor->findChild<QLineEdit*>(QStringLiteral("txtCopie"))->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(editor->editMode(), data::EditMode::Editing);
    const auto storedDate = [&] {
        return m_db->scalar(QStringLiteral("select fat_Data from Fattura where fat_Numero = '26-00001'"));
    };

    dialogs.answer(platform::Answer::No);
    m_window.entry(QStringLiteral("mnuEsciItem"))->trigger();
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("Annullare le modifiche e proseguire?")));
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_TRUE(m_window.screens().find(QStringLiteral("frmFattura")));
    EXPECT_FALSE(storedDate().isNull());

    dialogs.answer(platform::Answer::Yes);
    m_window.entry(QStringLiteral("mnuEsciItem"))->trigger();
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_FALSE(storedDate().isNull());
}

// In a cell being typed Ctrl+A selects the text and Ctrl+C, X, V and Z do their editing work, as in
// any text field, though Ctrl+A is also the register's menu key; the menu's other keys still work.
TEST_F(MainWindowTest, MenuShortcutsWorkWhileACellIsBeingTyped) {
    for (const char* name : {"frmAnagrafica", "frmDDT"})
        m_window.screens().registerScreen(QString::fromLatin1(name), [name] {
            auto* placeholder = new QWidget;
            placeholder->setObjectName(QString::fromLatin1(name));
            return placeholder;
        });
    tables::frmArticoli* screen = articles();
    ASSERT_TRUE(screen);
    typeUnfinishedArticle(screen);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cell);
    const QString typed = QStringLiteral("Nuovo articolo");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;      // the cell's text after the key
        QString selected;  // and its selection
    };
    const Step steps[] = {
        {Qt::Key_A, Qt::ControlModifier, typed, typed},
        {Qt::Key_C, Qt::ControlModifier, typed, typed},
        {Qt::Key_End, Qt::NoModifier, typed, QString()},
        {Qt::Key_V, Qt::ControlModifier, typed + typed, QString()},
        {Qt::Key_Z, Qt::ControlModifier, typed, QString()},
        {Qt::Key_A, Qt::ControlModifier, typed, typed},
        {Qt::Key_X, Qt::ControlModifier, QString(), QString()},
        {Qt::Key_V, Qt::ControlModifier, typed, QString()},
    };
    for (const Step& step : steps) {
        QTest::keyClick(cell, step.key, step.modifiers);
        EXPECT_EQ(cell->text(), step.text)
            << QKeySequence(step.key | step.modifiers).toString().toStdString();
        EXPECT_EQ(cell->selectedText(), step.selected)
            << QKeySequence(step.key | step.modifiers).toString().toStdString();
    }
    EXPECT_FALSE(m_window.screens().find(QStringLiteral("frmAnagrafica")));
    QTest::keyClick(cell, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(m_window.screens().find(QStringLiteral("frmDDT")));
}

// Ctrl+N and Ctrl+P are both menu entries and actions of the record screens: inside a record
// screen its action runs, elsewhere the menu's entry.
TEST_F(MainWindowTest, ARecordScreenTakesItsActionKeysBeforeTheMenu) {
    m_db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) "
                       "values ('26-00001', '2026-01-10', 1)"));
    testing_support::ScriptedDialogs dialogs;  // after the window, which installs its own
    m_window.entry(QStringLiteral("mnuFattureItem"))->trigger();
    auto* editor =
        qobject_cast<documents::DocumentEditor*>(m_window.screens().find(QStringLiteral("frmFattura")));
    ASSERT_TRUE(editor);
    QWidget* nota = editor->findChild<QWidget*>(QStringLiteral("txtNota"));
    ASSERT_TRUE(nota);
    nota->setFocus();
    QTest::keyClick(nota, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(editor->editMode(), data::EditMode::Adding);
    QTest::keyClick(nota, Qt::Key_P, Qt::ControlModifier);
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("E' necessario salvare la fattura prima di stampare."));
    EXPECT_FALSE(m_window.screens().find(QStringLiteral("frmNotaCredito")));
    EXPECT_FALSE(m_window.screens().find(QStringLiteral("frmPreventivo")));

    tables::frmArticoli* screen = articles();
    ASSERT_TRUE(screen);
    screen->grid()->view()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(m_window.screens().find(QStringLiteral("frmNotaCredito")));
    m_window.area()->closeAllSubWindows();
}

TEST_F(MainWindowTest, EachScreenOpensAtItsOwnState) {
    tables::frmArticoli* screen = articles();
    ASSERT_TRUE(screen);
    auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_TRUE(frame);
    frame->showMaximized();
    m_window.entry(QStringLiteral("mnuImpostazioniItem"))->trigger();
    QWidget* settings = m_window.screens().find(QStringLiteral("frmImpostazione"));
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->parentWidget()->isMaximized());
}

}  // namespace
