// The SQLite engine under Connection: statements, connections with a pool of idle handles, the
// catalogue read from the file's schema, and the one place that turns engine failures into the
// program's Italian messages.
#include "data/sqlite/engine.h"
#include "data/archivelock.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/datalog.h"
#include "data/sqlite/functions.h"
#include "data/typedinput.h"
#include "platform/settings.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <deque>

namespace data {

namespace {

// The engine retries a locked file for up to 2000 ms before a statement gives up with SQLITE_BUSY,
// which engineFailure turns into the Locked message asking the user to retry.
constexpr int kBusyTimeoutMs = 2000;
// The pool holds at most this many idle handles; put closes the oldest, at the front, as soon as
// one more arrives.
constexpr size_t kMaxIdleConnections = 4;
// The engine's page cache per connection, in MB, unless tessaro.ini says otherwise
// ([database] cache_mb); never less than the floor, below which counting a large archive's
// records reads its pages from disk again each time.
constexpr int kDefaultCacheMegabytes = 32;
constexpr int kLeastCacheMegabytes = 32;

// A setting that does not convert to a whole number gives the default; a number below the floor is
// raised to it. For example, cache_mb=8 gives 32 and cache_mb=128 gives 128.
int cacheMegabytes() {
    bool ok = false;
    const int configured = platform::setting(QStringLiteral("database/cache_mb")).toInt(&ok);
    return ok ? std::max(configured, kLeastCacheMegabytes) : kDefaultCacheMegabytes;
}

// With a handle, the text of that handle's last error. Without one, when opening failed before a
// handle existed, the engine's generic text for the code.
QString engineMessage(sqlite3* db, int code) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
}

// The name after "no such table: " or "no such column: " in an engine message.
QString missingName(const QString& message, QLatin1StringView what) {
    // For example, "no such table: Clienti" gives "Clienti". Any other message gives an empty
    // string, which callers read as no match.
    const QString prefix = QStringLiteral("no such %1: ").arg(what);
    return message.startsWith(prefix) ? message.mid(prefix.size()) : QString();
}

// The file, or the disk or folder holding it, is gone from its path. The DBMOVED, CANTOPEN and
// IOERR cases below choose this message.
DbError vanished(const QString& path) {
    return DbError(
        DbError::Kind::Vanished, DbError::VanishedNumber,
        QStringLiteral("L'archivio \"%1\" non si trova più al suo posto: il file è stato spostato o "
                       "eliminato, oppure il disco o la cartella di rete che lo contiene non è più "
                       "collegato. L'operazione non è stata salvata. Ricollegare il disco o "
                       "rimettere il file al suo posto, poi avviare di nuovo Tessaro.")
            .arg(path));
}

// Another file now sits at the archive's path. It is used when the engine reports DBMOVED and the
// path still exists, and by openFile when the archive lock no longer holds the file at its path.
DbError replaced(const QString& path) {
    return DbError(DbError::Kind::Replaced, DbError::ReplacedNumber,
                   QStringLiteral("L'archivio \"%1\" è stato sostituito da un altro file mentre Tessaro era "
                                  "aperto: le ultime modifiche non sono state salvate. Chiudere Tessaro e "
                                  "avviarlo di nuovo per lavorare sul file che ora si trova al suo posto.")
                       .arg(path));
}

}  // namespace

// The engine's failure as the user reads it: what happened, by its meaning, and what to do. The
// engine's own (English) text and code go to the log only.
DbError engineFailure(int code, const QString& message, const QString& path, const QString& sql) {
    // The user's text leaves out the engine's code, message and SQL, so they are kept here.
    qCWarning(lcData) << "engine failure" << code << message << "on" << path << "in" << sql;
    using Kind = DbError::Kind;
    // The first switch matches full extended codes, for the cases whose meaning differs from their
    // primary code. Every other code falls through to the primary-code switch, so a CHECK
    // constraint failure, for example, reaches the generic SQLITE_CONSTRAINT case.
    switch (code) {
        // DBMOVED's primary code is READONLY, so it must be caught here or the user would be told
        // the file is read-only.
        case SQLITE_READONLY_DBMOVED:
            // The engine found another file, or none, under the name of the one it writes.
            if (!QFileInfo::exists(path)) return vanished(path);
            return replaced(path);
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return DbError(Kind::DuplicateKey, DbError::DuplicateKeyNumber,
                           QStringLiteral("Impossibile salvare il record: il valore del campo chiave è già "
                                          "presente nella tabella."));
        // Everything after the last dot is kept. For example, "NOT NULL constraint failed:
        // Clienti.Nome" gives "Nome".
        case SQLITE_CONSTRAINT_NOTNULL:
            // The engine names "table.column"; the column is kept so screens can name its heading.
            return DbError(Kind::Other, DbError::NullValue,
                           QStringLiteral("Il campo %1 non può contenere un valore Null.")
                               .arg(message.section(QLatin1Char('.'), -1)));
        default:
            break;
    }
    // The low byte of an extended code is its primary code. For example, SQLITE_IOERR_READ (266) &
    // 0xff is 10, which is SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_CONSTRAINT:
            return DbError(
                Kind::Other, DbError::ValidationRule,
                QStringLiteral("Il record non rispetta le regole della tabella e non è stato salvato."));
        // BUSY arrives only after the busy timeout has run out; LOCKED is a conflict within the
        // same process's use of the file.
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbError(
                Kind::Locked, DbError::LockedNumber,
                QStringLiteral("L'archivio è occupato da un'altra operazione in corso e l'operazione "
                               "non è stata eseguita. Riprovare tra qualche istante."));
        case SQLITE_READONLY:
            return DbError(
                Kind::ReadOnly, DbError::ReadOnlyDatabase,
                QStringLiteral("L'archivio \"%1\" è di sola lettura: le modifiche non possono essere "
                               "salvate. Per salvarle rendere scrivibili il file e la sua cartella, "
                               "oppure copiare l'archivio su un disco scrivibile, e avviare di nuovo "
                               "Tessaro.")
                    .arg(path));
        case SQLITE_NOTADB:
            return DbError(Kind::NotADatabase, DbError::NotADatabaseNumber,
                           QStringLiteral("Il file \"%1\" non è un database valido.").arg(path));
        case SQLITE_CORRUPT:
            return DbError(
                Kind::Damaged, DbError::DamagedNumber,
                QStringLiteral("Il database \"%1\" è danneggiato. Usare \"Ripristina Database\".").arg(path));
        case SQLITE_FULL:
            return DbError(
                Kind::DiskFull, DbError::DiskFullNumber,
                QStringLiteral("Il disco che contiene l'archivio \"%1\" è pieno: l'operazione non è "
                               "stata salvata e l'archivio è rimasto com'era. Liberare spazio sul "
                               "disco (eliminando file che non servono più o svuotando il cestino) e "
                               "ripetere l'operazione.")
                    .arg(path));
        // A missing folder means the disk or network share is gone, which is reported as vanished.
        // An existing folder with an unopenable file gets the plain cannot-open message.
        case SQLITE_CANTOPEN:
            if (!QFileInfo::exists(QFileInfo(path).absolutePath())) return vanished(path);
            return DbError(Kind::NotFound, DbError::FileNotFound,
                           QStringLiteral("Impossibile aprire il database \"%1\".").arg(path));
        case SQLITE_IOERR:
            // An I/O error on a path that no longer exists is the file having vanished, not a disk
            // fault.
            if (!QFileInfo::exists(path)) return vanished(path);
            return DbError(Kind::DiskError, DbError::DiskErrorNumber,
                           QStringLiteral("Il disco non ha potuto leggere o scrivere l'archivio \"%1\": "
                                          "l'operazione non è stata salvata. Verificare che il disco sia "
                                          "collegato e funzionante, poi avviare di nuovo Tessaro.")
                               .arg(path));
        case SQLITE_TOOBIG:
            return DbError(Kind::Other, DbError::TooLarge,
                           QStringLiteral("Il valore è troppo grande per essere salvato."));
        // A missing table means the archive is damaged and points to repair. A missing column is
        // an error in the statement. Anything else quotes the SQL that failed.
        case SQLITE_ERROR: {
            if (const QString table = missingName(message, QLatin1StringView("table")); !table.isEmpty()) {
                return DbError(Kind::Damaged, DbError::DamagedNumber,
                               QStringLiteral("La tabella %1 non esiste nel database. Usare \"Ripristina "
                                              "Database\".")
                                   .arg(table));
            }
            if (const QString column = missingName(message, QLatin1StringView("column")); !column.isEmpty()) {
                return DbError(Kind::Syntax, DbError::UnknownColumn,
                               QStringLiteral("Il campo %1 non esiste nel database.").arg(column));
            }
            return DbError(Kind::Syntax, DbError::SyntaxNumber,
                           QStringLiteral("Errore nell'istruzione SQL. (%1)").arg(sql));
        }
        // Any code not handled above gets a general refusal; its details are only in the log
        // written at the top.
        default:
            return DbError(Kind::Other, DbError::EngineFailure,
                           QStringLiteral("Il database \"%1\" ha rifiutato l'operazione, che non è stata "
                                          "eseguita. I dettagli sono nel registro del programma.")
                               .arg(path));
    }
}

namespace {

// What tells a file from another one that later took its name (compaction and repair swap files).
QByteArray fileIdentity(const QString& path) {
    // The result has the form "device:inode". A failing stat, such as for an absent file, gives an
    // empty array, which take never treats as a match.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(info.st_ino));
}

// Owns the prepared statement and finalizes it when destroyed.
class SqliteStatement : public EngineStatement {
public:
    SqliteStatement(const QString& path, sqlite3_stmt* statement) : m_path(path), m_statement(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(m_statement); }
    void bind(int position, const QVariant& value) override;
    bool step() override;
    // Bindings are cleared so that a reused statement starts with every parameter NULL rather than
    // holding the previous call's values.
    void reset() override {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    int columnCount() const override { return sqlite3_column_count(m_statement); }
    QVariant value(int column) const override;
    ColumnInfo column(int column) const override {
        ColumnInfo info;
        info.name = QString::fromUtf8(sqlite3_column_name(m_statement, column));
        // This is the table column the result comes from; an expression yields no origin, so the
        // name is empty.
        info.source = QString::fromUtf8(sqlite3_column_origin_name(m_statement, column));
        info.type = values::typeFromDeclaration(sqlite3_column_decltype(m_statement, column));
        return info;
    }
    QString sql() const override { return QString::fromUtf8(sqlite3_sql(m_statement)); }

private:
    // The file, for messages. Not the connection that prepared the statement: a cached statement
    // goes on with the handle into the pool and to the next connection, and the first one is gone.
    QString m_path;
    sqlite3_stmt* m_statement;
};

// Owns an engine handle. m_poolable decides whether close hands the handle to the pool or closes
// it.
class SqliteConnection : public Connection {
public:
    SqliteConnection(sqlite3* db, const QString& path, bool readOnly, const QByteArray& fileIdentity,
                     bool poolable)
        : Connection(path),
          m_db(db),
          m_readOnly(readOnly),
          m_poolable(poolable),
          m_fileIdentity(fileIdentity) {}
    ~SqliteConnection() override { close(); }

    bool isOpen() const override { return m_db != nullptr; }
    void close() override;
    int changes() const override { return sqlite3_changes(m_db); }
    qlonglong lastInsertId() const override { return sqlite3_last_insert_rowid(m_db); }
    // This is the engine's own view of the main file. It can be true for a connection opened
    // read-write when the file cannot be written.
    bool isReadOnly() const override { return m_db && sqlite3_db_readonly(m_db, "main") == 1; }
    sqlite3* handle() const {
        checkOpen();
        return m_db;
    }

    // The handle's extended code is used, so the first switch of engineFailure can match it.
    // Without a handle, the caller's code is used as it is.
    DbError failure(int code, const QString& sql) const {
        const int extended = m_db ? sqlite3_extended_errcode(m_db) : code;
        return engineFailure(extended, engineMessage(m_db, code), m_path, sql);
    }

protected:
    std::unique_ptr<EngineStatement> prepare(const QString& sql) override;
    std::shared_ptr<Catalogue> readCatalogue() override;

private:
    friend class ConnectionPool;
    bool isIdle() const;
    void closeHandle();
    QList<QVariantList> rows(const QString& sql, const QVariantList& parameters = {});

    sqlite3* m_db;
    bool m_readOnly;
    bool m_poolable;
    QByteArray m_fileIdentity;  // device and inode of the file when it was opened
};

// Null or invalid values bind NULL, and true is stored as -1, false as 0. Dates and date-times are
// bound as ISO text, the form that month(), year() and day() read.
void SqliteStatement::bind(int position, const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(m_statement, position);
    } else if (value.typeId() == QMetaType::Bool) {
        sqlite3_bind_int(m_statement, position, value.toBool() ? -1 : 0);
    } else if (isWholeNumber(value)) {
        sqlite3_bind_int64(m_statement, position, value.toLongLong());
    } else if (isNumber(value)) {
        sqlite3_bind_double(m_statement, position, value.toDouble());
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because the local
        // array is freed when this branch ends.
        sqlite3_bind_blob64(m_statement, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    } else {
        QString text;
        if (value.typeId() == QMetaType::QDate) {
            text = values::isoDate(value.toDate());
        } else if (value.typeId() == QMetaType::QDateTime) {
            text = values::isoDateTime(value.toDateTime());
        } else {
            text = value.toString();
        }
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text64(m_statement, position, utf8.constData(), utf8.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
}

// ROW gives true and DONE gives false. Any other code throws the mapped DbError with this
// statement's SQL, using the handle the statement was prepared on, which may belong to a later
// connection than the one that prepared it.
bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(m_statement);
    throw engineFailure(sqlite3_extended_errcode(db), engineMessage(db, rc), m_path, sql());
}

// The mapping follows the storage class of the value in this row, not the declared type: a column
// declared as text that holds 3 gives qlonglong 3. NULL gives an invalid QVariant.
QVariant SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                  sqlite3_column_bytes(m_statement, column)));
        case SQLITE_BLOB: {
            const char* blob = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return QVariant(QByteArray(blob, sqlite3_column_bytes(m_statement, column)));
        }
        default:
            return {};
    }
}

// Idle engine handles of closed connections, most recently closed last.
class ConnectionPool {
public:
    // Idle handles are searched from the most recent back. Every one for the same path and mode is
    // taken out of the pool. The first whose device and inode still match the file now on disk is
    // returned, marked poolable again; the others had the file swapped under them and are closed.
    // When the file is absent, every matching handle is closed and null is returned.
    static std::unique_ptr<SqliteConnection> take(const QString& path, bool readOnly) {
        auto& connections = idle();
        const QByteArray identity = fileIdentity(path);
        // The iterator is decremented before use, and erase returns the position after the removed
        // element, so the next decrement lands on the element before it.
        for (auto it = connections.end(); it != connections.begin();) {
            --it;
            SqliteConnection& candidate = **it;
            if (candidate.m_path != path || candidate.m_readOnly != readOnly) continue;
            std::unique_ptr<SqliteConnection> connection = std::move(*it);
            it = connections.erase(it);
            if (!identity.isEmpty() && connection->m_fileIdentity == identity) {
                connection->m_poolable = true;
                return connection;
            }
            connection->closeHandle();
        }
        return nullptr;
    }

    // Closes the idle handles of a file, which must not hide what is on disk now.
    static void forget(const QString& path) {
        auto& connections = idle();
        // Every idle handle for the path is closed, not just one.
        for (auto it = connections.begin(); it != connections.end();) {
            if ((*it)->m_path == path) {
                (*it)->closeHandle();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Appending puts the newest handle at the back, where take looks first. With a fifth idle
    // handle, the one at the front, closed longest ago, is closed.
    static void put(std::unique_ptr<SqliteConnection> connection) {
        // While it waits, ending it closes the handle (also when the pool itself ends at exit).
        connection->m_poolable = false;
        auto& connections = idle();
        connections.push_back(std::move(connection));
        while (connections.size() > kMaxIdleConnections) {
            connections.front()->closeHandle();
            connections.pop_front();
        }
    }

private:
    static std::deque<std::unique_ptr<SqliteConnection>>& idle() {
        static std::deque<std::unique_ptr<SqliteConnection>> connections;
        return connections;
    }
};

// Only an idle handle on a poolable connection is kept for reuse; otherwise the handle is closed
// here.
void SqliteConnection::close() {
    if (!m_db) return;
    if (m_poolable && isIdle()) {
        // Handed on to the pool under a fresh object, so nobody who held this one can reach it.
        auto idle = std::make_unique<SqliteConnection>(m_db, m_path, m_readOnly, m_fileIdentity, true);
        idle->m_catalogue = std::move(m_catalogue);
        idle->m_checkedPassword = std::move(m_checkedPassword);
        idle->m_statements = std::move(m_statements);
        // m_statements is cleared after the move so it is left empty, and m_db is reset so that
        // this object's destructor does nothing further.
        m_statements.clear();
        m_db = nullptr;
        ConnectionPool::put(std::move(idle));
        return;
    }
    closeHandle();
}

// The cached statements are dropped before the handle is closed; a second call does nothing once
// m_db is null.
void SqliteConnection::closeHandle() {
    if (!m_db) return;
    dropStatements();
    // close_v2 waits for statements still held by a caller; the handle is gone for us either way.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// No transaction open and no statement running: the handle holds no lock and can wait in the pool.
bool SqliteConnection::isIdle() const {
    // With autocommit off, a transaction is open and the handle holds a lock, so it must not wait
    // in the pool.
    if (!sqlite3_get_autocommit(m_db)) return false;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(m_db, nullptr); statement;
         statement = sqlite3_next_stmt(m_db, statement)) {
        if (sqlite3_stmt_busy(statement)) return false;
    }
    return !hasStatementInUse();
}

// The length passed includes the terminating NUL. SQLITE_PREPARE_PERSISTENT tells the engine the
// statement is kept for reuse.
std::unique_ptr<EngineStatement> SqliteConnection::prepare(const QString& sql) {
    checkOpen();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()) + 1,
                                      SQLITE_PREPARE_PERSISTENT, &prepared, &tail);
    if (rc != SQLITE_OK) throw failure(rc, sql);
    // Only one statement is allowed. "SELECT 1; SELECT 2" leaves a tail and is refused, while
    // "SELECT 1;" followed by spaces passes. Text with no statement at all gives a null prepared
    // statement and the same error.
    if (!prepared || (tail && !QByteArray(tail).trimmed().isEmpty())) {
        sqlite3_finalize(prepared);
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("L'istruzione SQL deve essere una sola. (%1)").arg(sql));
    }
    return std::make_unique<SqliteStatement>(m_path, prepared);
}

// Parameters bind from position 1. Every row is read into memory, and the statement is finalized
// when it goes out of scope, also when step throws.
QList<QVariantList> SqliteConnection::rows(const QString& sql, const QVariantList& parameters) {
    std::unique_ptr<EngineStatement> statement = prepare(sql);
    for (int i = 0; i < parameters.size(); ++i) statement->bind(i + 1, parameters[i]);
    QList<QVariantList> result;
    while (statement->step()) {
        QVariantList row;
        for (int column = 0; column < statement->columnCount(); ++column)
            row.append(statement->value(column));
        result.append(row);
    }
    return result;
}

// The catalogue's own reading of the schema: no dialect, statements not cached.
std::shared_ptr<Catalogue> SqliteConnection::readCatalogue() {
    // The type, name and SQL of every object, ordered by name, make up the schema text. It goes to
    // Catalogue::shared together with a function that reads the table definitions.
    QString schemaText;
    for (const QVariantList& row : rows(QStringLiteral(
             "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY "
             "name")))
        schemaText += row[0].toString() + u'\n';
    return Catalogue::shared(schemaText, [this] {
        QList<TableDefinition> tables;
        // Tables and views are read, leaving out the engine's own objects whose names start with
        // "sqlite_".
        for (const QVariantList& table :
             rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                 "substr(name, 1, 7) <> 'sqlite_'"))) {
            TableDefinition definition;
            definition.name = table[0].toString();
            QStringList keys;
            for (const QVariantList& column :
                 rows(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"),
                      {definition.name})) {
                const QString name = column[0].toString();
                definition.columns.append(name);
                // pk is above 0 for each column of the primary key. Only a one-column key sets
                // definition.key; with pk values 1 and 2 on two columns, no key is set.
                if (column[2].toInt() > 0) keys.append(name);
                const QByteArray type = column[1].toString().toUtf8();
                // A column counts as text by its declared type, as read by the same function that
                // statements use.
                if (values::typeFromDeclaration(type.constData()) == ColumnType::Text)
                    definition.textColumns.append(name);
            }
            if (keys.size() == 1) definition.key = keys.front();
            tables.append(definition);
        }
        return tables;
    });
}

}  // namespace

namespace sqliteengine {

// A connection of another engine is refused with a ConnectionClosed error. handle() also checks
// that the connection is still open.
sqlite3* handle(Connection& connection) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(&connection);
    if (!sqlite) {
        throw DbError(
            DbError::Kind::Other, DbError::ConnectionClosed,
            QStringLiteral("La connessione al database \"%1\" non è di SQLite.").arg(connection.path()));
    }
    return sqlite->handle();
}

DbError failure(Connection& connection, int code) {
    // The connection must be a SqliteConnection. The error carries no SQL text.
    return static_cast<SqliteConnection&>(connection).failure(code, {});
}

}  // namespace sqliteengine

std::shared_ptr<Connection> Connection::openFile(const QString& path, Access access, Reuse reuse) {
    // The archive this copy of the program holds is no longer the file under its name: nothing
    // may read the stranger as if it were the archive.
    if (const ArchiveLock* lock = ArchiveLock::heldOn(path); lock && !lock->holdsFileAtPath())
        throw replaced(path);
    // The lock check runs first, so neither a pooled handle nor a new one can reach a file that
    // replaced the archive.
    const bool readOnly = access == Access::ReadOnly;
    // Fresh closes every idle handle of the file and always opens a new one, which is also not
    // poolable, so closing it closes its handle. IdleOnly returns null when no idle handle
    // matches.
    if (reuse == Reuse::Fresh) {
        ConnectionPool::forget(path);
    } else if (std::unique_ptr<SqliteConnection> idle = ConnectionPool::take(path, readOnly)) {
        return idle;
    } else if (reuse == Reuse::IdleOnly) {
        return nullptr;
    }
    // Create adds CREATE to read-write. NOMUTEX leaves the engine without a lock of its own on the
    // handle, so each connection must be used by one thread at a time.
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (access == Access::Create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle may exist even though opening failed, so the error is built from it before it is
    // closed.
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const DbError error = engineFailure(code, engineMessage(db, rc), path, {});
        sqlite3_close_v2(db);
        throw error;
    }
    // Extended codes let engineFailure tell, for example, CONSTRAINT_UNIQUE apart from other
    // constraint failures.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Double quotes are text in the dialect; the engine must never take them for names or text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The collation and functions are registered here, before anything prepares a statement on the
    // handle.
    sqlfunctions::registerAll(db);
    // A negative size is in KiB.
    const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(cacheMegabytes() * 1024);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    // The file's device and inode, as they are at open time, are what take later compares with the
    // file on disk.
    return std::make_shared<SqliteConnection>(db, path, readOnly, fileIdentity(path), reuse != Reuse::Fresh);
}

}  // namespace data
