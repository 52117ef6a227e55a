#include "app/startup.h"

#include "common/settings.h"
#include "data/archivelock.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "documents/orphanlines.h"
#include "maintenance/databasefiles.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace app {

namespace {

bool readFlag(const QString& column) {
    return common::Settings::read(*data::openMainDatabase()).flag(column);
}

// An archive of 0 bytes has lost everything it held (a disk fault, a copy that failed): a new
// archive takes its place only when the user says so, since a backup may still hold the data.
void askBeforeStartingAfresh(const QString& path, const QString& title) {
    const QFileInfo file(path);
    if (!file.isFile() || file.size() != 0) return;
    const platform::Answer answer = platform::dialogs().message(
        QStringLiteral("Il file dell'archivio \"%1\" è vuoto (0 byte): i dati che conteneva non ci sono "
                       "più, forse per un guasto del disco o per una copia non riuscita.\r\n\r\nSe esiste un "
                       "backup, rispondere No e rimettere al suo posto il file del backup.\r\n\r\nCreare un "
                       "nuovo archivio vuoto al posto di questo file?")
            .arg(path),
        title, platform::Icon::Warning, platform::Buttons::YesNo);
    if (answer == platform::Answer::Yes) return;
    throw data::DbError(data::DbError::Kind::Damaged, data::DbError::DamagedNumber,
                        QStringLiteral("L'archivio \"%1\" è vuoto e non è stato modificato. Rimettere al suo "
                                       "posto l'ultimo backup e avviare di nuovo Tessaro.")
                            .arg(path));
}

// Offers "Ripristina Database" for an archive the engine cannot read. True when the repair ran.
bool offerRepair(const QString& path, const data::DbError& damage, const QString& title) {
    const platform::Answer answer = platform::dialogs().message(
        damage.description() +
            QStringLiteral("\r\n\r\nEseguire ora \"Ripristina Database\"? Il file danneggiato viene "
                           "conservato così com'è accanto all'archivio."),
        title, platform::Icon::Warning, platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes) return false;
    const data::RepairReport report = maintenance::repairInPlace(path, platform::clock().now());
    platform::dialogs().message(maintenance::repairMessage(report), title, platform::Icon::Information);
    return true;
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
    askBeforeStartingAfresh(state.PathDatabase, state.TitoloApplicazione);
    // Creates the file with its first contents when missing, and refuses one it cannot use; one
    // the engine cannot read is offered to the repair, so the user need not reach the menu.
    try {
        data::openMain(state.PathDatabase, state.connectString())->close();
    } catch (const data::DbError& error) {
        if (error.kind() != data::DbError::Kind::Damaged || state.ArchivioSolaLettura) throw;
        if (!offerRepair(state.PathDatabase, error, state.TitoloApplicazione)) {
            throw data::DbError(
                data::DbError::Kind::Damaged, data::DbError::DamagedNumber,
                QStringLiteral("L'archivio \"%1\" è danneggiato e non è stato modificato. Per ripararlo "
                               "avviare di nuovo Tessaro e scegliere \"Ripristina Database\", oppure "
                               "rimettere al suo posto l'ultimo backup.")
                    .arg(state.PathDatabase));
        }
        data::openMain(state.PathDatabase, state.connectString())->close();
    }
    lock->holdArchive();  // the file may have been created just now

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
