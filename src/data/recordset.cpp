#include "data/recordset.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/textfold.h"
#include "data/values.h"

#include <sqlite3.h>
#include <QSet>
#include <algorithm>

namespace data {

namespace {

constexpr int kMaxCachedRows = 2048;

QString quotedName(const QString& name) {
    return u'[' + name + u']';
}

}  // namespace

Recordset::Recordset(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& params)
    : m_connection(std::move(connection)), m_sql(sql), m_params(params) {
    load();
    setPosition(recordCount() > 0 ? 0 : -1);
}

Recordset::~Recordset() = default;

// Reads the set's membership: the rows' identities for an updatable set, every row otherwise.
void Recordset::load() {
    const auto translation = m_connection->translate(m_sql);
    if (!translation->isSelect) {
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("Un record set richiede un'istruzione SELECT. (%1)").arg(m_sql));
    }
    m_rowCache.clear();
    m_rowids.clear();
    m_rows.clear();
    if (m_columns.empty()) {
        m_updatable = translation->updatable;
        if (m_updatable) {
            m_table = translation->table;
            m_tableText = translation->tableText;
            m_rowReference = translation->rowReference;
            m_selectList = translation->selectList;
            m_keyColumns = keyColumns();
            QString keys;
            for (const QString& key : m_keyColumns)
                keys += QStringLiteral(", %1.[%2]").arg(m_rowReference, key);
            m_fetchSql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4.rowid = ?")
                             .arg(translation->selectList, keys, m_tableText, m_rowReference);
            Statement statement = m_connection->statement(m_fetchSql);
            describe(statement.handle(), static_cast<int>(m_keyColumns.size()));
        }
    }
    if (m_updatable) {
        Statement statement = m_connection->statement(
            QStringLiteral("SELECT %1.rowid %2").arg(m_rowReference, translation->fromClause));
        statement.bind(m_params);
        while (statement.step()) m_rowids.push_back(sqlite3_column_int64(statement.handle(), 0));
    } else {
        Statement statement = m_connection->statement(translation->sql);
        statement.bind(m_params);
        if (m_columns.empty()) describe(statement.handle(), 0);
        while (statement.step()) m_rows.push_back(readRow(statement.handle()));
    }
}

// The table's key when it is not the row identity itself: a table without a counter may give a
// deleted row's identity to a new row, and the key tells the two apart.
QStringList Recordset::keyColumns() const {
    QStringList keys;
    bool rowidAlias = false;
    Statement statement = m_connection->statement(
        QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"));
    statement.bind({m_table});
    while (statement.step()) {
        keys.append(values::stored(statement.handle(), 0).toString());
        rowidAlias = values::stored(statement.handle(), 1).toString() == u"INTEGER";
    }
    return (keys.size() == 1 && rowidAlias) ? QStringList() : keys;
}

void Recordset::describe(sqlite3_stmt* statement, int hiddenColumns) {
    const int count = sqlite3_column_count(statement) - hiddenColumns;
    for (int i = 0; i < count; ++i) {
        ColumnInfo column;
        column.name = QString::fromUtf8(sqlite3_column_name(statement, i));
        column.source = QString::fromUtf8(sqlite3_column_origin_name(statement, i));
        column.type = values::typeFromDeclaration(sqlite3_column_decltype(statement, i));
        if (m_updatable && column.source.isEmpty()) m_updatable = false;
        m_columnIndex.insert(textfold::fold(column.name), static_cast<int>(m_columns.size()));
        m_columns.push_back(column);
    }
    if (!m_updatable) m_table.clear();
    m_nullRow.assign(m_columns.size() + hiddenColumns, QVariant());
}

// The visible columns as callers read them, then the key columns as stored.
std::vector<QVariant> Recordset::readRow(sqlite3_stmt* statement) const {
    const int count = sqlite3_column_count(statement);
    std::vector<QVariant> row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QVariant stored = values::stored(statement, i);
        row.push_back(i < static_cast<int>(m_columns.size()) ? values::readable(m_columns[i].type, stored)
                                                             : stored);
    }
    return row;
}

bool Recordset::sameRecord(const std::vector<QVariant>& shown, const std::vector<QVariant>& now) const {
    return shown.empty() || std::equal(shown.begin() + m_columns.size(), shown.end(),
                                       now.begin() + m_columns.size(), now.end());
}

std::vector<QVariant> Recordset::fetchRow(qint64 rowid) const {
    Statement statement = m_connection->statement(m_fetchSql);
    statement.bind({rowid});
    return statement.step() ? readRow(statement.handle()) : std::vector<QVariant>();
}

const std::vector<QVariant>& Recordset::row(int position) const {
    if (!m_updatable) return m_rows[position];
    const qint64 rowid = m_rowids[position];
    auto it = m_rowCache.constFind(rowid);
    if (it == m_rowCache.constEnd()) {
        if (m_rowCache.size() >= kMaxCachedRows) m_rowCache.clear();
        it = m_rowCache.insert(rowid, fetchRow(rowid));
    }
    return it->empty() ? m_nullRow : *it;
}

int Recordset::recordCount() const {
    return static_cast<int>(m_updatable ? m_rowids.size() : m_rows.size());
}

bool Recordset::bof() const {
    return recordCount() == 0 || m_position < 0;
}

bool Recordset::eof() const {
    return recordCount() == 0 || m_position >= recordCount();
}

int Recordset::absolutePosition() const {
    return (bof() || eof()) ? -1 : m_position;
}

void Recordset::checkOpen() const {
    if (!m_open) {
        throw DbError(DbError::Kind::Other, DbError::NoCurrentRecord,
                      QStringLiteral("Il record set è chiuso."));
    }
    m_connection->checkOpen();
}

void Recordset::checkCurrent() const {
    if (bof() || eof()) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("Nessun record corrente."));
    }
}

void Recordset::checkWritable() const {
    checkOpen();
    if (!m_updatable) {
        throw DbError(
            DbError::Kind::Other, DbError::ReadOnly,
            QStringLiteral("Impossibile aggiornare: il record set è di sola lettura. (%1)").arg(m_sql));
    }
}

void Recordset::dropBuffer() {
    m_mode = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
}

// Moves and reads the new current row afresh, so a move shows what the file holds now.
void Recordset::setPosition(int position) {
    dropBuffer();
    m_position = std::clamp(position, -1, recordCount());
    if (m_updatable && absolutePosition() >= 0) {
        const qint64 rowid = m_rowids[m_position];
        if (m_rowCache.size() >= kMaxCachedRows) m_rowCache.clear();
        m_rowCache.insert(rowid, fetchRow(rowid));
    }
}

void Recordset::moveFirst() {
    checkOpen();
    setPosition(recordCount() > 0 ? 0 : -1);
}

void Recordset::moveLast() {
    checkOpen();
    setPosition(recordCount() - 1);
}

void Recordset::moveNext() {
    checkOpen();
    if (eof()) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("Nessun record corrente."));
    }
    setPosition(m_position + 1);
}

void Recordset::movePrevious() {
    checkOpen();
    if (bof()) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("Nessun record corrente."));
    }
    setPosition(m_position - 1);
}

void Recordset::moveTo(int position) {
    checkOpen();
    if (position < -1 || position > recordCount()) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("La posizione %1 non esiste nel record set.").arg(position));
    }
    setPosition(position);
}

bool Recordset::findFirst(const QString& criteria, const QVariantList& params) {
    checkOpen();
    dropBuffer();
    if (m_updatable) {
        // The engine finds the identities matching the criteria over the set's own columns,
        // aliases included (it flattens the inner select, so a key is still found by its index);
        // the set's order decides which one is first.
        const auto translation = m_connection->translate(
            QStringLiteral("SELECT row_identity FROM (SELECT %1.rowid AS row_identity, %2 FROM %3) WHERE %4")
                .arg(m_rowReference, m_selectList, m_tableText, criteria));
        Statement statement = m_connection->statement(translation->sql);
        statement.bind(params);
        QSet<qint64> matches;
        while (statement.step()) matches.insert(sqlite3_column_int64(statement.handle(), 0));
        if (matches.isEmpty()) return false;
        const auto it =
            std::find_if(m_rowids.begin(), m_rowids.end(), [&](qint64 id) { return matches.contains(id); });
        if (it == m_rowids.end()) return false;
        setPosition(static_cast<int>(it - m_rowids.begin()));
        return true;
    }
    // A read-only set has no identities: find the first matching row and look for it among the
    // rows held (identical rows are interchangeable).
    const auto translation =
        m_connection->translate(QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(m_sql, criteria));
    Statement statement = m_connection->statement(translation->sql);
    statement.bind(m_params + params);
    if (!statement.step()) return false;
    const std::vector<QVariant> match = readRow(statement.handle());
    const auto it = std::find(m_rows.begin(), m_rows.end(), match);
    if (it == m_rows.end()) return false;
    setPosition(static_cast<int>(it - m_rows.begin()));
    return true;
}

QStringList Recordset::columnNames() const {
    QStringList names;
    for (const ColumnInfo& column : m_columns) names.append(column.name);
    return names;
}

bool Recordset::hasColumn(const QString& name) const {
    return m_columnIndex.contains(textfold::fold(name));
}

ColumnType Recordset::columnType(const QString& column) const {
    return m_columns[columnIndex(column)].type;
}

int Recordset::columnIndex(const QString& column) const {
    const int index = m_columnIndex.value(textfold::fold(column), -1);
    if (index < 0) {
        throw DbError(DbError::Kind::NotFound, DbError::UnknownColumn,
                      QStringLiteral("Elemento non trovato in questo insieme: %1.").arg(column));
    }
    return index;
}

QVariant Recordset::value(const QString& column) const {
    checkOpen();
    const int index = columnIndex(column);
    if (m_mode != EditMode::None) return m_buffer[index];
    checkCurrent();
    return row(m_position)[index];
}

QVariant Recordset::valueAt(int position, const QString& column) const {
    checkOpen();
    const int index = columnIndex(column);
    if (position < 0 || position >= recordCount()) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("La posizione %1 non esiste nel record set.").arg(position));
    }
    return row(position)[index];
}

void Recordset::setValue(const QString& column, const QVariant& v) {
    checkOpen();
    const int index = columnIndex(column);
    if (m_mode == EditMode::None) {
        throw DbError(DbError::Kind::Other, DbError::UpdateWithoutEdit,
                      QStringLiteral("Impossibile modificare il campo %1 senza AddNew o Edit.").arg(column));
    }
    const ColumnInfo& info = m_columns[index];
    m_buffer[index] = values::readable(info.type, values::storable(info.type, v, info.name));
    m_changed[index] = true;
}

bool Recordset::hasChanges() const {
    return std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
}

void Recordset::addNew() {
    checkWritable();
    dropBuffer();
    m_buffer.reserve(m_columns.size());
    for (const ColumnInfo& column : m_columns) {
        m_buffer.push_back(column.type == ColumnType::Boolean ? QVariant(0) : QVariant());
    }
    m_buffer.resize(m_nullRow.size());
    m_changed.assign(m_columns.size(), false);
    m_mode = EditMode::Adding;
}

void Recordset::edit() {
    checkWritable();
    dropBuffer();
    checkCurrent();
    const qint64 rowid = m_rowids[m_position];
    std::vector<QVariant> current = fetchRow(rowid);
    if (current.empty() || !sameRecord(m_rowCache.value(rowid), current)) {
        throw DbError(DbError::Kind::NotFound, DbError::RecordDeleted,
                      QStringLiteral("Il record corrente è stato eliminato."));
    }
    m_rowCache.insert(rowid, current);
    m_buffer = std::move(current);
    m_changed.assign(m_columns.size(), false);
    m_mode = EditMode::Editing;
}

void Recordset::update() {
    checkOpen();
    if (m_mode == EditMode::None) {
        throw DbError(DbError::Kind::Other, DbError::UpdateWithoutEdit,
                      QStringLiteral("Aggiornamento senza AddNew o Edit."));
    }
    QStringList names;
    QVariantList parameters;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const QString name = quotedName(m_columns[i].source);
        if (!m_changed[i] || names.contains(name)) continue;
        names.append(name);
        parameters.append(values::storable(m_columns[i].type, m_buffer[i], m_columns[i].name));
    }
    if (m_mode == EditMode::Adding) {
        QString sql =
            names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedName(m_table), names.join(QStringLiteral(", ")),
                           QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        m_connection->exec(sql, parameters);
        const qint64 rowid = sqlite3_last_insert_rowid(m_connection->handle());
        m_rowids.push_back(rowid);
        m_lastInserted = rowid;
        setPosition(recordCount() - 1);
        return;
    }
    const qint64 rowid = m_rowids[m_position];
    if (!names.isEmpty()) {
        // The key as read by edit(): a row that has since become another record is not touched.
        QString where = QStringLiteral("rowid = ?");
        parameters.append(rowid);
        for (qsizetype k = 0; k < m_keyColumns.size(); ++k) {
            where += QStringLiteral(" AND %1 = ?").arg(quotedName(m_keyColumns[k]));
            parameters.append(m_buffer[m_columns.size() + k]);
        }
        m_connection->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                               .arg(quotedName(m_table), names.join(QStringLiteral(" = ?, ")), where),
                           parameters);
        if (sqlite3_changes(m_connection->handle()) == 0) {
            throw DbError(DbError::Kind::NotFound, DbError::RecordDeleted,
                          QStringLiteral("Il record corrente è stato eliminato."));
        }
    }
    setPosition(m_position);
}

void Recordset::cancelUpdate() {
    dropBuffer();
}

void Recordset::deleteCurrent() {
    checkWritable();
    if (m_mode == EditMode::Adding) {
        dropBuffer();
        return;
    }
    dropBuffer();
    checkCurrent();
    const qint64 rowid = m_rowids[m_position];
    m_connection->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedName(m_table)), {rowid});
    m_rowids.erase(m_rowids.begin() + m_position);
    m_rowCache.remove(rowid);
    setPosition(m_position);
}

QVariant Recordset::lastInsertedKey() const {
    return m_lastInserted;
}

void Recordset::requery() {
    checkOpen();
    dropBuffer();
    load();
    setPosition(recordCount() > 0 ? 0 : -1);
}

void Recordset::close() {
    dropBuffer();
    m_open = false;
    m_rowids = {};
    m_rows = {};
    m_rowCache.clear();
    m_position = -1;
}

}  // namespace data
