/*
 * Opens an archive only after it has been checked: the file exists, is an engine file of a known
 * kind, and opens with the password. An idle pooled connection already checked for that password
 * skips those checks. Record sets, cursors, execute and scalar share the Database's connection:
 * each translates its text through the catalogue and runs it as a cached prepared statement.
 * Transaction sets one uniquely named savepoint per transaction, so transactions can nest.
 */
#include "data/database.h"

#include "data/connection.h"
#include "data/datalog.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/values.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace data {

std::unique_ptr<Database> Database::open(const QString& path, const QString& connect, Access access) {
    // A missing path, or a folder, is refused before any connection is opened, so a mistyped name
    // never creates a file.
    if (!QFileInfo(path).isFile()) {
        throw DbError(DbError::Kind::NotFound, DbError::FileNotFound,
                      QStringLiteral("Impossibile trovare il file \"%1\".").arg(path));
    }
    // Any access other than ReadOnly opens the engine file for reading and writing.
    const Connection::Access engineAccess =
        access == Access::ReadOnly ? Connection::Access::ReadOnly : Connection::Access::ReadWrite;
    const QString password = schema::passwordOf(connect);
    // A connection of the pool was opened on this very file (the pool serves no file replaced
    // since) and checked then: what the file is and that the password opens it hold still.
    if (std::shared_ptr<Connection> idle =
            Connection::openFile(path, engineAccess, Connection::Reuse::IdleOnly);
        idle && idle->isCheckedFor(password))
        return std::unique_ptr<Database>(new Database(std::move(idle)));
    // The order matters. The engine-file check runs before opening, the kind is identified before
    // the password is tried, and only a connection that passed both is marked checked.
    schema::requireEngineFile(path);
    std::shared_ptr<Connection> connection = Connection::openFile(path, engineAccess);
    schema::requireKnown(schema::identify(*connection), path);
    schema::checkPassword(*connection, password);
    connection->markChecked(password);
    return std::unique_ptr<Database>(new Database(std::move(connection)));
}

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

Database::~Database() = default;

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, const QVariantList& params) {
    m_connection->checkOpen();
    return std::unique_ptr<Recordset>(new Recordset(m_connection, sql, params, Recordset::Access::Updatable));
}

std::unique_ptr<Recordset> Database::openReadOnlyRecordset(const QString& sql, const QVariantList& params) {
    m_connection->checkOpen();
    return std::unique_ptr<Recordset>(new Recordset(m_connection, sql, params, Recordset::Access::ReadOnly));
}

std::unique_ptr<RowCursor> Database::openCursor(const QString& sql, const QVariantList& params,
                                                qint64 offset) {
    m_connection->checkOpen();
    // The translation is checked first, so a non-SELECT is refused before any statement is
    // prepared.
    const auto translation = m_connection->translate(sql);
    if (!translation->isSelect) {
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("Un cursore richiede un'istruzione SELECT. (%1)").arg(sql));
    }
    QString text = translation->sql;
    // The engine rejects OFFSET without LIMIT, and LIMIT -1 means no limit. An offset of 100
    // yields "... LIMIT -1 OFFSET 100".
    if (offset > 0) text += QStringLiteral(" LIMIT -1 OFFSET ") + QString::number(offset);
    return std::unique_ptr<RowCursor>(new RowCursor(m_connection, text, params));
}

RowCursor::RowCursor(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& params)
    : m_connection(std::move(connection)),
      m_statement(std::make_unique<Statement>(m_connection->statement(sql))) {
    m_statement->bind(params);
    // Column types are read once here, so value() can convert each stored value without asking the
    // engine again.
    for (int i = 0; i < m_statement->columnCount(); ++i)
        m_types.push_back(static_cast<int>(m_statement->column(i).type));
}

RowCursor::~RowCursor() = default;

bool RowCursor::next() {
    // Each step checks that the shared connection is still open, so a cursor outliving a closed
    // Database throws.
    m_connection->checkOpen();
    return m_statement->step();
}

QVariant RowCursor::value(int column) const {
    return values::readable(static_cast<ColumnType>(m_types[size_t(column)]), m_statement->value(column));
}

int Database::execute(const QString& sql, const QVariantList& params) {
    const auto translation = m_connection->translate(sql);
    // On an archive opened only for reading, a delete that finds nothing to delete writes nothing
    // and is not refused: a screen clears the lines of a document it never stored as it closes.
    static const QRegularExpression deletion(QStringLiteral(R"(^\s*DELETE\s+FROM\s)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (m_connection->isReadOnly()) {
        // The DELETE is rewritten into a count of the same rows. For example, "DELETE FROM Righe
        // WHERE Id = ?" becomes "SELECT count(*) FROM Righe WHERE Id = ?", bound with the same
        // parameters.
        if (const auto match = deletion.match(translation->sql); match.hasMatch()) {
            Statement probe = m_connection->statement(QStringLiteral("SELECT count(*) FROM ") +
                                                      translation->sql.mid(match.capturedEnd()));
            probe.bind(params);
            // Only a count of zero returns early. Otherwise the delete runs and meets the engine's
            // refusal.
            if (probe.step() && probe.value(0).toLongLong() == 0) return 0;
        }
    }
    m_connection->exec(translation->sql, params);
    // The result is the number of rows the statement changed, as the engine counts them.
    return m_connection->changes();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    const auto translation = m_connection->translate(sql);
    Statement statement = m_connection->statement(translation->sql);
    statement.bind(params);
    // A query with no rows or no columns returns a null QVariant.
    if (!statement.step() || statement.columnCount() == 0) return {};
    return values::readable(statement.column(0).type, statement.value(0));
}

Database::Transaction Database::transaction() {
    return Transaction(*this);
}

void Database::close() {
    m_connection->close();
}

bool Database::isOpen() const {
    return m_connection->isOpen();
}

QString Database::path() const {
    return m_connection->path();
}

Database::Transaction::Transaction(Database& database)
    : m_connection(database.m_connection), m_savepoint(m_connection->nextSavepointName()) {
    // Names come from the connection's counter (tessaro_1, tessaro_2, …), so an inner
    // transaction's savepoint never clashes with an outer one.
    m_connection->exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
}

Database::Transaction::~Transaction() {
    // Nothing is undone after commit, or when the connection was closed in the meantime.
    if (m_done || !m_connection->isOpen()) return;
    try {
        // ROLLBACK TO undoes the work but keeps the savepoint open. The RELEASE that follows
        // removes it.
        m_connection->exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_connection->exec(QStringLiteral("RELEASE ") + m_savepoint);
    } catch (const DbError& error) {
        // A destructor must not throw, so a failed rollback is only logged.
        qCWarning(lcData) << "rollback failed:" << error.description();
    }
}

void Database::Transaction::commit() {
    // If the RELEASE throws, m_done stays false and the destructor still rolls back.
    m_connection->exec(QStringLiteral("RELEASE ") + m_savepoint);
    m_done = true;
}

}  // namespace data
