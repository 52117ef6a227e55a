/*
 * Compacts and repairs database files of the program. Both start with openForMaintenance, which
 * refuses a file that is absent, not an engine file or of another program. Repair runs the
 * engine's integrity check and rebuilds indexes in place when that is enough. Otherwise rebuild
 * copies the schema, every readable row and the counters into a new file under an unused name,
 * checks it, and then the damaged file is renamed aside and the new one takes its path.
 */
#include "data/connection.h"
#include "data/database.h"
#include "data/datalog.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "data/values.h"

#include <QFile>
#include <QFileInfo>

namespace data {

namespace {

// Opens a file of the program for maintenance: no password is asked, the file is not changed by
// the check, and a file of another program is refused.
std::shared_ptr<Connection> openForMaintenance(const QString& path) {
    // A directory fails this check as well.
    if (!QFileInfo(path).isFile()) {
        throw DbError(DbError::Kind::NotFound, DbError::FileNotFound,
                      QStringLiteral("Impossibile trovare il file \"%1\".").arg(path));
    }
    schema::requireEngineFile(path);
    auto connection = Connection::openFile(path, Connection::Access::ReadWrite, Connection::Reuse::Fresh);
    schema::requireKnown(schema::identify(*connection), path);
    return connection;
}

// The file counts as intact only when the check yields exactly one row, reading "ok"; extra rows
// list problems. An error raised while checking a damaged file also counts as not intact.
bool isIntact(Connection& connection) {
    try {
        Statement statement = connection.statement(QStringLiteral("PRAGMA integrity_check"));
        return statement.step() && statement.value(0).toString() == u"ok" && !statement.step();
    } catch (const DbError& error) {
        qCWarning(lcData) << "integrity check failed:" << error.description();
        return false;
    }
}

struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

// Objects without SQL and the engine's internal ones (names starting "sqlite_") are skipped.
// Tables sort first, since the comparison is true for them, so they can be made before the
// indexes, views and triggers that refer to them.
std::vector<SchemaObject> schemaObjects(Connection& damaged) {
    std::vector<SchemaObject> objects;
    Statement statement = damaged.statement(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                       "substr(name, 1, 7) <> 'sqlite_' ORDER BY type = 'table' DESC, rowid"));
    while (statement.step()) {
        objects.push_back(
            {statement.value(0).toString(), statement.value(1).toString(), statement.value(2).toString()});
    }
    return objects;
}

// The counters' last values, as far as they can be read.
QList<QVariantList> counters(Connection& damaged) {
    QList<QVariantList> result;
    try {
        Statement statement = damaged.statement(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (statement.step()) {
            result.append({statement.value(0), statement.value(1)});
        }
    } catch (const DbError& error) {
        qCWarning(lcData) << "repair: counters not read:" << error.description();
    }
    return result;
}

// Copies the rows of a table that can be read: forwards from the start until a damaged page
// stops the reading, then backwards from the end until the same. Each pass reads through a
// connection of its own, since a damaged page can spoil the connection that met it.
void copyReadableRows(const QString& damagedPath, Connection& fresh, const QString& table) {
    const QString quoted = u'[' + table + u']';
    int copied = 0;
    // INSERT OR IGNORE makes a row read by both passes land once. For example, 1000 rows with a
    // bad page around rows 400–450: the forward pass stops near 400, and the backward pass copies
    // from 1000 down to about 451.
    for (const char* order : {"ASC", "DESC"}) {
        try {
            auto damaged =
                Connection::openFile(damagedPath, Connection::Access::ReadOnly, Connection::Reuse::Fresh);
            Statement rows = damaged->statement(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid %2")
                                                    .arg(quoted, QLatin1StringView(order)));
            // Column 0 is the rowid, so only columns 1 and up are named. For example, a count of 4
            // gives "(rowid, [a], [b], [c]) VALUES (?, ?, ?, ?)".
            const int count = rows.columnCount();
            QString names;
            for (int i = 1; i < count; ++i) {
                names += QStringLiteral(", [%1]").arg(rows.column(i).name);
            }
            const QString insert = QStringLiteral("INSERT OR IGNORE INTO %1 (rowid%2) VALUES (?%3)")
                                       .arg(quoted, names, QStringLiteral(", ?").repeated(count - 1));
            while (rows.step()) {
                QVariantList row;
                for (int i = 0; i < count; ++i) row.append(rows.value(i));
                fresh.exec(insert, row);
                // changes() is 0 for a row ignored as already copied, so `copied` counts each row
                // once.
                copied += fresh.changes();
            }
        } catch (const DbError& error) {
            // An error ends only this pass; the other direction is still tried.
            qCWarning(lcData) << "repair: reading" << table << "stopped after" << copied
                              << "rows:" << error.description();
        }
    }
}

void rebuild(const QString& damagedPath, const QString& freshPath) {
    auto damaged = openForMaintenance(damagedPath);
    const schema::Identity identity = schema::identify(*damaged);
    const std::vector<SchemaObject> objects = schemaObjects(*damaged);
    const QList<QVariantList> lastCounters = counters(*damaged);
    // Closed before copyReadableRows opens its own connections to the same file.
    damaged->close();

    auto fresh = Connection::openFile(freshPath, Connection::Access::Create, Connection::Reuse::Fresh);
    // Everything up to COMMIT, including tables, rows, counters, indexes and identity, goes into a
    // single transaction.
    fresh->exec(QStringLiteral("BEGIN"));
    for (const SchemaObject& object : objects) {
        if (object.type == u"table") fresh->exec(object.sql);
    }
    for (const SchemaObject& object : objects) {
        if (object.type == u"table") copyReadableRows(damagedPath, *fresh, object.name);
    }
    // Counters go on from where they were, not from the highest row that survived.
    for (const QVariantList& counter : lastCounters) {
        // Inserting with AUTOINCREMENT already wrote a sequence row, so it is deleted first. The
        // counter becomes the larger of its old value and the highest surviving rowid. For
        // example, seq 500 with rows up to 480 stays at 500.
        fresh->exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {counter[0]});
        fresh->exec(
            QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, max(?, coalesce((SELECT "
                           "max(rowid) FROM [%1]), 0)))")
                .arg(counter[0].toString()),
            counter);
    }
    // Indexes, views and triggers are made only after the rows are in, so no trigger fires during
    // the copy and each index is built once.
    for (const SchemaObject& object : objects) {
        if (object.type != u"table") fresh->exec(object.sql);
    }
    // The damaged file's application id and version are carried over, so the new file is
    // identified the same way.
    fresh->exec(QStringLiteral("PRAGMA application_id = %1").arg(identity.applicationId));
    fresh->exec(QStringLiteral("PRAGMA user_version = %1").arg(identity.version));
    fresh->exec(QStringLiteral("COMMIT"));
    if (!isIntact(*fresh)) {
        throw DbError(DbError::Kind::Damaged, DbError::DamagedNumber,
                      QStringLiteral("La copia ricostruita del database non è integra."));
    }
}

// Appends .2, .3, … until the name is free. For example, if "x.repair" exists, the result is
// "x.repair.2".
QString unusedName(const QString& base) {
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + u'.' + QString::number(n);
    return name;
}

}  // namespace

// The target must not exist. VACUUM INTO writes the compacted copy; on any error the target is
// removed and the error rethrown.
void compactDatabase(const QString& source, const QString& target) {
    if (QFileInfo::exists(target)) {
        throw DbError(DbError::Kind::Other, DbError::FileExists,
                      QStringLiteral("Il file di destinazione \"%1\" esiste già.").arg(target));
    }
    try {
        auto connection = openForMaintenance(source);
        connection->exec(QStringLiteral("VACUUM INTO ?"), {target});
    } catch (const DbError&) {
        QFile::remove(target);
        throw;
    }
}

void repairDatabase(const QString& path) {
    {
        auto connection = openForMaintenance(path);
        // An intact file still has its indexes rebuilt before returning.
        if (isIntact(*connection)) {
            connection->exec(QStringLiteral("REINDEX"));
            return;
        }
        try {
            // On damaged pages REINDEX may fail; that is only logged, and the check below decides.
            connection->exec(QStringLiteral("REINDEX"));
        } catch (const DbError& error) {
            qCWarning(lcData) << "repair: reindex failed:" << error.description();
        }
        // When only the indexes were damaged, the file is intact now and is kept in place. Leaving
        // the block closes this connection before rebuild opens others.
        if (isIntact(*connection)) return;
    }
    const QString fresh = unusedName(path + QStringLiteral(".repair"));
    try {
        rebuild(path, fresh);
    } catch (const DbError& error) {
        QFile::remove(fresh);
        throw DbError(
            error.kind(), error.number(),
            QStringLiteral("Impossibile riparare il database \"%1\": %2").arg(path, error.description()),
            error.sqliteCode());
    }
    const QString damaged = unusedName(path + QStringLiteral(".damaged"));
    // The damaged file is moved aside first, so `path` is free for the rebuilt copy.
    if (!QFile::rename(path, damaged) || !QFile::rename(fresh, path)) {
        throw DbError(
            DbError::Kind::Other, DbError::FileExists,
            QStringLiteral("Impossibile sostituire il database \"%1\" con la copia riparata \"%2\".")
                .arg(path, fresh));
    }
}

}  // namespace data
