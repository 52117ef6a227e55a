#include "reports/reportquery.h"

#include "data/database.h"
#include "data/recordset.h"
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

ReportData ReportQuery::fetch(data::Database& database) const {
    ReportData result;
    QStringList names;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const auto& [table, column] = m_columns[i];
        result.addColumn(table->name, table->alias, column, int(i));
        names << QStringLiteral("c") + QString::number(i);
    }
    // A report only reads: one statement, its rows held as it steps them.
    const std::unique_ptr<data::Recordset> records = database.openReadOnlyRecordset(m_sql, m_params);
    const int count = records->recordCount();
    result.rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        ReportData::Row row;
        row.reserve(size_t(names.size()));
        for (const QString& name : names) row.push_back(records->valueAt(r, name));
        result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace reports
