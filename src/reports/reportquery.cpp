#include "reports/reportquery.h"

#include "data/database.h"
#include "reports/reporterror.h"
#include "reports/sqlcondition.h"

#include <QStringList>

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

// Reads a report's statement from any record on. The archive is opened for a walk and let go at its
// end, so a preview left open keeps no lock on it; a walk that goes on from where the last read
// stopped reads on without starting the statement again.
class QueryReader final : public RowReader {
public:
    QueryReader(QString sql, QVariantList params, QString logon, int columns)
        : m_sql(std::move(sql)), m_params(std::move(params)), m_logon(std::move(logon)), m_columns(columns) {}
    ~QueryReader() override { release(); }

    void seek(size_t index) override {
        if (m_cursor && index == m_next) return;
        m_cursor.reset();
        if (!m_database) m_database = data::openMainDatabase(m_logon);
        m_cursor = m_database->openCursor(m_sql, m_params, qint64(index));
        m_next = index;
    }

    bool next(std::vector<QVariant>& row) override {
        if (!m_cursor) seek(m_next);
        if (!m_cursor->next()) return false;
        row.resize(size_t(m_columns));
        for (int c = 0; c < m_columns; ++c) row[size_t(c)] = m_cursor->value(c);
        ++m_next;
        return true;
    }

    void release() override {
        m_cursor.reset();  // before its connection closes
        if (m_database) m_database->close();
        m_database.reset();
    }

private:
    QString m_sql;
    QVariantList m_params;
    QString m_logon;
    int m_columns;
    std::unique_ptr<data::Database> m_database;
    std::unique_ptr<data::RowCursor> m_cursor;
    size_t m_next = 0;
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

    m_sql = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
            bracket(source.from.name);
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
        m_sql += QStringLiteral(" where ") + where.text;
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
    if (!order.isEmpty()) m_sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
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
    result.reader =
        std::make_shared<QueryReader>(m_sql, m_params, logon, int(std::max<size_t>(1, m_columns.size())));
    return result;
}

}  // namespace reports
