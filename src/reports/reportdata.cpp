/*
 * Records each column index under both the table name and the alias, compared without case; a
 * later column with the same key replaces the index, and an unknown field gives -1.
 */
#include "reports/reportdata.h"

namespace reports {

namespace {
QString key(const QString& table, const QString& column) {
    return table.toLower() + QLatin1Char('.') + column.toLower();
}
}  // namespace

void ReportData::addColumn(const QString& tableName, const QString& alias, const QString& column, int index) {
    m_index.insert(key(tableName, column), index);
    m_index.insert(key(alias, column), index);
}

int ReportData::column(const FieldRef& field) const {
    return m_index.value(key(field.table, field.column), -1);
}

}  // namespace reports
