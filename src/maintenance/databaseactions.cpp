/*
 * Runs the two maintenance actions on the main database, compaction and repair, behind the same
 * gate: no screen may be open and the user must confirm. While the work runs, the main window is
 * disabled and shows the wait pointer. Any platform::Error becomes a failure message. A repair
 * also shows what it found and then offers to remove orphaned lines.
 */
#include "maintenance/databaseactions.h"

#include "data/database.h"
#include "documents/orphanlines.h"
#include "maintenance/databasefiles.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/programfolder.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QWidget>

namespace maintenance {

namespace {

// The main window counts as one window and every screen open in it, hidden or not, as another:
// only the main window may be open.
bool onlyMainWindowOpen(const ui::Screens& screens) {
    return screens.openScreens().isEmpty();
}

// The closed-windows test and the confirmation that both actions ask first.
bool mayStart(const ui::Screens& screens, const QString& closeAll, const QString& confirm) {
    const QString& title = platform::appState().TitoloApplicazione;
    // An open screen stops the action with a message, and no confirmation is asked.
    if (!onlyMainWindowOpen(screens)) {
        platform::dialogs().message(closeAll, title, platform::Icon::Information);
        return false;
    }
    // Only an explicit OK goes ahead. The unattended dialog service answers OkCancel with Cancel,
    // so without a real service neither action starts.
    return platform::dialogs().message(confirm + QStringLiteral("\r\nPremere OK per confermare."), title,
                                       platform::Icon::Information,
                                       platform::Buttons::OkCancel) == platform::Answer::Ok;
}

// The main window takes no input and the wait pointer shows while the work runs; both come back
// before any message, on success and on failure.
template <class Work>
auto whileDisabled(QWidget& mainWindow, Work&& work) {
    // Busy disables the window in its constructor and enables it in its destructor. The window
    // therefore comes back whether the work returns or throws, before the caller's catch shows its
    // message.
    struct Busy {
        QWidget& window;
        ui::WaitCursor wait;
        explicit Busy(QWidget& w) : window(w) { window.setEnabled(false); }
        ~Busy() { window.setEnabled(true); }
    } busy(mainWindow);
    // The work's result is passed through unchanged, so the repair report reaches the caller and
    // compaction returns nothing.
    return work();
}

}  // namespace

bool CompattaDatabase(QWidget& mainWindow, const ui::Screens& screens) {
    if (!mayStart(
            screens,
            QStringLiteral("E' necessario chiudere tutte le finestre prima di lanciare la compattazione."),
            QStringLiteral("L'operazione di compattazione potrebbe richiedere alcuni minuti.")))
        return false;
    const QString& title = platform::appState().TitoloApplicazione;
    try {
        whileDisabled(mainWindow, [] {
            // The compacted copy is written to gccCompact.mdb in the program folder before it
            // takes the database's place.
            compactInPlace(platform::appState().PathDatabase,
                           platform::programPath(QStringLiteral("gccCompact.mdb")));
        });
    } catch (const platform::Error&) {
        platform::dialogs().message(QStringLiteral("La compattazione non è andata a buon fine."), title,
                                    platform::Icon::Critical);
        return false;
    }
    platform::dialogs().message(QStringLiteral("La compattazione è stata completata con successo!"), title,
                                platform::Icon::Information);
    return true;
}

void mnuUtiRiparaItem_Click(QWidget& mainWindow, const ui::Screens& screens) {
    if (!mayStart(
            screens,
            QStringLiteral("E' necessario chiudere tutte le finestre prima di lanciare la riparazione del "
                           "database."),
            QStringLiteral("L'operazione di riparazione potrebbe richiedere alcuni minuti.")))
        return;
    const QString& title = platform::appState().TitoloApplicazione;
    try {
        const data::RepairReport report = whileDisabled(mainWindow, [] {
            // The time from the platform clock names the damaged copy that the repair keeps.
            return repairInPlace(platform::appState().PathDatabase, platform::clock().now());
        });
        platform::dialogs().message(repairMessage(report), title, platform::Icon::Information);
        // The offer to remove orphaned lines works on a newly opened main database, after the user
        // has read the repair message.
        documents::offerOrphanLineRemoval(*data::openMainDatabase());
    } catch (const platform::Error&) {
        platform::dialogs().message(QStringLiteral("Impossibile eseguire la riparazione del database."),
                                    title, platform::Icon::Critical);
    }
}

}  // namespace maintenance
