#include "data/connection.h"

#include "data/catalogue.h"
#include "data/datalog.h"
#include "data/sqlfunctions.h"
#include "data/values.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QFile>
#include <algorithm>
#include <deque>

namespace data {

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr int kMaxCachedStatements = 64;

constexpr size_t kMaxIdleConnections = 4;

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// What tells a file from another one that later took its name (compaction and repair swap files).
QByteArray fileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(info.st_ino));
}

bool isReadOnly(int flags) {
    return flags & SQLITE_OPEN_READONLY;
}

}  // namespace

// Idle engine handles of closed connections, most recently closed last.
class ConnectionPool {
public:
    static std::unique_ptr<Connection> take(const QString& path, int flags) {
        auto& connections = idle();
        const QByteArray identity = fileIdentity(path);
        for (auto it = connections.end(); it != connections.begin();) {
            --it;
            Connection& candidate = **it;
            if (candidate.m_path != path || candidate.m_readOnly != isReadOnly(flags)) continue;
            std::unique_ptr<Connection> connection = std::move(*it);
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
        for (auto it = connections.begin(); it != connections.end();) {
            if ((*it)->m_path == path) {
                (*it)->closeHandle();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void put(std::unique_ptr<Connection> connection) {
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
    static std::deque<std::unique_ptr<Connection>>& idle() {
        static std::deque<std::unique_ptr<Connection>> connections;
        return connections;
    }
};

Statement::Statement(Connection& connection, sqlite3_stmt* statement, bool owned)
    : m_connection(&connection), m_statement(statement), m_owned(owned) {}

Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement), m_owned(other.m_owned) {
    other.m_statement = nullptr;
}

Statement::~Statement() {
    if (!m_statement) return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    if (m_owned) {
        sqlite3_finalize(m_statement);
    } else {
        m_connection->release(m_statement);
    }
}

void Statement::bind(const QVariantList& parameters) {
    const int expected = sqlite3_bind_parameter_count(m_statement);
    if (expected != parameters.size()) {
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("Numero di parametri errato: l'istruzione ne attende %1, ne sono stati "
                                     "forniti %2. (%3)")
                          .arg(expected)
                          .arg(parameters.size())
                          .arg(QString::fromUtf8(sqlite3_sql(m_statement))));
    }
    for (int i = 0; i < expected; ++i) values::bind(m_statement, i + 1, parameters[i]);
}

bool Statement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const DbError error = m_connection->failure(rc, QString::fromUtf8(sqlite3_sql(m_statement)));
    sqlite3_reset(m_statement);
    throw error;
}

std::shared_ptr<Connection> Connection::openFile(const QString& path, int flags, Reuse reuse) {
    if (reuse == Reuse::Fresh) {
        ConnectionPool::forget(path);
    } else if (std::unique_ptr<Connection> idle = ConnectionPool::take(path, flags)) {
        return idle;
    }
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString message = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(DbError::Kind::NotFound, code,
                      QStringLiteral("Impossibile aprire il database \"%1\". (%2)").arg(path, message), code);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Double quotes are text in the dialect; the engine must never take them for names or text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlfunctions::registerAll(db);
    auto connection =
        std::shared_ptr<Connection>(new Connection(db, path, isReadOnly(flags), fileIdentity(path)));
    connection->m_poolable = reuse == Reuse::Pooled;
    return connection;
}

Connection::Connection(sqlite3* db, const QString& path, bool readOnly, const QByteArray& fileIdentity)
    : m_db(db), m_path(path), m_readOnly(readOnly), m_fileIdentity(fileIdentity) {}

Connection::~Connection() {
    close();
}

void Connection::close() {
    if (!m_db) return;
    if (m_poolable && isIdle()) {
        // Handed on to the pool under a fresh object, so nobody who held this one can reach it.
        auto idle = std::unique_ptr<Connection>(new Connection(m_db, m_path, m_readOnly, m_fileIdentity));
        idle->m_catalogue = std::move(m_catalogue);
        idle->m_statements = std::move(m_statements);
        m_statements.clear();
        m_db = nullptr;
        ConnectionPool::put(std::move(idle));
        return;
    }
    closeHandle();
}

void Connection::closeHandle() {
    if (!m_db) return;
    for (const CachedStatement& cached : std::as_const(m_statements)) sqlite3_finalize(cached.statement);
    m_statements.clear();
    // close_v2 waits for statements still held by a caller; the handle is gone for us either way.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// No transaction open and no statement running: the handle holds no lock and can wait in the pool.
bool Connection::isIdle() const {
    if (!sqlite3_get_autocommit(m_db)) return false;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(m_db, nullptr); statement;
         statement = sqlite3_next_stmt(m_db, statement)) {
        if (sqlite3_stmt_busy(statement)) return false;
    }
    return std::none_of(m_statements.begin(), m_statements.end(),
                        [](const CachedStatement& cached) { return cached.inUse; });
}

void Connection::checkOpen() const {
    if (!m_db) {
        throw DbError(DbError::Kind::Other, SQLITE_MISUSE,
                      QStringLiteral("La connessione al database \"%1\" è chiusa.").arg(m_path));
    }
}

std::shared_ptr<const Translation> Connection::translate(const QString& sql) {
    checkOpen();
    if (!m_catalogue) m_catalogue = Catalogue::of(m_db);
    return m_catalogue->translation(sql);
}

Statement Connection::statement(const QString& sql) {
    checkOpen();
    if (auto it = m_statements.find(sql); it != m_statements.end() && !it->inUse) {
        it->inUse = true;
        return Statement(*this, it->statement, false);
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), utf8.size() + 1, SQLITE_PREPARE_PERSISTENT,
                                      &prepared, &tail);
    if (rc != SQLITE_OK) throw failure(rc, sql);
    if (!prepared || (tail && !QByteArray(tail).trimmed().isEmpty())) {
        sqlite3_finalize(prepared);
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("L'istruzione SQL deve essere una sola. (%1)").arg(sql));
    }
    if (m_statements.contains(sql)) return Statement(*this, prepared, true);  // the cached one is busy
    if (m_statements.size() >= kMaxCachedStatements) {
        for (auto it = m_statements.begin(); it != m_statements.end();) {
            if (it->inUse) {
                ++it;
            } else {
                sqlite3_finalize(it->statement);
                it = m_statements.erase(it);
            }
        }
    }
    m_statements.insert(sql, {prepared, true});
    return Statement(*this, prepared, false);
}

void Connection::release(sqlite3_stmt* statement) {
    for (CachedStatement& cached : m_statements) {
        if (cached.statement == statement) {
            cached.inUse = false;
            return;
        }
    }
}

void Connection::exec(const QString& sql, const QVariantList& parameters) {
    Statement statement = this->statement(sql);
    statement.bind(parameters);
    while (statement.step()) {
    }
}

DbError Connection::failure(int resultCode, const QString& sql) const {
    const int code = m_db ? sqlite3_extended_errcode(m_db) : resultCode;
    const QString message = m_db ? engineMessage(m_db) : QString::fromUtf8(sqlite3_errstr(resultCode));
    if (!sql.isEmpty()) qCWarning(lcData) << "statement failed:" << message << "in" << sql;
    switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return DbError(
                DbError::Kind::DuplicateKey, code,
                QStringLiteral("Impossibile salvare il record: il valore del campo chiave è già presente "
                               "nella tabella. (%1)")
                    .arg(message),
                code);
        case SQLITE_CONSTRAINT_NOTNULL:
            return DbError(DbError::Kind::Other, code,
                           QStringLiteral("Il campo non può contenere un valore Null. (%1)").arg(message),
                           code);
        default:
            break;
    }
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbError(
                DbError::Kind::Locked, code,
                QStringLiteral("Il database è bloccato da un'altra operazione in corso. (%1)").arg(message),
                code);
        case SQLITE_NOTADB:
            return DbError(
                DbError::Kind::NotADatabase, code,
                QStringLiteral("Il file \"%1\" non è un database valido. (%2)").arg(m_path, message), code);
        case SQLITE_CORRUPT:
            return DbError(DbError::Kind::Other, code,
                           QStringLiteral("Il database \"%1\" è danneggiato. (%2)").arg(m_path, message),
                           code);
        case SQLITE_ERROR:
            return DbError(DbError::Kind::Syntax, code,
                           QStringLiteral("Errore nell'istruzione SQL: %1").arg(message), code);
        default:
            return DbError(DbError::Kind::Other, code, QStringLiteral("Errore del database: %1").arg(message),
                           code);
    }
}

}  // namespace data
