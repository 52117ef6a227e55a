#include "data/maintenance.h"

#include "data/archivelock.h"
#include "data/connection.h"
#include "data/datalog.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "data/sqlite/engine.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace data {

namespace {

// What the backup copies between two progress reports: pages through the engine (4 MB with the
// program's page size), or bytes of the file, a piece small enough to stay in the processor's cache
// while it is read back and compared.
constexpr int kBackupPagesPerStep = 1024;
constexpr qint64 kBackupChunk = 256 * 1024;
constexpr qint64 kWriteBehind = 8 * 1024 * 1024;
// Rows of a table the repair copies with one statement; a range that meets damage is halved.
constexpr qint64 kRepairRange = 4096;

// A failure of the whole-file work, by the engine's code of what went wrong.
DbError failure(int code, const QString& description) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return DbError(DbError::Kind::DiskFull, DbError::DiskFullNumber, description);
        case SQLITE_CORRUPT:
            return DbError(DbError::Kind::Damaged, DbError::DamagedNumber, description);
        case SQLITE_IOERR:
            return DbError(DbError::Kind::DiskError, DbError::DiskErrorNumber, description);
        default:
            return DbError(DbError::Kind::Other, DbError::EngineFailure, description);
    }
}

// Opens a file of the program for maintenance: no password is asked, the file is not changed by
// the check, and a file of another program is refused.
std::shared_ptr<Connection> openForMaintenance(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        throw DbError(DbError::Kind::NotFound, DbError::FileNotFound,
                      QStringLiteral("Impossibile trovare il file \"%1\".").arg(path));
    }
    schema::requireEngineFile(path);
    auto connection = Connection::openFile(path, Connection::Access::ReadWrite, Connection::Reuse::Fresh);
    schema::requireKnown(schema::identify(*connection), path);
    return connection;
}

// Opens a damaged file for reading what is left of it. The engine refuses outright a file shorter
// than its header says; told that the schema may be odd, it reads the pages that are there.
std::shared_ptr<Connection> openDamaged(const QString& path) {
    auto connection = Connection::openFile(path, Connection::Access::ReadOnly, Connection::Reuse::Fresh);
    connection->exec(QStringLiteral("PRAGMA writable_schema = ON"));
    return connection;
}

// The engine's own checks: the full one also matches every index against its table; the quick one
// walks every page and record, which is what a fresh copy can get wrong.
enum class Check { Full, Quick };

bool isIntact(Connection& connection, Check check = Check::Full) {
    try {
        Statement statement =
            connection.statement(check == Check::Full ? QStringLiteral("PRAGMA integrity_check")
                                                      : QStringLiteral("PRAGMA quick_check"));
        return statement.step() && statement.value(0).toString() == u"ok" && !statement.step();
    } catch (const DbError& error) {
        qCWarning(lcData) << "integrity check failed:" << error.description();
        return false;
    }
}

void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Flushes a file, or a folder's list of names, to its device: a copy on a stick must be there
// when the program says so.
void syncToDevice(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        throw failure(SQLITE_IOERR_FSYNC,
                      QStringLiteral("Impossibile scrivere su disco il file \"%1\".").arg(path));
    }
}

// Checks a copy written by this file, as a connection of its own reads it from the device.
void requireIntactCopy(const QString& path, Check check) {
    auto copy = Connection::openFile(path, Connection::Access::ReadOnly, Connection::Reuse::Fresh);
    const bool intact = isIntact(*copy, check);
    copy->close();
    if (!intact) {
        throw failure(SQLITE_CORRUPT,
                      QStringLiteral("La copia del database \"%1\" non è integra.").arg(path));
    }
}

// Opens a copy as the program will when it is put back: the header and the schema must read.
void requireReadableCopy(const QString& path) {
    auto copy = Connection::openFile(path, Connection::Access::ReadOnly, Connection::Reuse::Fresh);
    schema::requireKnown(schema::identify(*copy), path);
    copy->close();
}

// A read transaction on the source: while it is open no other connection can commit, so the file
// on disk stays one picture from the first byte copied to the last one compared.
class ReadLock {
public:
    explicit ReadLock(Connection& connection) : m_connection(connection) {
        m_connection.exec(QStringLiteral("BEGIN"));
        m_connection.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    ~ReadLock() {
        try {
            m_connection.exec(QStringLiteral("COMMIT"));
        } catch (const DbError& error) {
            qCWarning(lcData) << "backup: read lock not released:" << error.description();
        }
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    Connection& m_connection;
};

// A file that a writer left in write-ahead mode keeps committed pages in its log beside it: the
// database file alone is not the whole picture.
bool usesWriteAheadLog(Connection& connection) {
    Statement statement = connection.statement(QStringLiteral("PRAGMA journal_mode"));
    return statement.step() && statement.value(0).toString().compare(u"wal", Qt::CaseInsensitive) == 0;
}

// Copies the whole picture through the engine's online backup, pages from the log included, and
// checks the copy's pages: the file on disk is not the picture, so there is nothing to compare with.
void copyThroughBackup(Connection& source, const QString& target, const Progress& progress) {
    auto to = Connection::openFile(target, Connection::Access::Create, Connection::Reuse::Fresh);
    // A new file that is removed on any failure needs neither a journal nor a flush per page.
    to->exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    to->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3_backup* backup =
        sqlite3_backup_init(sqliteengine::handle(*to), "main", sqliteengine::handle(source), "main");
    if (!backup) throw sqliteengine::failure(*to, sqlite3_errcode(sqliteengine::handle(*to)));
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK) {
        // The source is held by this connection's read transaction: no step waits for a writer.
        rc = sqlite3_backup_step(backup, kBackupPagesPerStep);
        const qint64 pages = sqlite3_backup_pagecount(backup);
        if (progress) progress(pages - sqlite3_backup_remaining(backup), pages);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw sqliteengine::failure(*to, rc);
    to->close();
    syncToDevice(target);
    requireIntactCopy(target, Check::Quick);
}

// A file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

DbError writeFailure(const QString& target, int error) {
    if (error == ENOSPC) {
        return failure(
            SQLITE_FULL,
            QStringLiteral("Il disco di destinazione è pieno: la copia \"%1\" non è stata scritta. "
                           "Liberare spazio o scegliere un'altra unità.")
                .arg(target));
    }
    return failure(SQLITE_IOERR_WRITE, QStringLiteral("Impossibile scrivere la copia \"%1\": %2")
                                           .arg(target, QString::fromLocal8Bit(std::strerror(error))));
}

void writeAll(const Descriptor& file, const QString& name, const char* bytes, qint64 size, qint64 at) {
    while (size > 0) {
        const ssize_t written = ::pwrite(file.get(), bytes, static_cast<size_t>(size), at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw writeFailure(name, written < 0 ? errno : ENOSPC);
        bytes += written;
        at += written;
        size -= written;
    }
}

// Copies the locked file and reads every piece of the copy back as soon as it is written, comparing
// it with the piece of the database while both are still in the processor's cache: a copy that
// passes is exactly the picture the database showed, so it is as sound as the database was.
void copyAndCompare(const QString& source, const QString& target, const Progress& progress) {
    const Descriptor from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!from.isOpen() || ::fstat(from.get(), &info) != 0) {
        throw failure(SQLITE_IOERR_READ,
                      QStringLiteral("Impossibile leggere il database \"%1\".").arg(source));
    }
    const Descriptor to(
        ::open(QFile::encodeName(target).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!to.isOpen()) throw writeFailure(target, errno);
    ::posix_fadvise(from.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto mismatch = [&] {
        return failure(
            SQLITE_CORRUPT,
            QStringLiteral("La copia \"%1\" non corrisponde al database \"%2\".").arg(target, source));
    };
    std::vector<char> original(kBackupChunk);
    std::vector<char> copied(kBackupChunk);
    const qint64 size = info.st_size;
    for (qint64 at = 0; at < size;) {
        const ssize_t read =
            ::pread(from.get(), original.data(), static_cast<size_t>(std::min(kBackupChunk, size - at)), at);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) throw mismatch();
        writeAll(to, target, original.data(), read, at);
        if (::pread(to.get(), copied.data(), static_cast<size_t>(read), at) != read ||
            std::memcmp(original.data(), copied.data(), static_cast<size_t>(read)) != 0)
            throw mismatch();
        at += read;
        // The device starts writing what is done while the copy goes on, so the flush at the end
        // waits only for the last pieces.
        if (at % kWriteBehind == 0)
            ::sync_file_range(to.get(), at - kWriteBehind, kWriteBehind, SYNC_FILE_RANGE_WRITE);
        if (progress) progress(at, size);
    }
    if (::fdatasync(to.get()) != 0) {
        throw failure(SQLITE_IOERR_FSYNC,
                      QStringLiteral("Impossibile scrivere su disco il file \"%1\".").arg(target));
    }
}

struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
};

std::vector<SchemaObject> schemaObjects(Connection& damaged) {
    std::vector<SchemaObject> objects;
    Statement statement = damaged.statement(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                       "substr(name, 1, 7) <> 'sqlite_' ORDER BY type = 'table' DESC, rowid"));
    while (statement.step()) {
        objects.push_back({statement.value(0).toString(), statement.value(1).toString(),
                           statement.value(2).toString(), statement.value(3).toString()});
    }
    return objects;
}

QString bracketed(const QString& name) {
    return u'[' + name + u']';
}

// Reads a damaged file. A damaged page can spoil the connection that met it, so after a failure
// the next read goes through a new one.
class DamagedReader {
public:
    explicit DamagedReader(QString path) : m_path(std::move(path)) {}

    Connection& connection() {
        if (!m_connection || !m_connection->isOpen()) m_connection = openDamaged(m_path);
        return *m_connection;
    }
    void spoilt() {
        if (m_connection) m_connection->close();
    }

    // The first column of the first row, null when the statement meets a damaged page.
    QVariant scalar(const QString& sql) {
        try {
            Statement statement = connection().statement(sql);
            return statement.step() ? statement.value(0) : QVariant();
        } catch (const DbError& error) {
            qCWarning(lcData) << "repair: not readable:" << sql << error.description();
            spoilt();
            return {};
        }
    }

private:
    QString m_path;
    std::shared_ptr<Connection> m_connection;
};

// Rows the damaged file still counts for a table: the largest count that the table or any of its
// indexes gives, since damage can hide rows from some of them; -1 when none can be read.
qint64 expectedRows(DamagedReader& damaged, const QString& table, const QStringList& indexes) {
    qint64 expected = -1;
    QStringList counts{QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(bracketed(table))};
    for (const QString& index : indexes)
        counts << QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2")
                      .arg(bracketed(table), bracketed(index));
    for (const QString& sql : counts) {
        const QVariant count = damaged.scalar(sql);
        if (!count.isNull()) expected = std::max(expected, count.toLongLong());
    }
    return expected;
}

struct RowCopy {
    QString select;  // rowid and every column of a rowid range of the damaged table
    QString insert;  // the same into the new table, a row already there left as it is
    int columns = 0;
};

// Copies the rows of a rowid range that can be read. A range that meets a damaged page is halved
// until the damage is narrowed to single rows, so every row outside a damaged page comes across;
// rows copied before the damage was met are not copied twice.
void copyRange(DamagedReader& damaged, Connection& fresh, const RowCopy& copy, qint64 first, qint64 last) {
    try {
        Statement rows = damaged.connection().statement(copy.select);
        rows.bind({first, last});
        QVariantList row(copy.columns);
        while (rows.step()) {
            for (int i = 0; i < copy.columns; ++i) row[i] = rows.value(i);
            fresh.exec(copy.insert, row);
        }
    } catch (const DbError&) {
        damaged.spoilt();
        if (first == last) return;
        const qint64 middle = first + (last - first) / 2;
        copyRange(damaged, fresh, copy, first, middle);
        copyRange(damaged, fresh, copy, middle + 1, last);
    }
}

// The highest row number read in order from the start of a table before damage stops the reading.
qint64 lastReadable(DamagedReader& damaged, const QString& table) {
    qint64 last = 0;
    try {
        Statement rows = damaged.connection().statement(
            QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(bracketed(table)));
        while (rows.step()) last = rows.value(0).toLongLong();
    } catch (const DbError&) {
        damaged.spoilt();
    }
    return last;
}

TableRecovery recoverTable(DamagedReader& damaged, Connection& fresh, const QString& table,
                           const QStringList& indexes, qint64 lastCounter) {
    TableRecovery recovery{table};
    recovery.expected = expectedRows(damaged, table, indexes);
    QStringList columns;
    {
        Statement info = fresh.statement(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        info.bind({table});
        while (info.step()) columns << bracketed(info.value(0).toString());
    }
    const QString list = columns.join(QStringLiteral(", "));
    const RowCopy copy{QStringLiteral("SELECT rowid, %2 FROM %1 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                           .arg(bracketed(table), list),
                       QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (?%3)")
                           .arg(bracketed(table), list, QStringLiteral(", ?").repeated(columns.size())),
                       static_cast<int>(columns.size()) + 1};
    const QVariant low = damaged.scalar(QStringLiteral("SELECT min(rowid) FROM %1").arg(bracketed(table)));
    const QVariant high = damaged.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(bracketed(table)));
    // When the ends of the table cannot be read (a file cut short loses its last pages), the rows
    // read in order up to the damage and the counter say how far its rows went.
    const qint64 first = low.isNull() ? 1 : low.toLongLong();
    const qint64 last =
        std::max(high.isNull() ? lastReadable(damaged, table) : high.toLongLong(), lastCounter);
    for (qint64 from = first; from <= last; from += kRepairRange)
        copyRange(damaged, fresh, copy, from, std::min(last, from + kRepairRange - 1));
    Statement count = fresh.statement(QStringLiteral("SELECT count(*) FROM %1").arg(bracketed(table)));
    count.step();
    recovery.recovered = count.value(0).toLongLong();
    return recovery;
}

// The counters' last values, as far as they can be read.
QHash<QString, qint64> counters(Connection& damaged) {
    QHash<QString, qint64> result;
    try {
        Statement statement = damaged.statement(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (statement.step()) {
            result.insert(statement.value(0).toString(), statement.value(1).toLongLong());
        }
    } catch (const DbError& error) {
        qCWarning(lcData) << "repair: counters not read:" << error.description();
    }
    return result;
}

QList<TableRecovery> rebuild(const QString& damagedPath, const QString& freshPath) {
    std::vector<SchemaObject> objects;
    QHash<QString, qint64> lastCounters;
    schema::Identity identity;
    {
        auto damaged = openDamaged(damagedPath);
        identity = schema::identify(*damaged);
        if (identity.applicationId != schema::kMainApplicationId &&
            identity.applicationId != schema::kLogApplicationId) {
            throw DbError(DbError::Kind::Damaged, DbError::DamagedNumber,
                          QStringLiteral("nel file non è rimasto nessun dato leggibile. Rimettere al suo "
                                         "posto l'ultimo backup."));
        }
        objects = schemaObjects(*damaged);
        lastCounters = counters(*damaged);
        damaged->close();
    }

    auto fresh = Connection::openFile(freshPath, Connection::Access::Create, Connection::Reuse::Fresh);
    DamagedReader damaged(damagedPath);
    fresh->exec(QStringLiteral("BEGIN"));
    QList<TableRecovery> recovered;
    for (const SchemaObject& object : objects) {
        if (object.type == u"table") fresh->exec(object.sql);
    }
    for (const SchemaObject& object : objects) {
        if (object.type != u"table") continue;
        QStringList indexes;
        for (const SchemaObject& other : objects) {
            if (other.type == u"index" && other.table == object.name) indexes << other.name;
        }
        recovered << recoverTable(damaged, *fresh, object.name, indexes, lastCounters.value(object.name));
    }
    // Counters go on from where they were, not from the highest row that survived.
    for (auto counter = lastCounters.cbegin(); counter != lastCounters.cend(); ++counter) {
        fresh->exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                    {counter.value(), counter.key()});
        fresh->exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                   "(SELECT 1 FROM sqlite_sequence WHERE name = ?)"),
                    {counter.key(), counter.value(), counter.key()});
    }
    for (const SchemaObject& object : objects) {
        if (object.type != u"table") fresh->exec(object.sql);
    }
    fresh->exec(QStringLiteral("PRAGMA application_id = %1").arg(identity.applicationId));
    fresh->exec(QStringLiteral("PRAGMA user_version = %1").arg(identity.version));
    fresh->exec(QStringLiteral("COMMIT"));
    fresh->close();
    syncToDevice(freshPath);
    requireIntactCopy(freshPath, Check::Full);
    return recovered;
}

// Makes again what the schema has and a main file lacks; a log file is left as it is.
QStringList restoreSchema(Connection& connection) {
    if (schema::identify(connection).applicationId != schema::kMainApplicationId) return {};
    return schema::restoreMissing(connection);
}

QStringList restoreSchema(const QString& path) {
    auto connection = openForMaintenance(path);
    QStringList restored = restoreSchema(*connection);
    connection->close();
    return restored;
}

QString unusedName(const QString& base) {
    const QFileInfo info(base);
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) {
        name = info.dir().filePath(
            QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    }
    return name;
}

}  // namespace

void backupDatabase(const QString& source, const QString& target, const Progress& progress) {
    if (QFileInfo::exists(target)) {
        throw failure(SQLITE_CANTOPEN,
                      QStringLiteral("Il file di destinazione \"%1\" esiste già.").arg(target));
    }
    // The copy takes the target's name only once it is whole, checked and on the device: a copy
    // cut short (a kill, a stick pulled out) is never found under the name a restore looks for.
    const QString partial = target + QStringLiteral(".parziale");
    removeWithJournal(partial);
    try {
        auto from = openForMaintenance(source);
        if (progress) progress(0, 0);
        {
            const ReadLock lock(*from);
            if (usesWriteAheadLog(*from))
                copyThroughBackup(*from, partial, progress);
            else
                copyAndCompare(source, partial, progress);
        }
        from->close();
        requireReadableCopy(partial);
        if (!platform::renameWithoutReplacing(partial, target)) {
            throw failure(SQLITE_CANTOPEN,
                          QStringLiteral("Impossibile dare alla copia il nome \"%1\".").arg(target));
        }
        syncToDevice(QFileInfo(target).absolutePath());
    } catch (const DbError&) {
        removeWithJournal(partial);
        throw;
    }
}

void compactDatabase(const QString& source, const QString& target) {
    removeWithJournal(target);
    if (QFileInfo::exists(target)) {
        throw failure(SQLITE_CANTOPEN,
                      QStringLiteral("Impossibile eliminare il file \"%1\" rimasto da una compattazione "
                                     "precedente.")
                          .arg(target));
    }
    try {
        auto connection = openForMaintenance(source);
        connection->exec(QStringLiteral("VACUUM INTO ?"), {target});
        connection->close();
        syncToDevice(target);
        // The engine wrote every page of the copy afresh: walking them all is the check that fits.
        requireIntactCopy(target, Check::Quick);
    } catch (const DbError&) {
        removeWithJournal(target);
        throw;
    }
}

void replaceDatabase(const QString& replacement, const QString& path) {
    // The copy of the program that holds the archive goes on holding it under the new file.
    ArchiveLock::Handover handover(path, replacement);
    // rename() swaps the name over in one step; removing the old file first would leave a moment
    // with no database at all.
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()) != 0) {
        throw failure(
            SQLITE_CANTOPEN,
            QStringLiteral("Impossibile sostituire il database \"%1\" con \"%2\".").arg(path, replacement));
    }
    handover.done();
    syncToDevice(QFileInfo(path).absolutePath());
}

RepairReport repairDatabase(const QString& path, const QString& damagedCopy) {
    RepairReport report;
    // A file the engine cannot even open as a database of the program (cut short) goes straight
    // to the rebuild.
    bool unreadable = false;
    {
        std::shared_ptr<Connection> connection;
        try {
            connection = openForMaintenance(path);
        } catch (const DbError& error) {
            if (error.kind() != DbError::Kind::Damaged) throw;
            unreadable = true;
        }
        if (connection && isIntact(*connection)) {
            report.restored = restoreSchema(*connection);
            return report;
        }
        report.damagedCopy = unusedName(damagedCopy);
        if (connection) connection->close();
    }
    // The damaged file is kept as it was found, before anything writes to it.
    if (!QFile::copy(path, report.damagedCopy)) {
        throw failure(SQLITE_CANTOPEN,
                      QStringLiteral("Impossibile conservare una copia del database danneggiato "
                                     "in \"%1\".")
                          .arg(report.damagedCopy));
    }
    if (!unreadable) {
        auto connection = openForMaintenance(path);
        try {
            connection->exec(QStringLiteral("REINDEX"));
        } catch (const DbError& error) {
            qCWarning(lcData) << "repair: reindex failed:" << error.description();
        }
        if (isIntact(*connection)) {
            QFile::remove(report.damagedCopy);
            report.damagedCopy.clear();
            report.outcome = RepairReport::Outcome::IndexesRebuilt;
            report.restored = restoreSchema(*connection);
            return report;
        }
    }
    const QString fresh = path + QStringLiteral(".ripristino");
    removeWithJournal(fresh);
    try {
        // Rebuilt from the copy taken above: the reindex may have written to the original.
        report.tables = rebuild(report.damagedCopy, fresh);
        replaceDatabase(fresh, path);
    } catch (const DbError& error) {
        removeWithJournal(fresh);
        throw DbError(
            error.kind(), error.number(),
            QStringLiteral("Impossibile riparare il database \"%1\": %2").arg(path, error.description()));
    }
    report.outcome = RepairReport::Outcome::Rebuilt;
    report.restored = restoreSchema(path);
    return report;
}

}  // namespace data
