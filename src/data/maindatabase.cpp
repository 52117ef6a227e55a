#include "data/connection.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schema.h"

#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>

namespace data {

namespace {

bool isMissingOrEmpty(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.size() == 0);
}

}  // namespace

std::unique_ptr<Database> openMain(const QString& path, const QString& connect) {
    if (isMissingOrEmpty(path)) {
        const bool existed = QFileInfo::exists(path);
        try {
            auto connection = Connection::openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            schema::upgradeMain(*connection, 0);
        } catch (const DbError&) {
            if (!existed) QFile::remove(path);
            throw;
        }
        return Database::open(path, connect);
    }

    // Look before touching: a file that is not ours must come out of here exactly as it went in.
    schema::requireEngineFile(path);
    schema::Identity identity;
    {
        auto probe = Connection::openFile(path, SQLITE_OPEN_READONLY, Connection::Reuse::Fresh);
        identity = schema::identify(*probe);
    }
    const bool blank = identity.applicationId == 0 && identity.objectCount == 0;
    if (!blank) {
        schema::requireKnown(identity, path);
        if (identity.applicationId != schema::kMainApplicationId) {
            throw DbError(DbError::Kind::NotADatabase, DbError::NotADatabaseNumber,
                          QStringLiteral("Il file \"%1\" non è l'archivio dei dati di Tessaro.").arg(path));
        }
    }
    if (blank || identity.version < schema::mainVersion()) {
        auto connection = Connection::openFile(path, SQLITE_OPEN_READWRITE);
        schema::upgradeMain(*connection, blank ? 0 : identity.version);
    }
    return Database::open(path, connect);
}

void createLogDatabase(const QString& path, const QString& password) {
    if (QFileInfo::exists(path)) {
        throw DbError(DbError::Kind::Other, SQLITE_CANTOPEN,
                      QStringLiteral("Il file \"%1\" esiste già.").arg(path), SQLITE_CANTOPEN);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        auto connection = Connection::openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        schema::createLog(*connection, password);
    } catch (const DbError&) {
        QFile::remove(path);
        throw;
    }
}

}  // namespace data
