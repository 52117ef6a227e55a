/*
 * Statement borrows a prepared EngineStatement from its Connection's cache, or owns one when the
 * cached copy is busy. It resets the statement when it goes out of scope and hands the cached copy
 * back. Connection keeps prepared statements by their text, marks each one in use while lent, and
 * reads its catalogue on first use.
 */
#include "data/connection.h"

#include "data/catalogue.h"

#include <algorithm>

namespace data {

namespace {

// Past this many entries, a new statement first evicts every idle one.
constexpr size_t kMaxCachedStatements = 64;

}  // namespace

Statement::Statement(Connection& connection, EngineStatement& statement,
                     std::unique_ptr<EngineStatement> owned)
    : m_connection(&connection), m_statement(&statement), m_owned(std::move(owned)) {}

Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement), m_owned(std::move(other.m_owned)) {
    // The moved-from object no longer resets or releases anything in its destructor.
    other.m_statement = nullptr;
}

Statement::~Statement() {
    if (!m_statement) return;
    // The reset comes first so that a statement sitting idle in the cache holds no lock.
    m_statement->reset();
    // An owned statement is destroyed with m_owned; only a borrowed one goes back to the cache.
    if (!m_owned) m_connection->release(m_statement);
}

void Statement::bind(const QVariantList& parameters) {
    const int expected = m_statement->parameterCount();
    // A count mismatch throws before anything is bound, quoting the statement's text.
    if (expected != parameters.size()) {
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("Numero di parametri errato: l'istruzione ne attende %1, ne sono stati "
                                     "forniti %2. (%3)")
                          .arg(expected)
                          .arg(parameters.size())
                          .arg(m_statement->sql()));
    }
    // Engine positions are 1-based, so list element 0 binds to position 1.
    for (int i = 0; i < expected; ++i) m_statement->bind(i + 1, parameters[i]);
}

bool Statement::step() {
    try {
        return m_statement->step();
    } catch (const DbError&) {
        // After an error the statement is reset before the rethrow, so it is left holding no lock.
        m_statement->reset();
        throw;
    }
}

Connection::Connection(const QString& path) : m_path(path) {}

Connection::~Connection() = default;

void Connection::checkOpen() const {
    if (!isOpen()) {
        throw DbError(DbError::Kind::Other, DbError::ConnectionClosed,
                      QStringLiteral("La connessione al database \"%1\" è chiusa.").arg(m_path));
    }
}

const Catalogue& Connection::catalogue() {
    checkOpen();
    // The catalogue is read on first use only and then kept for the connection's life.
    if (!m_catalogue) m_catalogue = readCatalogue();
    return *m_catalogue;
}

std::shared_ptr<const Translation> Connection::translate(const QString& sql) {
    return catalogue().translation(sql);
}

Statement Connection::statement(const QString& sql) {
    checkOpen();
    if (auto it = m_statements.find(sql); it != m_statements.end()) {
        if (!it->second.inUse) {
            it->second.inUse = true;
            return Statement(*this, *it->second.statement, nullptr);
        }
        // The same text already in use, as with nested loops over one query, gets a second
        // prepared statement that is not cached.
        std::unique_ptr<EngineStatement> busy = prepare(sql);  // the cached one is in use
        EngineStatement& statement = *busy;
        return Statement(*this, statement, std::move(busy));
    }
    std::unique_ptr<EngineStatement> prepared = prepare(sql);
    if (m_statements.size() >= kMaxCachedStatements) {
        // Only idle entries are removed. If all 64 are in use, the map grows past the limit.
        std::erase_if(m_statements, [](const auto& entry) { return !entry.second.inUse; });
    }
    EngineStatement& statement = *prepared;
    // The new entry is stored already marked in use, because it is lent out at once.
    m_statements.emplace(sql, CachedStatement{std::move(prepared), true});
    return Statement(*this, statement, nullptr);
}

void Connection::release(EngineStatement* statement) {
    // This is a linear search by pointer. When nothing matches, it does nothing.
    for (auto& [sql, cached] : m_statements) {
        if (cached.statement.get() == statement) {
            cached.inUse = false;
            return;
        }
    }
}

bool Connection::hasStatementInUse() const {
    return std::any_of(m_statements.begin(), m_statements.end(),
                       [](const auto& entry) { return entry.second.inUse; });
}

void Connection::dropStatements() {
    m_statements.clear();
}

void Connection::exec(const QString& sql, const QVariantList& parameters) {
    Statement statement = this->statement(sql);
    statement.bind(parameters);
    // Stepping until false runs the statement to completion; any rows are discarded.
    while (statement.step()) {
    }
}

}  // namespace data
