/*
 * Presents the rows of a select as a set with a current record, movement, search and editing. When
 * the translation marks the select as updatable and the catalogue gives the table a key column,
 * each record is an Entry holding its key, and its row is fetched by key through m_fetchSql into
 * m_rowCache. A windowed set reads only keys and sort values, a window at a time, using keyset
 * conditions built by beyond(); any other set reads all its entries in reset(). Records added
 * through the set live in m_added: they are excluded from reads and come after the read records.
 * m_place with m_cursor names the current record, and edits build up in m_buffer and m_changed
 * until update().
 */
#include "data/recordset.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/textfold.h"

#include <QSet>
#include <algorithm>

namespace data {

namespace {

// A window grows by up to 128 entries per read and may hold 512 before trim cuts it back to 384.
constexpr int kWindow = 128;  // records read at a time
constexpr size_t kMaxWindow = 4 * kWindow;
// When the cache reaches 2048 rows it is emptied whole rather than pruned.
constexpr int kMaxCachedRows = 2048;

QString quotedName(const QString& name) {
    return u'[' + name + u']';
}

// Cache entries and match sets compare keys by their text form.
QString keyString(const QVariant& key) {
    return key.toString();
}

[[noreturn]] void noCurrentRecord() {
    throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                  QStringLiteral("Nessun record corrente."));
}

[[noreturn]] void recordDeleted() {
    throw DbError(DbError::Kind::NotFound, DbError::RecordDeleted,
                  QStringLiteral("Il record corrente è stato eliminato."));
}

// For example, placeholders(3) gives "?, ?, ?".
QString placeholders(qsizetype count) {
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

}  // namespace

// Both steps may throw, so a constructed set is always open and already on its first record, or at
// BOF when it has none.
Recordset::Recordset(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& params,
                     Access access)
    : m_connection(std::move(connection)), m_sql(sql), m_params(params), m_access(access) {
    open();
    moveFirst();
}

Recordset::~Recordset() = default;

// Learns what the statement reads and how its records are identified.
void Recordset::open() {
    m_translation = m_connection->translate(m_sql);
    const Translation& translation = *m_translation;
    if (!translation.isSelect) {
        throw DbError(DbError::Kind::Syntax, DbError::SyntaxNumber,
                      QStringLiteral("Un record set richiede un'istruzione SELECT. (%1)").arg(m_sql));
    }
    // A key is taken only when updatable access was asked for, the translation allows it, and the
    // catalogue names a key column. An empty key leaves the set read-only.
    m_key = m_access == Access::Updatable && translation.updatable
                ? m_connection->catalogue().keyColumn(translation.table)
                : QString();
    m_updatable = !m_key.isEmpty();
    if (m_updatable) {
        m_table = translation.table;
        // Reads one row by key with the set's own select list. describe() learns the columns from
        // it and clears m_updatable when any column has no source column, such as an expression.
        m_fetchSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(translation.selectList, translation.tableText, keyText());
        describe(m_connection->statement(m_fetchSql));
    }
    // Tested again because describe() may have cleared the flag.
    if (m_updatable) {
        m_windowed = translation.windowable;
        m_order = translation.order;
        // The key is added as a last ascending term unless the order already names it in one of
        // these forms. That gives a total order, so beyond() can always name the records after an
        // entry. For example, "order by [Name]" becomes ([Name] ASC, t.[Code] ASC).
        const QStringList keyForms = {m_key, quotedName(m_key), translation.rowReference + u'.' + m_key,
                                      keyText()};
        if (std::none_of(m_order.begin(), m_order.end(),
                         [&](const OrderTerm& term) { return keyForms.contains(term.expression); }))
            m_order.append({keyText(), false});
    } else {
        // A read-only set is always read whole.
        m_table.clear();
        m_windowed = false;
    }
    reset();
}

// Forgets what was read; sets that are not read in windows read all their records here.
void Recordset::reset() {
    m_window = {};
    m_peek = {};
    m_added.clear();
    m_count.reset();
    m_rowCache.clear();
    // A windowed set reads nothing here; the moves load its windows.
    if (m_windowed) return;
    m_window.start = 0;
    m_window.atStart = m_window.atEnd = true;
    // An updatable set read whole keeps only the keys, in the statement's order, and fetches rows
    // as they are shown.
    if (m_updatable) {
        Statement statement =
            m_connection->statement(QStringLiteral("SELECT %1 %2").arg(keyText(), m_translation->fromClause));
        statement.bind(m_params);
        while (statement.step()) m_window.entries.push_back({statement.value(0), {}, {}});
        return;
    }
    Statement statement = m_connection->statement(m_translation->sql);
    statement.bind(m_params);
    // The columns are learned only once, so requery keeps them.
    if (m_columns.empty()) describe(statement);
    qlonglong index = 0;
    while (statement.step()) {
        Row row;
        row.reserve(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); ++i)
            row.push_back(values::readable(m_columns[i].type, statement.value(static_cast<int>(i))));
        // A read-only set uses the running index as its key and keeps the row itself in the entry.
        m_window.entries.push_back({index++, {}, std::move(row)});
    }
}

// Maps each folded column name to its position. Clearing m_namePositions drops names cached for
// the previous columns, and m_nullRow has the new width.
void Recordset::describe(const Statement& statement) {
    m_columns.clear();
    m_columnIndex.clear();
    m_namePositions.clear();
    for (int i = 0; i < statement.columnCount(); ++i) {
        const ColumnInfo column = statement.column(i);
        if (m_updatable && column.source.isEmpty()) m_updatable = false;
        m_columnIndex.insert(textfold::fold(column.name), static_cast<int>(m_columns.size()));
        m_columns.push_back(column);
    }
    m_nullRow.assign(m_columns.size(), QVariant());
}

QString Recordset::keyText() const {
    return m_translation->rowReference + u'.' + quotedName(m_key);
}

// The statement's condition, without the records added through this set (they come last).
QVariantList Recordset::exclusion(QString& condition) const {
    QStringList parts;
    QVariantList parameters;
    if (!m_translation->where.isEmpty()) {
        parts.append(u'(' + m_translation->where + u')');
        parameters = m_params;
    }
    if (!m_added.empty()) {
        parts.append(
            QStringLiteral("%1 NOT IN (%2)").arg(keyText(), placeholders(qsizetype(m_added.size()))));
        for (const Entry& added : m_added) parameters.append(added.key);
    }
    condition = parts.join(QStringLiteral(" AND "));
    return parameters;
}

// Records in the set's order (reversed: backwards), beyond a bound when one is given.
std::vector<Recordset::Entry> Recordset::readEntries(const QString& bound,
                                                     const QVariantList& boundParameters, bool reversed,
                                                     int limit, int offset) const {
    QString condition;
    QVariantList parameters = exclusion(condition);
    if (!bound.isEmpty()) {
        condition = condition.isEmpty() ? bound : condition + QStringLiteral(" AND ") + bound;
        parameters += boundParameters;
    }
    // Selects the key, then each sort expression, so entry.sort holds exactly the values beyond()
    // compares.
    QStringList selected{keyText()};
    QStringList order;
    for (const OrderTerm& term : m_order) {
        selected.append(term.expression);
        // A term runs descending when exactly one of its own direction and `reversed` says so. An
        // ascending term read backwards is therefore DESC.
        order.append(term.expression +
                     (term.descending != reversed ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    }
    Statement statement = m_connection->statement(
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
            .arg(selected.join(QStringLiteral(", ")), m_translation->tableText,
                 condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition,
                 order.join(QStringLiteral(", ")), QString::number(limit), QString::number(offset)));
    statement.bind(parameters);
    std::vector<Entry> entries;
    while (statement.step()) {
        Entry entry{statement.value(0), {}, {}};
        for (int i = 1; i < statement.columnCount(); ++i) entry.sort.push_back(statement.value(i));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The condition of the records after the entry in the set's order (reversed: before it). Nulls
// come first, as the engine sorts them.
std::pair<QString, QVariantList> Recordset::beyond(const Entry& entry, bool reversed) const {
    QStringList alternatives;
    QVariantList parameters;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        QStringList parts;
        QVariantList values;
        for (qsizetype j = 0; j < i; ++j) {
            parts.append(QStringLiteral("(%1) IS ?").arg(m_order[j].expression));
            values.append(entry.sort[j]);
        }
        const QString term = m_order[i].expression;
        const QVariant& value = entry.sort[i];
        if (m_order[i].descending == reversed) {
            if (value.isNull()) {
                parts.append(QStringLiteral("(%1) IS NOT NULL").arg(term));
            } else {
                parts.append(QStringLiteral("(%1) > ?").arg(term));
                values.append(value);
            }
        } else {
            // Moving toward lower values from a null term, this alternative can match nothing, so
            // it is left out.
            if (value.isNull()) continue;  // nothing sorts below a null
            parts.append(QStringLiteral("((%1) < ? OR (%1) IS NULL)").arg(term));
            values.append(value);
        }
        alternatives.append(u'(' + parts.join(QStringLiteral(" AND ")) + u')');
        parameters += values;
    }
    // When every alternative was left out, the condition "0" matches no record.
    if (alternatives.isEmpty()) return {QStringLiteral("0"), {}};
    return {u'(' + alternatives.join(QStringLiteral(" OR ")) + u')', parameters};
}

// The records the statement reads (before: those in front of that record).
int Recordset::countRead(const Entry* before) const {
    QString condition;
    QVariantList parameters = exclusion(condition);
    if (before) {
        const auto [bound, boundParameters] = beyond(*before, true);
        condition = condition.isEmpty() ? bound : condition + QStringLiteral(" AND ") + bound;
        parameters += boundParameters;
    }
    Statement statement = m_connection->statement(
        QStringLiteral("SELECT count(*) FROM %1%2")
            .arg(m_translation->tableText,
                 condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
    statement.bind(parameters);
    return statement.step() ? statement.value(0).toInt() : 0;
}

// An empty row means the key no longer exists in the table.
Recordset::Row Recordset::fetchRow(const QVariant& key) const {
    Statement statement = m_connection->statement(m_fetchSql);
    statement.bind({key});
    if (!statement.step()) return {};
    Row row;
    row.reserve(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        row.push_back(values::readable(m_columns[i].type, statement.value(static_cast<int>(i))));
    return row;
}

// In an updatable set, a row missing from the cache is fetched. A row that was deleted elsewhere
// reads as all nulls.
const Recordset::Row& Recordset::rowOf(const Entry& entry) const {
    if (!m_updatable) return entry.row;
    const QString key = keyString(entry.key);
    auto it = m_rowCache.constFind(key);
    if (it == m_rowCache.constEnd()) {
        if (m_rowCache.size() >= kMaxCachedRows) m_rowCache.clear();
        it = m_rowCache.insert(key, fetchRow(entry.key));
    }
    return it->empty() ? m_nullRow : *it;
}

// Reads the first window, or the last one read in reverse and turned back into order. Fewer than
// 128 entries means the whole set fits, so both ends and the count are known. A window from the
// end keeps start -1 until absolutePosition() works it out.
void Recordset::loadEdge(Window& window, bool fromEnd) const {
    if (!m_windowed) return;
    window.entries = readEntries({}, {}, fromEnd, kWindow);
    const bool whole = window.entries.size() < size_t(kWindow);
    if (fromEnd) std::reverse(window.entries.begin(), window.entries.end());
    window.atStart = !fromEnd || whole;
    window.atEnd = fromEnd || whole;
    window.start = window.atStart ? 0 : -1;
    if (whole) m_count = static_cast<int>(window.entries.size());
}

// The window starts a quarter window before the position, so a few earlier records come with it.
// For example, position 500 loads entries 468 to 595.
void Recordset::loadAt(Window& window, int position) const {
    const int offset = std::max(0, position - kWindow / 4);
    window.entries = readEntries({}, {}, false, kWindow, offset);
    window.start = offset;
    window.atStart = offset == 0;
    window.atEnd = window.entries.size() < size_t(kWindow);
}

// Reads the records after (before) the window into it; false when there are none.
bool Recordset::extend(Window& window, bool forward) const {
    if (forward ? window.atEnd : window.atStart) return false;
    if (window.entries.empty()) {
        loadEdge(window, !forward);
        return !window.entries.empty();
    }
    const auto [bound, parameters] =
        beyond(forward ? window.entries.back() : window.entries.front(), !forward);
    // Reads past the boundary entry by its sort values rather than by offset, so records written
    // elsewhere do not shift what comes next.
    std::vector<Entry> more = readEntries(bound, parameters, !forward, kWindow);
    const bool last = more.size() < size_t(kWindow);
    if (forward) {
        window.atEnd = last;
        std::move(more.begin(), more.end(), std::back_inserter(window.entries));
    } else {
        // A known start moves back by the number of records read in front; reaching the beginning
        // makes it 0.
        if (window.start >= 0) window.start = std::max(0, window.start - static_cast<int>(more.size()));
        window.atStart = last;
        if (last) window.start = 0;
        std::reverse(more.begin(), more.end());
        window.entries.insert(window.entries.begin(), std::make_move_iterator(more.begin()),
                              std::make_move_iterator(more.end()));
    }
    return !more.empty();
}

// Keeps the window small: drops the far end from where the current record moves.
void Recordset::trim(Window& window, bool keepEnd) {
    // A set read whole keeps every record: it has no file position to read them again from.
    if (!m_windowed || window.entries.size() <= kMaxWindow) return;
    // Cuts the window back to 384 entries. For example, 513 entries drop 129; dropping from the
    // front moves the cursor and a known start by the same amount.
    const auto dropped = static_cast<int>(window.entries.size() - kMaxWindow + kWindow);
    if (keepEnd) {
        window.entries.erase(window.entries.begin(), window.entries.begin() + dropped);
        if (window.start >= 0) window.start += dropped;
        window.atStart = false;
        m_cursor -= dropped;
    } else {
        window.entries.resize(window.entries.size() - dropped);
        window.atEnd = false;
    }
}

// A windowed set runs count(*) once and keeps the result; loadEdge also sets it when a window
// holds the whole set.
int Recordset::readCount() const {
    if (!m_windowed) return static_cast<int>(m_window.entries.size());
    if (!m_count) m_count = countRead(nullptr);
    return *m_count;
}

int Recordset::recordCount() const {
    return readCount() + static_cast<int>(m_added.size());
}

// The set is empty only when both ends are known and nothing was read or added; then bof() and
// eof() are both true.
bool Recordset::isEmptySet() const {
    return m_added.empty() && m_window.entries.empty() && m_window.atStart && m_window.atEnd;
}

bool Recordset::bof() const {
    return m_place == Place::Bof || isEmptySet();
}

bool Recordset::eof() const {
    return m_place == Place::Eof || isEmptySet();
}

// Positions count from 0, and added records follow all read ones. For example, a window of 128
// loaded by moveLast over 1000 records starts at 872.
int Recordset::absolutePosition() const {
    switch (m_place) {
        case Place::Read:
            if (m_window.start < 0) {
                // Worked out once and kept with the window. A window read from the end (Last)
                // knows its place from the count; any other counts the records before it.
                const int size = static_cast<int>(m_window.entries.size());
                m_window.start = m_window.atEnd ? std::max(0, readCount() - size)
                                                : countRead(&m_window.entries[size_t(m_cursor)]) - m_cursor;
            }
            return m_window.start + m_cursor;
        case Place::Added:
            return readCount() + m_cursor;
        default:
            return -1;
    }
}

void Recordset::checkOpen() const {
    if (!m_open) {
        throw DbError(DbError::Kind::Other, DbError::NoCurrentRecord,
                      QStringLiteral("Il record set è chiuso."));
    }
    // A closed connection also makes every operation fail.
    m_connection->checkOpen();
}

void Recordset::checkCurrent() const {
    if (m_place != Place::Read && m_place != Place::Added) noCurrentRecord();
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

const Recordset::Entry& Recordset::current() const {
    return m_place == Place::Added ? m_added[size_t(m_cursor)] : m_window.entries[size_t(m_cursor)];
}

// Makes a record current and reads it afresh, so a move shows what the file holds now.
void Recordset::standOn(Place place, int cursor) {
    dropBuffer();
    m_place = place;
    m_cursor = cursor;
    if (m_updatable && (place == Place::Read || place == Place::Added)) {
        if (m_rowCache.size() >= kMaxCachedRows) m_rowCache.clear();
        m_rowCache.insert(keyString(current().key), fetchRow(current().key));
    }
}

void Recordset::moveFirst() {
    checkOpen();
    // The first window is reloaded each time, so it shows records written since. With no read
    // record, the first added one becomes current, or else BOF.
    loadEdge(m_window, false);
    if (!m_window.entries.empty()) {
        standOn(Place::Read, 0);
    } else {
        standOn(m_added.empty() ? Place::Bof : Place::Added, 0);
    }
}

void Recordset::standOnLastRead() {
    // The window is reused only when it already reaches the end and holds records.
    if (!m_window.atEnd || m_window.entries.empty()) loadEdge(m_window, true);
    if (m_window.entries.empty()) {
        standOn(Place::Bof);
    } else {
        standOn(Place::Read, static_cast<int>(m_window.entries.size()) - 1);
    }
}

void Recordset::moveLast() {
    checkOpen();
    // Added records come last, so the last added one is the last record.
    if (!m_added.empty()) {
        standOn(Place::Added, static_cast<int>(m_added.size()) - 1);
        return;
    }
    standOnLastRead();
    // An empty set ends at EOF rather than BOF.
    if (m_place == Place::Bof) standOn(Place::Eof);
}

// The record after the current one, or EOF.
void Recordset::stepForward() {
    if (m_place == Place::Bof) {
        moveFirst();
        return;
    }
    if (m_place == Place::Read) {
        // trim() runs before the cursor moves, because dropping front entries shifts m_cursor
        // first.
        if (size_t(m_cursor) + 1 < m_window.entries.size() || extend(m_window, true)) {
            trim(m_window, true);
            standOn(Place::Read, m_cursor + 1);
            return;
        }
        // After the last read record come the added ones, if any.
        standOn(m_added.empty() ? Place::Eof : Place::Added, 0);
        return;
    }
    // Past the last added record, EOF keeps a cursor beyond m_added.
    standOn(size_t(m_cursor) + 1 < m_added.size() ? Place::Added : Place::Eof, m_cursor + 1);
}

// The record before the current one, or BOF.
void Recordset::stepBack() {
    if (m_place == Place::Eof) {
        moveLast();
        return;
    }
    if (m_place == Place::Added) {
        if (m_cursor > 0) {
            standOn(Place::Added, m_cursor - 1);
        } else {
            standOnLastRead();
        }
        return;
    }
    // At the front of the window, the window is extended backwards. The cursor is shifted by the
    // number of entries put in front, and trim() then drops the far end.
    if (m_cursor == 0) {
        const size_t before = m_window.entries.size();
        if (!extend(m_window, false)) {
            standOn(Place::Bof);
            return;
        }
        m_cursor += static_cast<int>(m_window.entries.size() - before);
        trim(m_window, false);
    }
    standOn(Place::Read, m_cursor - 1);
}

void Recordset::moveNext() {
    checkOpen();
    if (eof()) noCurrentRecord();
    stepForward();
}

void Recordset::movePrevious() {
    checkOpen();
    if (bof()) noCurrentRecord();
    stepBack();
}

// -1 is BOF and the count is EOF; positions from the read count on fall among the added records.
// For example, 100 read and 2 added: position 101 is added record 1.
void Recordset::moveTo(int position) {
    checkOpen();
    const int count = recordCount();
    if (position < -1 || position > count) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("La posizione %1 non esiste nel record set.").arg(position));
    }
    const int read = readCount();
    if (position == -1) {
        standOn(Place::Bof);
    } else if (position == count) {
        standOn(Place::Eof);
    } else if (position >= read) {
        standOn(Place::Added, position - read);
    } else {
        // The window is reused when its start is known and it holds the position; otherwise one is
        // loaded around it.
        const int start = m_window.start;
        if (start < 0 || position < start || position >= start + static_cast<int>(m_window.entries.size()))
            loadAt(m_window, position);
        const int index = position - m_window.start;
        if (index < static_cast<int>(m_window.entries.size())) {
            standOn(Place::Read, index);
        } else {
            standOn(Place::Eof);  // records deleted elsewhere since they were counted
        }
    }
}

bool Recordset::findFirst(const QString& criteria, const QVariantList& params) {
    checkOpen();
    dropBuffer();
    // A read-only set runs its statement again, filtered by the criteria and limited to one row.
    // The window entry whose values equal that row becomes current.
    if (!m_updatable) {
        Statement statement = m_connection->statement(
            m_connection
                ->translate(
                    QStringLiteral("SELECT * FROM (%1) WHERE %2 LIMIT 1").arg(m_translation->sql, criteria))
                ->sql);
        statement.bind(m_params + params);
        if (!statement.step()) return false;
        Row match;
        for (int i = 0; i < statement.columnCount(); ++i)
            match.push_back(values::readable(m_columns[size_t(i)].type, statement.value(i)));
        const auto it = std::find_if(m_window.entries.begin(), m_window.entries.end(),
                                     [&](const Entry& entry) { return entry.row == match; });
        if (it == m_window.entries.end()) return false;
        standOn(Place::Read, static_cast<int>(it - m_window.entries.begin()));
        return true;
    }
    // The engine finds the records matching the criteria over the set's own columns, aliases
    // included (it flattens the inner select, so a key is still found by its index); the set's
    // order decides which one is first.
    QString condition;
    QVariantList parameters = exclusion(condition);
    QString sorted;
    QStringList order;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        // Sort expressions get fixed aliases, so the order can still be applied once the select is
        // wrapped.
        const QString name = QStringLiteral("tessaro_sort_") + QString::number(i);
        sorted += QStringLiteral(", ") + m_order[i].expression + QStringLiteral(" AS ") + name;
        order.append(m_order[i].descending ? name + QStringLiteral(" DESC") : name);
    }
    const QString inner = QStringLiteral("SELECT %1 AS tessaro_key%2, %3 FROM %4")
                              .arg(keyText(), sorted, m_translation->selectList, m_translation->tableText);
    // The set's exclusion goes inside the inner select and the criteria outside. The first record
    // in the set's order wins, along with its sort values.
    auto first = [&](const QString& where, const QVariantList& whereParameters) -> std::optional<Entry> {
        QString sortColumns;
        for (qsizetype i = 0; i < m_order.size(); ++i)
            sortColumns += QStringLiteral(", tessaro_sort_%1").arg(i);
        const auto translation = m_connection->translate(
            QStringLiteral("SELECT tessaro_key%1 FROM (%2%3) WHERE %4 ORDER BY %5 LIMIT 1")
                .arg(sortColumns, inner, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where,
                     criteria, order.join(QStringLiteral(", "))));
        Statement statement = m_connection->statement(translation->sql);
        statement.bind(whereParameters + params);
        if (!statement.step()) return std::nullopt;
        Entry entry{statement.value(0), {}, {}};
        for (int i = 1; i < statement.columnCount(); ++i) entry.sort.push_back(statement.value(i));
        return entry;
    };
    if (m_windowed) {
        if (std::optional<Entry> found = first(condition, parameters)) {
            // The window becomes just the found record; its neighbours are read by extend() as
            // moves reach them.
            m_window = {};
            m_window.entries.push_back(std::move(*found));
            standOn(Place::Read, 0);
            return true;
        }
    } else {
        // A set read whole: its own order may name what only its select list knows.
        const auto translation = m_connection->translate(
            QStringLiteral("SELECT tessaro_key FROM (%1) WHERE %2").arg(inner, criteria));
        // Every matching key is collected, and the first entry in the set's own order that matches
        // becomes current.
        Statement statement = m_connection->statement(translation->sql);
        statement.bind(params);
        QSet<QString> matches;
        while (statement.step()) matches.insert(keyString(statement.value(0)));
        for (size_t i = 0; i < m_window.entries.size(); ++i) {
            if (matches.contains(keyString(m_window.entries[i].key))) {
                standOn(Place::Read, static_cast<int>(i));
                return true;
            }
        }
    }
    // Added records are searched last, in the order they were added. Their keys are bound before
    // the criteria's parameters.
    if (m_added.empty()) return false;
    QVariantList keys;
    for (const Entry& added : m_added) keys.append(added.key);
    const auto translation =
        m_connection->translate(QStringLiteral("SELECT tessaro_key FROM (%1 WHERE %2 IN (%3)) WHERE %4")
                                    .arg(inner, keyText(), placeholders(keys.size()), criteria));
    Statement statement = m_connection->statement(translation->sql);
    statement.bind(keys + params);
    QSet<QString> matches;
    while (statement.step()) matches.insert(keyString(statement.value(0)));
    for (size_t i = 0; i < m_added.size(); ++i) {
        if (matches.contains(keyString(m_added[i].key))) {
            standOn(Place::Added, static_cast<int>(i));
            return true;
        }
    }
    return false;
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

// Names not found are not cached, so each failed lookup folds and throws again.
int Recordset::columnIndex(const QString& column) const {
    // Callers read the same few names over and over: each name as written is folded once.
    if (const auto known = m_namePositions.constFind(column); known != m_namePositions.constEnd())
        return *known;
    const int index = m_columnIndex.value(textfold::fold(column), -1);
    if (index >= 0) m_namePositions.insert(column, index);
    if (index < 0) {
        throw DbError(DbError::Kind::NotFound, DbError::UnknownColumn,
                      QStringLiteral("Elemento non trovato in questo insieme: %1.").arg(column));
    }
    return index;
}

QVariant Recordset::value(const QString& column) const {
    checkOpen();
    const int index = columnIndex(column);
    // During an edit or addition the buffer is read, even when no record is current.
    if (m_mode != EditMode::None) return m_buffer[size_t(index)];
    checkCurrent();
    return rowOf(current())[size_t(index)];
}

// Looks first in the current window, then in m_peek. Otherwise it loads m_peek around the
// position, so reading by position never moves the current window.
QVariant Recordset::valueAt(int position, const QString& column) const {
    checkOpen();
    const int index = columnIndex(column);
    if (position < 0 || position >= recordCount()) {
        throw DbError(DbError::Kind::NotFound, DbError::NoCurrentRecord,
                      QStringLiteral("La posizione %1 non esiste nel record set.").arg(position));
    }
    const int read = readCount();
    if (position >= read) return rowOf(m_added[size_t(position - read)])[size_t(index)];
    for (const Window* window :
         {static_cast<const Window*>(&m_window), static_cast<const Window*>(&m_peek)}) {
        const int offset = position - window->start;
        if (window->start >= 0 && offset >= 0 && offset < static_cast<int>(window->entries.size()))
            return rowOf(window->entries[size_t(offset)])[size_t(index)];
    }
    loadAt(m_peek, position);
    const int offset = position - m_peek.start;
    if (offset >= static_cast<int>(m_peek.entries.size())) return {};  // deleted elsewhere since counted
    return rowOf(m_peek.entries[size_t(offset)])[size_t(index)];
}

void Recordset::setValue(const QString& column, const QVariant& v) {
    checkOpen();
    const int index = columnIndex(column);
    if (m_mode == EditMode::None) {
        throw DbError(DbError::Kind::Other, DbError::UpdateWithoutEdit,
                      QStringLiteral("Impossibile modificare il campo %1 senza AddNew o Edit.").arg(column));
    }
    const ColumnInfo& info = m_columns[size_t(index)];
    // The value goes through the column's storable form and back, so the buffer holds what the
    // record would read after update().
    m_buffer[size_t(index)] = values::readable(info.type, values::storable(info.type, v, info.name));
    m_changed[size_t(index)] = true;
}

bool Recordset::hasChanges() const {
    return std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
}

void Recordset::addNew() {
    checkWritable();
    dropBuffer();
    m_buffer.reserve(m_columns.size());
    for (const ColumnInfo& column : m_columns) {
        // Boolean columns start at 0 and others at null; no column is marked changed.
        m_buffer.push_back(column.type == ColumnType::Boolean ? QVariant(0) : QVariant());
    }
    m_changed.assign(m_columns.size(), false);
    m_mode = EditMode::Adding;
}

void Recordset::edit() {
    checkWritable();
    dropBuffer();
    checkCurrent();
    // Edits start from the row as the file holds it now, and that row also refreshes the cache.
    Row row = fetchRow(current().key);
    if (row.empty()) recordDeleted();
    m_rowCache.insert(keyString(current().key), row);
    m_buffer = std::move(row);
    m_changed.assign(m_columns.size(), false);
    m_mode = EditMode::Editing;
}

// The key column's value in the buffer when the caller set it; null otherwise.
QVariant Recordset::keyInBuffer() const {
    // The key is found by its source column, compared without regard to case, and is returned only
    // when its value was set.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_changed[i] && m_columns[i].source.compare(m_key, Qt::CaseInsensitive) == 0)
            return values::storable(m_columns[i].type, m_buffer[i], m_columns[i].name);
    }
    return {};
}

// The engine's index tells keys apart without regard to case for plain letters only; a key with
// accented letters is checked the program's way before it is written.
void Recordset::requireFreeKey(const QVariant& key, const QVariant& oldKey) const {
    // Only text keys with a non-ASCII character are checked here. The IS test leaves out the
    // record's own old key; when adding, the old key is null.
    if (key.typeId() != QMetaType::QString) return;
    const QString text = key.toString();
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) return;
    Statement statement = m_connection->statement(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 COLLATE %3 = ? AND NOT (%2 IS ?)")
            .arg(quotedName(m_table), quotedName(m_key), QString::fromLatin1(kProgramCollation)));
    statement.bind({text, oldKey});
    if (statement.step() && statement.value(0).toInt() > 0) {
        throw DbError(
            DbError::Kind::DuplicateKey, DbError::DuplicateKeyNumber,
            QStringLiteral("Impossibile salvare il record: il valore del campo chiave è già presente "
                           "nella tabella."));
    }
}

// Writes only changed columns, by source column. Two columns from the same source are written
// once, with the first changed value.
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
    const QVariant newKey = keyInBuffer();
    const QVariant oldKey = m_mode == EditMode::Adding ? QVariant() : current().key;
    requireFreeKey(newKey, oldKey);
    // A new record takes the key that was set or the engine's last insert id. It goes to the end
    // of m_added and becomes current.
    if (m_mode == EditMode::Adding) {
        const QString sql =
            names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedName(m_table), names.join(QStringLiteral(", ")), placeholders(names.size()));
        m_connection->exec(sql, parameters);
        const QVariant key = newKey.isNull() ? QVariant(m_connection->lastInsertId()) : newKey;
        m_added.push_back({key, {}, {}});
        m_lastInserted = key;
        standOn(Place::Added, static_cast<int>(m_added.size()) - 1);
        return;
    }
    Entry& entry = m_place == Place::Added ? m_added[size_t(m_cursor)] : m_window.entries[size_t(m_cursor)];
    if (!names.isEmpty()) {
        parameters.append(entry.key);
        m_connection->exec(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                .arg(quotedName(m_table), names.join(QStringLiteral(" = ?, ")), quotedName(m_key)),
            parameters);
        // No row changed means the record was deleted elsewhere.
        if (m_connection->changes() == 0) recordDeleted();
        if (!newKey.isNull()) entry.key = newKey;
    }
    // Standing on the same record again fetches the row as written.
    standOn(m_place, m_cursor);
}

void Recordset::cancelUpdate() {
    dropBuffer();
}

void Recordset::deleteCurrent() {
    checkWritable();
    // An addition not yet written is just discarded; nothing is deleted.
    if (m_mode == EditMode::Adding) {
        dropBuffer();
        return;
    }
    dropBuffer();
    checkCurrent();
    const QVariant key = current().key;
    m_connection->exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedName(m_table), quotedName(m_key)), {key});
    m_rowCache.remove(keyString(key));
    // The entry at the cursor is removed, so the same cursor now names the next record, or the
    // window is extended to reach it.
    m_peek = {};  // the positions after the deleted record have moved
    if (m_place == Place::Added) {
        m_added.erase(m_added.begin() + m_cursor);
        standOn(size_t(m_cursor) < m_added.size() ? Place::Added : Place::Eof, m_cursor);
        return;
    }
    m_window.entries.erase(m_window.entries.begin() + m_cursor);
    if (m_count) --*m_count;
    if (size_t(m_cursor) < m_window.entries.size() || extend(m_window, true)) {
        standOn(Place::Read, m_cursor);
    } else {
        standOn(m_added.empty() ? Place::Eof : Place::Added, 0);
    }
}

QVariant Recordset::lastInsertedKey() const {
    return m_lastInserted;
}

// Added records are forgotten and are read again wherever the statement puts them.
void Recordset::requery() {
    checkOpen();
    dropBuffer();
    reset();
    moveFirst();
}

// After this, checkOpen() throws for every operation. The columns are kept.
void Recordset::close() {
    dropBuffer();
    m_open = false;
    m_window = {};
    m_peek = {};
    m_added.clear();
    m_rowCache.clear();
    m_place = Place::Bof;
}

}  // namespace data
