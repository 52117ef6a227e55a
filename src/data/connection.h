#pragma once

#include "data/dberror.h"
#include "data/dialect.h"
#include "data/values.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <unordered_map>

namespace data {

class Catalogue;
class Connection;

// One prepared statement of an engine. Steps throw DbError with an Italian description.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    virtual int parameterCount() const = 0;
    // Binds one parameter (1-based): dates as ISO text, booleans as -1/0.
    virtual void bind(int position, const QVariant& value) = 0;
    // True when a row is there to read, false when the statement has finished.
    virtual bool step() = 0;
    // Back to the start with no parameters bound, holding no lock.
    virtual void reset() = 0;
    virtual int columnCount() const = 0;
    // The current row's value as stored: null, qlonglong, double, QString or QByteArray.
    virtual QVariant value(int column) const = 0;
    // The result column's name, the table column it comes from (empty for an expression) and type.
    virtual ColumnInfo column(int column) const = 0;
    virtual QString sql() const = 0;
};

// A prepared statement in use: bound, stepped, and reset when it goes out of scope, so that no
// statement keeps the file locked longer than one call.
class Statement {
public:
    Statement(Connection& connection, EngineStatement& statement, std::unique_ptr<EngineStatement> owned);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Binds positional parameters; their number must match the statement's.
    void bind(const QVariantList& parameters);
    bool step();
    int columnCount() const { return m_statement->columnCount(); }
    QVariant value(int column) const { return m_statement->value(column); }
    ColumnInfo column(int column) const { return m_statement->column(column); }

private:
    Connection* m_connection;
    EngineStatement* m_statement;
    std::unique_ptr<EngineStatement> m_owned;  // set when the statement is not the cached one
};

// An open engine connection with the dialect's functions, its schema catalogue and a cache of
// prepared statements. Shared by the Database that opened it and its record sets, so that a record
// set outliving its Database fails cleanly instead of touching a closed handle. An engine adds a
// subclass; openFile() gives the SQLite one.
class Connection {
public:
    // Pooled: closed connections may be kept idle for a while and handed out again for the same
    // file; a file replaced on disk is never served from an idle one. Fresh: a new connection that
    // reads the file as it is, for maintenance; idle connections of the file are closed first.
    // IdleOnly: an idle connection of the pool, or null when there is none.
    enum class Reuse { Pooled, Fresh, IdleOnly };
    enum class Access { ReadOnly, ReadWrite, Create };

    // Opens an SQLite file (Create: created when missing). The catalogue is read on first use.
    static std::shared_ptr<Connection> openFile(const QString& path, Access access,
                                                Reuse reuse = Reuse::Pooled);

    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual bool isOpen() const = 0;
    // Ends this connection; the engine may keep its handle idle for reuse.
    virtual void close() = 0;
    const QString& path() const { return m_path; }
    // Throws when the connection has been closed.
    void checkOpen() const;

    const Catalogue& catalogue();
    std::shared_ptr<const Translation> translate(const QString& sql);
    // A prepared statement for engine text (already translated), from the cache when possible.
    Statement statement(const QString& sql);
    // Runs engine text that returns no rows.
    void exec(const QString& sql, const QVariantList& parameters = {});
    // Rows changed by the last insert, update or delete.
    virtual int changes() const = 0;
    // The counter given to the last row inserted.
    virtual qlonglong lastInsertId() const = 0;
    // Whether the file refuses writes (a read-only file or folder).
    virtual bool isReadOnly() const = 0;

    QString nextSavepointName() { return QStringLiteral("tessaro_%1").arg(++m_savepoints); }

    // The password this connection's file was checked with (what it is and that the password
    // opens it); a pooled connection handed out again for the same file keeps it, so the check is
    // made once per file and password, not once per screen or search.
    void markChecked(const QString& password) { m_checkedPassword = password; }
    bool isCheckedFor(const QString& password) const {
        return m_checkedPassword && *m_checkedPassword == password;
    }

protected:
    explicit Connection(const QString& path);
    virtual std::unique_ptr<EngineStatement> prepare(const QString& sql) = 0;
    virtual std::shared_ptr<Catalogue> readCatalogue() = 0;
    bool hasStatementInUse() const;
    void dropStatements();

    struct CachedStatement {
        std::unique_ptr<EngineStatement> statement;
        bool inUse = false;
    };
    QString m_path;
    std::shared_ptr<Catalogue> m_catalogue;
    std::unordered_map<QString, CachedStatement> m_statements;
    int m_savepoints = 0;
    std::optional<QString> m_checkedPassword;

private:
    friend class Statement;
    void release(EngineStatement* statement);
};

}  // namespace data
