// An archive the program may only read: every screen of the menu opens on it without a message,
// and only a write is refused.
#include "app/application.h"
#include "app/mdifatturazione.h"

#include "data/database.h"
#include "platform/appstate.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "ui/screens.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QTest>

namespace {

// Writes a customer, an invoice and one invoice line first, so that the list and document screens
// open on real records.
TEST(ReadOnlyArchive, EveryScreenOpensWithoutAMessage) {
    testing_support::ProgramFolderFixture folder;
    platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
    {
        // This connection is destroyed at the end of the block, before the read-only flag is
        // raised.
        auto db = data::openMain(platform::appState().PathDatabase);
        db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values ('Rossi srl')"));
        db->execute(
            QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Imponibile, "
                           "fat_Totale) values ('26-00001', '2026-03-02', 1, 100, 122)"));
        db->execute(
            QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                           "df_Quantità, df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) values "
                           "('26-00001', 'Consulenza', 1, 100, 100, 1, 122)"));
    }
    // The shared flag is raised before the window is built and lowered at the end, because later
    // tests read the same platform::appState(). The loop uses only non-fatal checks, so the reset
    // is reached.
    platform::appState().ArchivioSolaLettura = true;
    app::MDIFatturazione window;
    app::registerScreens(window);
    window.resize(1000, 800);
    window.show();
    // Installed after the window, which installs the real dialogs.
    testing_support::ScriptedDialogs dialogs;
    // Collects the texts of critical and warning messages shown from index first onward. Other
    // icons are not treated as errors.
    const auto errorsFrom = [&](qsizetype first) {
        QStringList errors;
        for (qsizetype i = first; i < dialogs.shown().size(); ++i) {
            const auto& shown = dialogs.shown()[i];
            if (shown.icon == platform::Icon::Critical || shown.icon == platform::Icon::Warning)
                errors << shown.text;
        }
        return errors;
    };
    const char* const entries[] = {"mnuAnagraficheItem",
                                   "mnuDDTItem",
                                   "mnuFattureItem",
                                   "mnuPreventivoItem",
                                   "mnuNotaCreditoItem",
                                   "mnuFileCercaAnagraficaItem",
                                   "mnuCercaDDTItem",
                                   "mnuFileCercaFatturaItem",
                                   "mnuCercaNotaItem",
                                   "mnuFileCercaPreventivoItem",
                                   "mnuArticoli",
                                   "mnuCodiciIva",
                                   "mnuImpostazioniItem",
                                   "mnuPagamenti",
                                   "mnuUtiBackupItem",
                                   "mnuStampaFattureItem",
                                   "mnuFattureElettroniche",
                                   "mnuStampaPrimaNotaItem"};
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        // Messages are counted from before the trigger, so both checks see everything this entry
        // caused. A message raised on opening is therefore reported again after closing.
        const qsizetype before = dialogs.shown().size();
        try {
            window.entry(QString::fromLatin1(entry))->trigger();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "on opening: " << error.what();
        }
        // Pending events run before the checks, so screens opened or messages shown through queued
        // events are counted.
        QApplication::processEvents();
        EXPECT_FALSE(window.screens().openScreens().isEmpty()) << "no screen opened";
        for (const QString& error : errorsFrom(before))
            ADD_FAILURE() << "on opening: " << error.toStdString();
        try {
            // Every open screen is closed, so the next entry starts with none open. Without this,
            // a screen left from an earlier entry would satisfy the open-screen check above.
            for (QWidget* screen : window.screens().openScreens()) ui::Screens::close(screen);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "on closing: " << error.what();
        }
        QApplication::processEvents();
        for (const QString& error : errorsFrom(before))
            ADD_FAILURE() << "on closing: " << error.toStdString();
    }
    platform::appState().ArchivioSolaLettura = false;
}

}  // namespace
