#pragma once

#include <QString>
#include <QStringList>

namespace data {

class Connection;

// The two kinds of database file the program writes, told apart by the application id in the
// file's header; user_version is the number of the last migration applied.
namespace schema {

inline constexpr int kMainApplicationId = 0x54534D41;  // "TSMA"
inline constexpr int kLogApplicationId = 0x54534C47;   // "TSLG"

// The version the program writes: the number of migrations of each kind.
int mainVersion();
int logVersion();

struct Identity {
    int applicationId = 0;
    int version = 0;
    int objectCount = 0;  // tables, indexes... in the file
};

// Whether the column holds a document's number (headers and lines): a code of letters, digits and
// hyphens that the program writes itself.
bool isDocumentNumber(const QString& column);

// Throws NotADatabase unless the file starts with the engine's header (an empty file does not).
void requireEngineFile(const QString& path);
// Reads the header fields; a file the engine cannot read throws NotADatabase.
Identity identify(Connection& connection);
// Throws NotADatabase for a file of another program, NewerVersion for a newer one of ours.
void requireKnown(const Identity& identity, const QString& path);

// Applies the main migrations after `fromVersion` (0: an empty file) up to `toVersion` and, for a
// new file of the current version, the first contents. Runs in one transaction, header fields included: a
// failing migration leaves the file as it was.
void upgradeMain(Connection& connection, int fromVersion, int toVersion = mainVersion());
// Creates the log schema in an empty file with the password's hash.
void createLog(Connection& connection, const QString& password);

// Throws Damaged, naming them, when tables or columns of the current schema are missing from the file.
void requireComplete(Connection& connection);
// Makes again, as the schema says, every table and column missing from a main file, in one
// transaction: a missing table is created (with what a new archive holds in it), a table missing
// columns is rebuilt with its rows and the columns empty. Answers what was made, one text each.
QStringList restoreMissing(Connection& connection);

// The password in a connect string ";PWD=<password>".
QString passwordOf(const QString& connect);
// Throws BadPassword when the file stores a password hash that the password does not match.
void checkPassword(Connection& connection, const QString& password);

}  // namespace schema
}  // namespace data
