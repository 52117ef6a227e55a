#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {

class Connection;
class Recordset;
class Statement;

// The rows of a select read one at a time as the statement steps them, holding none: for a report
// that walks a large archive. It holds the file's read lock while it lives, so it lives for one
// walk only.
class RowCursor {
public:
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;
    // The next row; false past the last.
    bool next();
    int columnCount() const { return static_cast<int>(m_types.size()); }
    // The current row's value, converted as a record set converts it.
    QVariant value(int column) const;

private:
    friend class Database;
    RowCursor(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& params);

    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_statement;
    std::vector<int> m_types;
};

// One connection to a database file of the program (the main database or the log database).
// Every screen opens its own. Statements are written in the program's dialect (bracketed names,
// names in any case, #MM/DD/YYYY# dates, text in double or single quotes, like with * and ?, top N,
// month()/year()/day(), booleans -1/0 and true/false); values coming from users, files or other
// records are passed as positional '?' parameters, never pasted into the text.
// Every failing operation throws DbError.
class Database {
public:
    // Opens an existing database file of the program. The connect string carries the password as
    // ";PWD=<password>": a file created with a password refuses any other (BadPassword); a file
    // without one accepts any. A missing file, a file that is not a database of this program and
    // a file written by a newer version are refused; nothing is created or changed here.
    // Read-only: the file is only read, and every write fails with ReadOnly.
    enum class Access { ReadWrite, ReadOnly };
    static std::unique_ptr<Database> open(const QString& path,
                                          const QString& connect = QStringLiteral(";PWD="),
                                          Access access = Access::ReadWrite);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A record set on a select statement. A select of columns of a single table (no join, group,
    // aggregate, distinct or union) is updatable; any other statement gives a read-only set.
    std::unique_ptr<Recordset> openRecordset(const QString& sql, const QVariantList& params = {});
    // A read-only set for lists that only show records: the statement runs once and its records are
    // held as it steps them, where an updatable set would read each row again by its key.
    std::unique_ptr<Recordset> openReadOnlyRecordset(const QString& sql, const QVariantList& params = {});
    // The rows of a select from the one at `offset` (0: the first) on, read as they are stepped.
    std::unique_ptr<RowCursor> openCursor(const QString& sql, const QVariantList& params = {},
                                          qint64 offset = 0);
    // Runs a statement that returns no records; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, converted like a record set value; null when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Guard of a transaction: rolls back on destruction unless commit() was called. Guards nest:
    // an inner guard is a savepoint, rolled back alone or released into the outer transaction.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        std::shared_ptr<Connection> m_connection;
        QString m_savepoint;
        bool m_done = false;
    };
    Transaction transaction();

    // Closes the connection; record sets opened on it fail from then on. Closing twice is harmless.
    // Destroying the Database without close() leaves its record sets working: they keep the
    // connection until they go too.
    void close();
    bool isOpen() const;
    QString path() const;

private:
    explicit Database(std::shared_ptr<Connection> connection);

    std::shared_ptr<Connection> m_connection;
};

// The main database of the running program, at the path and with the connect string the start-up
// set: the one way the program's routines and screens open it. A connect string overrides the
// program's own (a report's logon).
std::unique_ptr<Database> openMainDatabase(const QString& connect = {});

// The main database: first lets the engine finish a write a crash interrupted (a read-only folder
// that keeps it from doing so is refused with ReadOnly), then creates the file with its schema and
// first contents when it is missing or empty, upgrades a file of an older version in place, and
// refuses (NotADatabase or NewerVersion, with an Italian description) a file that is not a database
// of this program or is newer; a refused file is left untouched. A file or folder that refuses
// writes is opened read-only.
std::unique_ptr<Database> openMain(const QString& path, const QString& connect = QStringLiteral(";PWD="));

// Throws Damaged, naming what is missing, when the main database lacks tables or columns.
void checkMainSchema(const QString& path);

// Creates the log database (table debby) protected by the password. Refuses a path that exists.
void createLogDatabase(const QString& path, const QString& password);

}  // namespace data
