// The File menu's search entries open the search screens, once each.
#include "app/application.h"
#include "app/mdifatturazione.h"
#include "documents/documentsfixture.h"
#include "ui/screens.h"

#include <QAction>

namespace {

using SearchMenus = documents_test::DocumentsFixture;

// Each entry is triggered twice: the first time must open the screen with its caption, and the
// second must not add another copy.
TEST_F(SearchMenus, EachEntryOpensItsSearchOnce) {
    app::MDIFatturazione window;
    // Registering the screens by name is what lets the menu entries open them.
    app::registerScreens(window);
    const struct {
        const char* entry;
        const char* screen;
        const char* caption;
    } entries[] = {{"mnuFileCercaAnagraficaItem", "frmCercaAnagrafica", "Ricerca Anagrafica"},
                   {"mnuCercaDDTItem", "frmCercaDDT", "Cerca DDT"},
                   {"mnuFileCercaFatturaItem", "frmCercaFattura", "Cerca Fattura"},
                   {"mnuCercaNotaItem", "frmCercaNotaCredito", "Cerca Nota di Credito"},
                   {"mnuFileCercaPreventivoItem", "frmCercaPreventivo", "Cerca preventivo"}};
    for (const auto& e : entries) {
        window.entry(QString::fromLatin1(e.entry))->trigger();
        QWidget* screen = window.screens().find(QString::fromLatin1(e.screen));
        ASSERT_TRUE(screen) << e.screen;
        EXPECT_EQ(screen->windowTitle(), QString::fromLatin1(e.caption));
        window.entry(QString::fromLatin1(e.entry))->trigger();
        // The same widget appears once among the open screens after the second trigger.
        EXPECT_EQ(window.screens().openScreens().count(screen), 1);
    }
    // The five screens stay open side by side, one per entry; opening one did not close another.
    EXPECT_EQ(window.screens().openScreens().size(), 5);
}

}  // namespace
