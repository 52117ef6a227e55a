#include "app/startup.h"

#include "common/settings.h"
#include "data/archivelock.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "documents/orphanlines.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"

#include <QCoreApplication>

namespace app {

namespace {

bool readFlag(const QString& column) {
    return common::Settings::read(*data::openMainDatabase()).flag(column);
}

}  // namespace

bool LeggiStampaIntestazione() {
    return readFlag(QStringLiteral("imp_Stampa_Intestazione"));
}

bool LeggiStampaBanca() {
    return readFlag(QStringLiteral("imp_Stampa_Banca"));
}

QStringList InizializzaStato(const QString& archive) {
    platform::AppState& state = platform::appState();
    state.TitoloApplicazione = QStringLiteral("Tessaro");
    QCoreApplication::setApplicationName(state.TitoloApplicazione);
    state.PathDatabase =
        archive.isEmpty() ? platform::programPath(QStringLiteral("fatturazione.mdb")) : archive;
    // Held until the program ends; a second start on the same archive is refused here.
    static std::unique_ptr<data::ArchiveLock> lock;
    lock.reset();
    lock = data::ArchiveLock::acquire(state.PathDatabase);
    state.ArchivioSolaLettura = !data::isWritable(state.PathDatabase);
    // Creates the file with its first contents when missing, and refuses one it cannot use.
    data::openMain(state.PathDatabase, state.connectString())->close();

    QStringList notices;
    if (state.ArchivioSolaLettura) {
        notices << QStringLiteral(
                       "L'archivio \"%1\" è di sola lettura: Tessaro lo apre soltanto per la "
                       "consultazione e non potrà salvare modifiche.")
                       .arg(state.PathDatabase);
    }
    try {
        data::checkMainSchema(state.PathDatabase);
        state.StampaIntestazione = LeggiStampaIntestazione();
        state.StampaBanca = LeggiStampaBanca();
        // Lines older versions left without their document: named, and removed if the user agrees.
        if (!state.ArchivioSolaLettura) {
            try {
                documents::offerOrphanLineRemoval(*data::openMainDatabase());
            } catch (const data::DbError& error) {
                notices << error.description();  // the program starts all the same
            }
        }
    } catch (const data::DbError& error) {
        if (error.kind() != data::DbError::Kind::Damaged) throw;
        // The program still starts, so that the user reaches the repair in the menu.
        notices << error.description();
        state.StampaIntestazione = state.StampaBanca = false;
    }
    return notices;
}

}  // namespace app
