/*
 * Opens the program's main data file, first creating it or bringing its schema up to date when
 * needed, and creates log files. openMain goes in a fixed order: a missing or empty file is
 * created and given the schema from version 0; an existing file is checked as an engine file, any
 * interrupted write is rolled back, and it is identified through a short-lived read-only probe.
 * Only then does a read-write connection change it, if it is blank or older than mainVersion(). On
 * failure, creation removes any file this call made, and a file that cannot be written is refused
 * whenever it would need changing.
 */
#include "data/archivelock.h"
#include "data/connection.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "platform/appstate.h"

#include <QDir>
#include <QFileInfo>

namespace data {

namespace {

// A zero-length regular file counts as missing, like an absent path; a directory is never treated
// as empty, whatever its size.
bool isMissingOrEmpty(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.size() == 0);
}

// Always throws a ReadOnly error; `why` finishes the sentence that names the path.
[[noreturn]] void refuseReadOnly(const QString& path, const QString& why) {
    throw DbError(
        DbError::Kind::ReadOnly, DbError::ReadOnlyDatabase,
        QStringLiteral("L'archivio \"%1\" %2, ma il file o la sua cartella sono di sola lettura. Renderli "
                       "scrivibili e avviare di nuovo Tessaro.")
            .arg(path, why));
}

// A crash in the middle of a write leaves the engine's journal beside the file: the engine rolls
// it back on the first read through a connection that may write, and only then is the file
// what it was before that write.
void finishInterruptedWrite(const QString& path) {
    // A zero-length journal holds nothing to roll back, so the file is left untouched.
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0) return;
    if (!isWritable(path))
        refuseReadOnly(path, QStringLiteral("è rimasto a metà di una scrittura e va ripristinato"));
    // A fresh read-write connection is needed because the rollback happens only on a read that may
    // write. The count query is that read, and the connection is dropped when the function
    // returns.
    auto connection = Connection::openFile(path, Connection::Access::ReadWrite, Connection::Reuse::Fresh);
    connection->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

}  // namespace

// An empty connect string falls back to the application state's own. The state's read-only flag
// picks the access mode.
std::unique_ptr<Database> openMainDatabase(const QString& connect) {
    const platform::AppState& state = platform::appState();
    return Database::open(
        state.PathDatabase, connect.isEmpty() ? state.connectString() : connect,
        state.ArchivioSolaLettura ? Database::Access::ReadOnly : Database::Access::ReadWrite);
}

std::unique_ptr<Database> openMain(const QString& path, const QString& connect) {
    const bool writable = isWritable(path);
    if (isMissingOrEmpty(path)) {
        if (!writable) refuseReadOnly(path, QStringLiteral("non esiste ancora e va creato"));
        // Remembers whether a zero-length file was already there, so that a failed creation
        // removes only a file this call made.
        const bool existed = QFileInfo::exists(path);
        try {
            auto connection =
                Connection::openFile(path, Connection::Access::Create, Connection::Reuse::Fresh);
            // Starting from version 0 builds the whole schema on the new file.
            schema::upgradeMain(*connection, 0);
        } catch (const DbError&) {
            if (!existed) QFile::remove(path);
            throw;
        }
        return Database::open(path, connect);
    }

    // Look before touching: a file that is not ours must come out of here exactly as it went in.
    schema::requireEngineFile(path);
    // Rolled back before identify, so the identity read below is that of the file as it was before
    // the interrupted write.
    finishInterruptedWrite(path);
    schema::Identity identity;
    {
        // The probe lives in its own scope, so it is closed before any connection that may write
        // is opened.
        auto probe = Connection::openFile(path, Connection::Access::ReadOnly, Connection::Reuse::Fresh);
        identity = schema::identify(*probe);
    }
    // An engine file with neither an application id nor any object, such as one the engine created
    // empty, is given the schema just like a new file.
    const bool blank = identity.applicationId == 0 && identity.objectCount == 0;
    if (!blank) {
        schema::requireKnown(identity, path);
        if (identity.applicationId != schema::kMainApplicationId) {
            throw DbError(DbError::Kind::NotADatabase, DbError::NotADatabaseNumber,
                          QStringLiteral("Il file \"%1\" non è l'archivio dei dati di Tessaro.").arg(path));
        }
    }
    // An older file is upgraded from its own version. For example, a file at version 3 with
    // mainVersion() 5 gets upgradeMain(connection, 3).
    if (blank || identity.version < schema::mainVersion()) {
        if (!writable) refuseReadOnly(path, QStringLiteral("va aggiornato per questa versione di Tessaro"));
        auto connection = Connection::openFile(path, Connection::Access::ReadWrite, Connection::Reuse::Fresh);
        schema::upgradeMain(*connection, blank ? 0 : identity.version);
    }
    // A file that is up to date but cannot be written still opens, read-only.
    return Database::open(path, connect, writable ? Database::Access::ReadWrite : Database::Access::ReadOnly);
}

// Throws through requireComplete when the schema lacks something; the connection opens read-only,
// so the file is not changed.
void checkMainSchema(const QString& path) {
    auto connection = Connection::openFile(path, Connection::Access::ReadOnly);
    schema::requireComplete(*connection);
}

// Refuses an existing path and creates the missing parent folders. If the schema cannot be made,
// the partly written file is removed before the error goes on.
void createLogDatabase(const QString& path, const QString& password) {
    if (QFileInfo::exists(path)) {
        throw DbError(DbError::Kind::Other, DbError::FileExists,
                      QStringLiteral("Il file \"%1\" esiste già.").arg(path));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        auto connection = Connection::openFile(path, Connection::Access::Create, Connection::Reuse::Fresh);
        schema::createLog(*connection, password);
    } catch (const DbError&) {
        QFile::remove(path);
        throw;
    }
}

}  // namespace data
