/*
 * Drives the main window's File menu on a copied program folder with a fixed clock. Each of four
 * document entries is triggered in turn and must leave a documents::DocumentEditor registered
 * under its screen name, whose kind reports that same name. Choosing the DDT entry again must not
 * add a sub-window but make the open one active.
 */
#include "app/application.h"
#include "app/mdifatturazione.h"
#include "data/database.h"
#include "documents/documenteditor.h"
#include "platform/appstate.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "ui/screens.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using app::MDIFatturazione;

// The File menu opens each document editor, and a second choice brings the open one forward.
TEST(DocumentMenus, EachEntryOpensItsEditorOnce) {
    testing_support::ProgramFolderFixture folder;
    testing_support::FixedClock clock;
    // ASSERT stops the test here if the copy fails, so nothing below runs on an incomplete folder.
    ASSERT_TRUE(folder.copyResource(QStringLiteral("tspix")));
    platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
    data::openMain(platform::appState().PathDatabase);

    MDIFatturazione w;
    // After the window, which installs the real dialogs of its own.
    testing_support::ScriptedDialogs dialogs;
    app::registerScreens(w);
    w.show();
    const struct {
        const char* entry;
        QString screen;
    } entries[] = {
        {"mnuDDTItem", "frmDDT"},
        {"mnuFattureItem", "frmFattura"},
        {"mnuPreventivoItem", "frmPreventivo"},
        {"mnuNotaCreditoItem", "frmNotaCredito"},
    };
    for (const auto& e : entries) {
        w.entry(QString::fromUtf8(e.entry))->trigger();
        auto* editor = qobject_cast<documents::DocumentEditor*>(w.screens().find(e.screen));
        ASSERT_NE(editor, nullptr) << e.entry;
        EXPECT_EQ(editor->kind().screen, e.screen);
    }
    w.entry(QStringLiteral("mnuDDTItem"))->trigger();
    // Each entry was opened once, so there are four sub-windows; a fifth would mean the repeated
    // choice built a new editor.
    EXPECT_EQ(w.area()->subWindowList().size(), 4);
    EXPECT_EQ(w.area()->activeSubWindow()->widget()->objectName(), "frmDDT");
    w.area()->closeAllSubWindows();
}
