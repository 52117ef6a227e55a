#pragma once

#include <QStringList>

namespace app {

// The two print options of the settings record, read once at start-up: false when the table holds
// no record. Each opens the main database itself.
bool LeggiStampaIntestazione();
bool LeggiStampaBanca();

// Start-up's first steps: the application title, the database path in the program folder, the
// archive taken for this copy of the program alone, the database created with its first contents
// when missing (or recovered from a crash, or upgraded), and the two print options. An empty file
// is made a new archive only when the user says so; a file of the program the engine cannot read
// is offered to "Ripristina Database" at once. Throws data::DbError when the file there is not a
// database the program can use (and was not repaired), or when another copy of the program has
// it open. Returns what the user must know before working: the archive opened read-only, tables
// or columns missing from it. A non-empty `archive` is opened instead of the program folder's.
QStringList InizializzaStato(const QString& archive = QString());

}  // namespace app
