#include "reports/reportquery.h"

#include "data/database.h"
#include "reports/reporterror.h"
#include "reports/sqlcondition.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <limits>
#include <optional>

namespace reports {

// The statements a reader needs: the records' identities in print order (each table's row id, so
// that a record of a join is told from the others of its row), and the records of a set of rows of
// the first table with those identities.
struct ReaderStatements {
    QString keys;
    // A list grouped by a joined table's record (invoices by customer, in the customer's name
    // order) can be read a group at a time: the groups in print order, then each group's records
    // in their own order through the main table's index on the group's column. The first page then
    // costs one group, not a sort of the whole archive. Empty when the list is not of that form.
    QString groups;           // the group values in print order
    QString keysOfGroup;      // the identities of one group's records; its value bound last
    QString keysOfNullGroup;  // the same for the records whose group value is empty
    QString joinedTable;      // the group values must be this table's key: one record each
    QString joinedColumn;
    QString columnsFrom;  // "select <columns>, <row ids> from <tables>"
    QString firstRowId;
    QVariantList params;
    int columns = 0;
    int tables = 0;
};

namespace {

// Names come from templates and formulas, which only allow letters, digits, '_' and blanks there;
// a bracket would end the quoted name, so it is refused outright.
QString bracket(const QString& name) {
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        throw ReportError(ReportError::BadTemplate,
                          QStringLiteral("Nome non valido nel modello di stampa: %1").arg(name));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Reads a report's records from any one on. The records' identities are read once, in print
// order (the one statement that sorts the records, run to its end), and the records themselves a
// window at a time by those identities: no statement stays open between two reads, so a preview
// left open keeps no lock on the archive, and a page far on costs what the first does. A record
// deleted since is left out.
class QueryReader final : public RowReader {
public:
    QueryReader(ReaderStatements statements, QString logon)
        : m_statements(std::move(statements)), m_logon(std::move(logon)) {}

    void seek(size_t index) override { m_next = index; }

    bool next(std::vector<QVariant>& row) override {
        while (haveKey(m_next)) {
            if (m_next < m_windowStart || m_next >= m_windowStart + m_window.size()) readWindow(m_next);
            std::optional<std::vector<QVariant>>& found = m_window[m_next - m_windowStart];
            ++m_next;
            if (found) {
                row = *found;
                return true;
            }
        }
        return false;
    }

    void release() override {
        m_window.clear();
        m_windowStart = 0;
    }

private:
    static constexpr qint64 kNoRow = std::numeric_limits<qint64>::min();
    static constexpr size_t kWindow = 256;

    std::unique_ptr<data::Database> open() const { return data::openMainDatabase(m_logon); }

    // Whether the record at index exists, its identities read as far as it.
    bool haveKey(size_t index) {
        const size_t tables = size_t(m_statements.tables);
        while (index * tables >= m_keys.size() && !m_keysRead) {
            if (!m_groupsChecked) checkGroups();
            if (m_byGroups)
                readSomeGroups();
            else
                readKeys();
        }
        return index * tables < m_keys.size();
    }

    // Read by groups only when each group value names one record of the joined table: its key.
    void checkGroups() {
        m_groupsChecked = true;
        if (m_statements.groups.isEmpty()) return;
        const auto database = open();
        {
            const auto cursor = database->openCursor(
                QStringLiteral("select (select count(*) from pragma_table_info(?1) where pk > 0) = 1 and "
                               "exists (select 1 from pragma_table_info(?1) where pk = 1 and "
                               "upper(type) = 'INTEGER' and name = ?2 collate nocase)"),
                {m_statements.joinedTable, m_statements.joinedColumn});
            m_byGroups = cursor->next() && cursor->value(0).toBool();
        }
        if (m_byGroups) {
            const auto cursor = database->openCursor(m_statements.groups);
            while (cursor->next()) m_groups.push_back(cursor->value(0));
        }
        database->close();
    }

    // The next groups' identities, at least a few windows' worth while groups remain.
    void readSomeGroups() {
        const size_t wanted = m_keys.size() + 8 * kWindow * size_t(m_statements.tables);
        const auto database = open();
        while (m_nextGroup < m_groups.size() && m_keys.size() < wanted) {
            const QVariant& value = m_groups[m_nextGroup++];
            QVariantList params = m_statements.params;
            if (!value.isNull()) params << value;
            const auto cursor = database->openCursor(
                value.isNull() ? m_statements.keysOfNullGroup : m_statements.keysOfGroup, params);
            while (cursor->next())
                for (int t = 0; t < m_statements.tables; ++t) {
                    const QVariant id = cursor->value(t);
                    m_keys.push_back(id.isNull() ? kNoRow : id.toLongLong());
                }
        }
        database->close();
        if (m_nextGroup >= m_groups.size()) {
            m_keysRead = true;
            m_groups = {};
            m_keys.shrink_to_fit();
        }
    }

    void readKeys() {
        const auto database = open();
        {
            const auto cursor = database->openCursor(m_statements.keys, m_statements.params);
            while (cursor->next())
                for (int t = 0; t < m_statements.tables; ++t) {
                    const QVariant id = cursor->value(t);
                    m_keys.push_back(id.isNull() ? kNoRow : id.toLongLong());
                }
        }
        database->close();
        m_keys.shrink_to_fit();
        m_keysRead = true;
    }

    void readWindow(size_t start) {
        const size_t tables = size_t(m_statements.tables);
        const size_t count = std::min(kWindow, m_keys.size() / tables - start);
        QHash<QByteArray, size_t> wanted;  // a record's identities -> its place in the window
        QVariantList firstIds;
        QSet<qint64> seen;
        for (size_t i = 0; i < count; ++i) {
            const qint64* key = &m_keys[(start + i) * tables];
            wanted.insert(QByteArray(reinterpret_cast<const char*>(key), qsizetype(tables * sizeof(qint64))),
                          i);
            if (!seen.contains(key[0])) {
                seen.insert(key[0]);
                firstIds << key[0];
            }
        }
        m_window.assign(count, std::nullopt);
        m_windowStart = start;
        QStringList marks(firstIds.size(), QStringLiteral("?"));
        const auto database = open();
        {
            const auto cursor = database->openCursor(m_statements.columnsFrom + QStringLiteral(" where ") +
                                                         m_statements.firstRowId + QStringLiteral(" in (") +
                                                         marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                                     firstIds);
            std::vector<qint64> key(tables);
            while (cursor->next()) {
                for (size_t t = 0; t < tables; ++t) {
                    const QVariant id = cursor->value(m_statements.columns + int(t));
                    key[t] = id.isNull() ? kNoRow : id.toLongLong();
                }
                const auto place = wanted.constFind(QByteArray(reinterpret_cast<const char*>(key.data()),
                                                               qsizetype(tables * sizeof(qint64))));
                if (place == wanted.constEnd()) continue;
                std::vector<QVariant> row(size_t(m_statements.columns));
                for (int c = 0; c < m_statements.columns; ++c) row[size_t(c)] = cursor->value(c);
                m_window[*place] = std::move(row);
            }
        }
        database->close();
    }

    ReaderStatements m_statements;
    QString m_logon;
    bool m_keysRead = false;
    bool m_groupsChecked = false;
    bool m_byGroups = false;
    std::vector<QVariant> m_groups;  // the group values still to read, in print order
    size_t m_nextGroup = 0;
    std::vector<qint64> m_keys;  // per record, each table's row id
    size_t m_next = 0;
    size_t m_windowStart = 0;
    std::vector<std::optional<std::vector<QVariant>>> m_window;
};

}  // namespace

ReportQuery::ReportQuery(const DataSource& source, const std::vector<FieldRef>& fields,
                         const FormulaExpression* selection)
    : m_source(source) {
    QStringList select;
    for (const FieldRef& field : fields) {
        const TableRef* table = source.table(field.table);
        const bool known = std::any_of(m_columns.begin(), m_columns.end(), [&](const auto& c) {
            return c.first == table && c.second.compare(field.column, Qt::CaseInsensitive) == 0;
        });
        if (known) continue;
        select << column(field) + QStringLiteral(" as c") + QString::number(m_columns.size());
        m_columns.emplace_back(table, field.column);
    }
    if (select.isEmpty()) select << QStringLiteral("1 as c0");

    m_select = QStringLiteral("select ") + select.join(QStringLiteral(", "));
    m_sql = QStringLiteral(" from ") + bracket(source.from.name);
    for (const TableJoin& join : source.joins) {
        QStringList on;
        for (const auto& [left, right] : join.on) on << column(left) + QStringLiteral(" = ") + column(right);
        m_sql += (join.inner ? QStringLiteral(" inner join ") : QStringLiteral(" left join ")) +
                 bracket(join.table.name) + QStringLiteral(" on ") + on.join(QStringLiteral(" and "));
    }
    if (selection) {
        const SqlCondition where = SqlCondition::from(*selection, [this](const FieldRef& field) {
            if (!m_source.table(field.table))
                throw ReportError(ReportError::BadFormula,
                                  QStringLiteral("La formula di selezione nomina la tabella \"%1\", che il "
                                                 "modello di stampa non legge.")
                                      .arg(field.table));
            return column(field);
        });
        m_tables = m_sql;
        m_condition = where.text;
        m_where = QStringLiteral(" where ") + where.text;
        m_sql += m_where;
        m_params = where.params;
    }
    QStringList order;
    const auto add = [&](const SortKey& key) {
        order << column(key.field) + (key.descending ? QStringLiteral(" desc") : QString());
    };
    for (const GroupKey& group : source.groups) {
        for (const SortKey& key : group.sort) add(key);
        add(SortKey{group.field, false});
    }
    for (const SortKey& key : source.order) add(key);
    if (m_tables.isEmpty()) m_tables = m_sql;
    if (!order.isEmpty()) m_order = QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    m_sql = m_select + m_sql + m_order;
}

// One group, by a column of the main table that one join matches with a column of the joined
// table, sorted (upwards) only by the joined table's columns: invoices by customer in the name's
// order. The groups are the joined table's records and, for a left join, the values no record
// matches (empty first, as the sort puts them); the main table's values are found through its index
// one after the other, without reading its records.
void ReportQuery::groupStatements(ReaderStatements& statements, const QString& ids) const {
    if (m_source.groups.size() != 1 || m_source.joins.size() != 1) return;
    const GroupKey& group = m_source.groups.front();
    const TableJoin& join = m_source.joins.front();
    if (join.on.size() != 1 || m_source.table(group.field.table) != &m_source.from) return;
    const auto& [left, right] = join.on.front();
    const bool leftIsMain = m_source.table(left.table) == &m_source.from;
    const FieldRef& mainSide = leftIsMain ? left : right;
    const FieldRef& joinedSide = leftIsMain ? right : left;
    if (m_source.table(mainSide.table) != &m_source.from || m_source.table(joinedSide.table) != &join.table ||
        mainSide.column.compare(group.field.column, Qt::CaseInsensitive) != 0)
        return;
    for (const SortKey& key : group.sort)
        if (key.descending || m_source.table(key.field.table) != &join.table) return;

    const QString main = bracket(m_source.from.name);
    const QString joined = bracket(join.table.name);
    const QString value = column(mainSide);
    const QString key = column(joinedSide);
    QStringList sortBy;
    for (const SortKey& sort : group.sort) sortBy << column(sort.field);
    sortBy << QStringLiteral("g.g");
    // The main table's values one after the other through its index, never its records.
    const QString values = QStringLiteral(
                               "(with recursive v(v) as (select min(%1) from %2 union all select (select "
                               "min(%1) from %2 where %1 > v.v) from v where v.v is not null) select v "
                               "from v where v is not null)")
                               .arg(value, main);
    QString groups = QStringLiteral("select %1 as g from %2").arg(key, joined);
    if (!join.inner)
        groups += QStringLiteral(
                      " union all select v from %1 where v not in (select %2 from %3)"
                      " union all select null where exists (select 1 from %4 where %5 is null)")
                      .arg(values, key, joined, main, value);
    // Sorted by the joined table's own columns, so in their own collation; values no record
    // matches have no name and come first, as in the list.
    groups = QStringLiteral("select g.g from (%1) as g left join %2 on %3 = g.g order by %4")
                 .arg(groups, joined, key, sortBy.join(QStringLiteral(", ")));
    statements.groups = groups;
    // The where clause's values are bound first; the group's own value after them.
    const QString where = m_condition.isEmpty()
                              ? QStringLiteral(" where ")
                              : QStringLiteral(" where (") + m_condition + QStringLiteral(") and ");
    QStringList order;
    for (const SortKey& sort : m_source.order)
        order << column(sort.field) + (sort.descending ? QStringLiteral(" desc") : QString());
    const QString orderBy = order.isEmpty() ? QString() : QStringLiteral(" order by ") + order.join(", ");
    const QString select = QStringLiteral("select ") + ids + m_tables + where;
    statements.keysOfGroup = select + value + QStringLiteral(" = ?") + orderBy;
    statements.keysOfNullGroup = select + value + QStringLiteral(" is null") + orderBy;
    statements.joinedTable = join.table.name;
    statements.joinedColumn = joinedSide.column;
}

QString ReportQuery::column(const FieldRef& field) const {
    const TableRef* table = m_source.table(field.table);
    return bracket(table->name) + QLatin1Char('.') + bracket(field.column);
}

ReportData ReportQuery::stream(const QString& logon) const {
    ReportData result;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const auto& [table, column] = m_columns[i];
        result.addColumn(table->name, table->alias, column, int(i));
    }
    ReaderStatements statements;
    QStringList ids;
    ids << bracket(m_source.from.name) + QStringLiteral(".rowid");
    for (const TableJoin& join : m_source.joins) ids << bracket(join.table.name) + QStringLiteral(".rowid");
    statements.firstRowId = ids.front();
    statements.tables = int(ids.size());
    statements.columns = int(std::max<size_t>(1, m_columns.size()));
    statements.keys =
        QStringLiteral("select ") + ids.join(QStringLiteral(", ")) + m_tables + m_where + m_order;
    statements.columnsFrom = m_select + QStringLiteral(", ") + ids.join(QStringLiteral(", ")) + m_tables;
    statements.params = m_params;
    groupStatements(statements, ids.join(QStringLiteral(", ")));
    result.reader = std::make_shared<QueryReader>(std::move(statements), logon);
    return result;
}

}  // namespace reports
