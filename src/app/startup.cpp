#include "app/startup.h"

#include "data/database.h"
#include "data/recordset.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"

#include <QCoreApplication>

namespace app {

namespace {

bool readFlag(const QString& column) {
    const platform::AppState& state = platform::appState();
    auto db = data::Database::open(state.PathDatabase, state.connectString());
    auto rs = db->openRecordset(QStringLiteral("select * from impostazione"));
    if (rs->recordCount() == 0) return false;
    return rs->value(column).toInt() != 0;
}

}  // namespace

bool LeggiStampaIntestazione() {
    return readFlag(QStringLiteral("imp_Stampa_Intestazione"));
}

bool LeggiStampaBanca() {
    return readFlag(QStringLiteral("imp_Stampa_Banca"));
}

void InizializzaStato() {
    platform::AppState& state = platform::appState();
    state.TitoloApplicazione = QStringLiteral("Tessaro");
    QCoreApplication::setApplicationName(state.TitoloApplicazione);
    state.PathDatabase = platform::programPath(QStringLiteral("fatturazione.mdb"));
    // Creates the file with its first contents when missing, and refuses one it cannot use.
    data::openMain(state.PathDatabase, state.connectString())->close();
    state.StampaIntestazione = LeggiStampaIntestazione();
    state.StampaBanca = LeggiStampaBanca();
}

}  // namespace app
