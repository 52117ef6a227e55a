#pragma once

#include <QString>

namespace platform {

// The values the whole program shares, set once by start-up and read everywhere after.
struct AppState {
    QString TitoloApplicazione = QStringLiteral("Tessaro");
    QString PathDatabase;              // program folder + "/fatturazione.mdb"
    QString PasswordDatabase;          // always empty: the main database has no password
    bool StampaIntestazione = false;   // print the company letterhead on documents
    bool StampaBanca = false;          // print the company's bank line on invoices
    bool ArchivioSolaLettura = false;  // the archive's file or folder refuses writes: read, never write

    // ";PWD=" + PasswordDatabase, as every connection to the main database is opened.
    QString connectString() const { return QStringLiteral(";PWD=") + PasswordDatabase; }
};

AppState& appState();

}  // namespace platform
