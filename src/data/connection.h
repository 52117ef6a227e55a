#pragma once

#include "data/dberror.h"
#include "data/dialect.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

class Catalogue;
class Connection;

// A prepared statement in use: bound, stepped, and reset when it goes out of scope, so that no
// statement keeps the file locked longer than one call.
class Statement {
public:
    Statement(Connection& connection, sqlite3_stmt* statement, bool owned);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Binds positional parameters; their number must match the statement's.
    void bind(const QVariantList& parameters);
    // Steps once: true when a row is there to read, false when the statement has finished.
    bool step();
    sqlite3_stmt* handle() const { return m_statement; }

private:
    Connection* m_connection;
    sqlite3_stmt* m_statement;
    bool m_owned;
};

// An open engine connection with the dialect's functions registered, its schema catalogue and a
// cache of prepared statements. Shared by the Database that opened it and its record sets, so that
// a record set outliving its Database fails cleanly instead of touching a closed handle.
class Connection {
public:
    // Pooled: closed connections are kept idle for a while and handed out again for the same file
    // (the engine parses the schema on every new handle, which costs more than the rest of a
    // lookup); a file replaced on disk is never served from an idle handle. Fresh: a new handle
    // that reads the file as it is, for maintenance; idle handles of the file are closed first.
    enum class Reuse { Pooled, Fresh };

    // Opens a connection on an existing file with the functions registered; flags as sqlite3_open_v2.
    // The catalogue is read on first use.
    static std::shared_ptr<Connection> openFile(const QString& path, int flags, Reuse reuse = Reuse::Pooled);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Ends this connection; its engine handle waits idle in the pool when it holds no lock.
    void close();
    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    // Throws when the connection has been closed.
    void checkOpen() const;

    std::shared_ptr<const Translation> translate(const QString& sql);
    // A prepared statement for engine text (already translated), from the cache when possible.
    Statement statement(const QString& sql);
    // Runs engine text that returns no rows.
    void exec(const QString& sql, const QVariantList& parameters = {});

    // The DbError for the engine's last failure on this connection.
    DbError failure(int resultCode, const QString& sql = {}) const;

    QString nextSavepointName() { return QStringLiteral("tessaro_%1").arg(++m_savepoints); }

private:
    friend class Statement;
    friend class ConnectionPool;
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    Connection(sqlite3* db, const QString& path, bool readOnly, const QByteArray& fileIdentity);
    void release(sqlite3_stmt* statement);
    bool isIdle() const;
    void closeHandle();

    sqlite3* m_db;
    QString m_path;
    bool m_readOnly;
    bool m_poolable = true;
    QByteArray m_fileIdentity;  // device and inode of the file when it was opened
    std::shared_ptr<Catalogue> m_catalogue;
    QHash<QString, CachedStatement> m_statements;
    int m_savepoints = 0;
};

}  // namespace data
