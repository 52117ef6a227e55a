#pragma once

#include "reports/formulaexpression.h"
#include "reports/reportdata.h"
#include "reports/reporttemplate.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace reports {

struct ReaderStatements;

// The statement that reads a template's records: the source's tables joined, the selection
// formula as a where clause with bound values, the groups' and the source's order.
class ReportQuery {
public:
    // fields: every field the template prints or sorts by. selection may be null (every record).
    // ReportError when the selection names a table the source does not read.
    ReportQuery(const DataSource& source, const std::vector<FieldRef>& fields,
                const FormulaExpression* selection);

    const QString& sql() const { return m_sql; }
    const QVariantList& params() const { return m_params; }
    // The records read from the main database (opened with the logon, empty for the program's
    // own) as the layout walks them: none is held beyond the walk that reads it.
    ReportData stream(const QString& logon) const;

private:
    QString column(const FieldRef& field) const;
    void groupStatements(ReaderStatements& statements, const QString& ids) const;

    const DataSource& m_source;
    std::vector<std::pair<const TableRef*, QString>> m_columns;  // table and column of c0, c1, ...
    QString m_sql;
    QString m_select;     // "select <columns>"
    QString m_tables;     // " from <table> <joins>"
    QString m_where;      // " where <selection>", or empty
    QString m_condition;  // the selection alone
    QString m_order;      // " order by <keys>", or empty
    QVariantList m_params;
};

}  // namespace reports
