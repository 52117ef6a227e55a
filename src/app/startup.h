#pragma once

namespace app {

// The two print options of the settings record, read once at start-up: false when the table holds
// no record. Each opens the main database itself.
bool LeggiStampaIntestazione();
bool LeggiStampaBanca();

// Start-up's first steps: the application title, the database path in the program folder (the
// database is created with its first contents when missing), and the two print options. Throws
// data::DbError when the file there is not a database the program can use.
void InizializzaStato();

}  // namespace app
