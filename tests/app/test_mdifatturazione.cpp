/*
 * Checks the main MDI window without opening any database. The tests cover its caption, the
 * top-level menus, each listed entry's caption, shortcut and visibility, and the order of entries
 * in two submenus. They also check how screens registered in w.screens() open inside the QMdiArea.
 * PlaceholderScreen takes the frmFattura object name and can refuse its close event, which lets
 * the last test show that closing the window stops at a refusing screen. Each test creates
 * ScriptedDialogs before the window.
 */
#include "app/mdifatturazione.h"
#include "app/menutable.h"

#include "support/scripteddialogs.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

using app::MDIFatturazione;

namespace {

// Looks an entry up by its object name through the window. A null result is treated as a missing
// entry by the assertions.
QAction* findEntry(MDIFatturazione& w, const char* name) {
    return w.entry(QString::fromUtf8(name));
}

// A placeholder screen that can refuse to close.
class PlaceholderScreen : public QWidget {
public:
    // The screen takes the frmFattura object name, the name it is registered under in the tests.
    explicit PlaceholderScreen(bool refuse = false) : m_refuse(refuse) {
        setObjectName(QStringLiteral("frmFattura"));
    }

protected:
    // Ignoring the event keeps the screen open, and the window's own close is then expected to
    // fail with it.
    void closeEvent(QCloseEvent* e) override { m_refuse ? e->ignore() : e->accept(); }

private:
    bool m_refuse;
};

}  // namespace

TEST(MDIFatturazione, CaptionAndMenuBar) {
    testing_support::ScriptedDialogs dialogs;
    MDIFatturazione w;
    EXPECT_EQ(w.objectName(), QStringLiteral("MDIFatturazione"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaro - Corvanet"));

    QStringList bar;
    for (QAction* a : w.menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"File", "Sistema", "Utilità", "Stampe", "Help"}));

    // Each row gives the object name, the caption with its & mnemonic, the shortcut as text (an
    // empty string meaning no shortcut) and whether the entry is visible.
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible;
    } entries[] = {
        {"mnuAnagraficheItem", "&Anagrafiche", "Ctrl+A", true},
        {"mnuDDTItem", "&Documenti di Trasporto", "Ctrl+D", true},
        {"mnuFattureItem", "&Fatture", "Ctrl+I", true},
        {"mnuPreventivoItem", "&Preventivi", "Ctrl+P", true},
        {"mnuNotaCreditoItem", "&Note di Credito", "Ctrl+N", true},
        {"mnuFatturaElettronica", "Fattura elettronica", "Ctrl+E", true},
        {"mnuImportaRicevute", "Importa ricevute...", "", true},
        {"mnuFattureRicevute", "Fatture &ricevute", "", true},
        {"mnuFatturaDifferita", "Fattura differita...", "", true},
        {"mnuFileCercaAnagraficaItem", "Cerca Anagrafica", "Ctrl+G", true},
        {"mnuCercaDDTItem", "Cerca Documento di Trasporto", "Ctrl+T", true},
        {"mnuFileCercaFatturaItem", "Cerca Fattura", "Ctrl+J", true},
        {"mnuCercaNotaItem", "Cerca Nota di Credito", "Ctrl+M", true},
        {"mnuFileCercaPreventivoItem", "Cerca Preventivo", "Ctrl+R", true},
        {"mnuEsciItem", "&Esci", "Ctrl+Q", true},
        {"mnuArticoli", "Articoli", "", true},
        {"mnuBanche", "Banche", "", false},
        {"mnuCodiciIva", "Codici IVA", "", true},
        {"mnuImpostazioniItem", "Impostazioni", "", true},
        {"mnuPagamenti", "Tipi di Pagamento", "", true},
        {"mnuUtiBackupItem", "Backup", "", true},
        {"mnuUtiCompattaItem", "Compatta Database", "", false},
        {"mnuUtiRiparaItem", "Ripristina Database", "", true},
        {"mnuStampaBanche", "Banche", "", false},
        {"mnuStampaCodiciIVA", "Codici IVA", "", true},
        {"mnuStampaListeAnagrafiche", "Liste Anagrafiche", "", true},
        {"mnuListaClienti", "Clienti", "", true},
        {"mnuStampaListaFornitoriItem", "Fornitori", "", true},
        {"mnuStampaListaAnagrafica", "Lista Completa", "", true},
        {"mnuStampaPagamento", "Tipi di Pagamento", "", true},
        {"mnuStampaFattureItem", "Fatture", "", true},
        {"mnuFattureElettroniche", "Fatture elettroniche...", "", true},
        {"mnuListaFatture", "Liste Fatture", "", true},
        {"mnuStampaListaTutte", "Tutte", "", true},
        {"mnuStampaListaNonPagate", "Non pagate", "", true},
        {"mnuStampeFatturePerData", "Per data...", "", true},
        {"mnuStampeFatturatoCliente", "Fatturato Cliente...", "", true},
        {"mnuStampaPrimaNotaItem", "Prima Nota", "", true},
        {"mnuRegistroAcquisti", "Registro acquisti...", "", true},
        {"mnuScadenzario", "Scadenzario", "", true},
        {"mnuRegistroIvaVendite", "Registro IVA vendite...", "", true},
        {"mnuFatturatoClienti", "Fatturato per cliente...", "", true},
        {"mnuAbout", "Info...", "", true},
        {"mnuGuidaItem", "Guida", "F1", true},
    };
    for (const auto& e : entries) {
        QAction* a = findEntry(w, e.name);
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption)) << e.name;
        // An empty shortcut string parses to an empty QKeySequence, so an entry expected to have
        // no key passes only if it really has none.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(e.shortcut))) << e.name;
        EXPECT_EQ(a->isVisible(), e.visible) << e.name;
        // A hidden entry cannot be reached by any key either.
        if (!e.visible) {
            EXPECT_FALSE(a->isEnabled()) << e.name;
        }
    }
}

TEST(MDIFatturazione, SubMenusHoldTheirEntries) {
    testing_support::ScriptedDialogs dialogs;
    MDIFatturazione w;
    auto* listeFatture = w.findChild<QMenu*>(QStringLiteral("mnuListaFatture"));
    ASSERT_NE(listeFatture, nullptr);
    QStringList captions;
    for (QAction* a : listeFatture->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Tutte", "Non pagate", "Per data..."}));
    auto* stampe = w.findChild<QMenu*>(QStringLiteral("mnuStampe"));
    ASSERT_NE(stampe, nullptr);
    QStringList shown;
    for (QAction* a : stampe->actions())
        if (a->isVisible() && !a->isSeparator()) shown << a->text();
    EXPECT_EQ(shown, (QStringList{"Codici IVA", "Liste Anagrafiche", "Tipi di Pagamento", "Fatture",
                                  "Fatture elettroniche...", "Liste Fatture", "Fatturato Cliente...",
                                  "Prima Nota", "Registro acquisti...", "Scadenzario",
                                  "Registro IVA vendite...", "Fatturato per cliente..."}));
}

TEST(MDIFatturazione, ChoosingAnOpenScreenAgainBringsItForward) {
    testing_support::ScriptedDialogs dialogs;
    MDIFatturazione w;
    int created = 0;
    // The factory counts its calls, so created shows whether choosing the entry again built a new
    // screen.
    w.screens().registerScreen(QStringLiteral("frmFattura"), [&] {
        ++created;
        return new PlaceholderScreen;
    });
    w.screens().registerScreen(QStringLiteral("frmDDT"), [] {
        auto* s = new QWidget;
        s->setObjectName(QStringLiteral("frmDDT"));
        return s;
    });
    w.show();
    findEntry(w, "mnuFattureItem")->trigger();
    QWidget* first = w.screens().find(QStringLiteral("frmFattura"));
    ASSERT_NE(first, nullptr);
    findEntry(w, "mnuDDTItem")->trigger();
    EXPECT_EQ(w.area()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmDDT"));

    // Choosing Fatture again after DDT must reuse the first screen. That means one creation, two
    // sub-windows and the first screen active again, with no wait cursor left on.
    findEntry(w, "mnuFattureItem")->trigger();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(w.area()->subWindowList().size(), 2);
    EXPECT_EQ(w.area()->activeSubWindow()->widget(), first);
    EXPECT_FALSE(ui::isWaitCursorShown());
}

TEST(MDIFatturazione, ClosingTheWindowClosesScreensAndStopsAtARefusal) {
    testing_support::ScriptedDialogs dialogs;
    MDIFatturazione w;
    w.screens().registerScreen(QStringLiteral("frmFattura"),
                               [] { return new PlaceholderScreen(/*refuse=*/true); });
    w.show();
    findEntry(w, "mnuFattureItem")->trigger();
    // The event is sent straight to the window. Because the open screen ignores its own close, the
    // window's event stays unaccepted and the sub-window remains.
    QCloseEvent refused;
    QCoreApplication::sendEvent(&w, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(w.area()->subWindowList().size(), 1);
}
