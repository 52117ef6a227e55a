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

namespace {

// Names come from templates and formulas, which only allow letters, digits, '_' and blanks there;
// a bracket would end the quoted name, so it is refused outright.
QString bracket(const QString& name) {
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        throw ReportError(ReportError::BadTemplate,
                          QStringLiteral("Nome non valido nel modello di stampa: %1").arg(name));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The statements a reader needs: the records' identities in print order (each table's row id, so
// that a record of a join is told from the others of its row), and the records of a set of rows of
// the first table with those identities.
struct ReaderStatements {
    QString keys;
    QString columnsFrom;  // "select <columns>, <row ids> from <tables>"
    QString firstRowId;
    QVariantList params;
    int columns = 0;
    int tables = 0;
};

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
        if (!m_keysRead) readKeys();
        const size_t tables = size_t(m_statements.tables);
        while (m_next * tables < m_keys.size()) {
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
    result.reader = std::make_shared<QueryReader>(std::move(statements), logon);
    return result;
}

}  // namespace reports
