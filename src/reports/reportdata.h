#pragma once

#include "reports/fieldref.h"

#include <QHash>
#include <QVariant>
#include <vector>

namespace reports {

// The records a report prints: one row per record of the template's join, in print order, and
// where each field of the template sits in a row.
class ReportData {
public:
    using Row = std::vector<QVariant>;

    // A field is known under its table's name and under its alias.
    void addColumn(const QString& tableName, const QString& alias, const QString& column, int index);
    // -1 when the template's data does not hold the field.
    int column(const FieldRef& field) const;

    std::vector<Row> rows;

private:
    QHash<QString, int> m_index;
};

}  // namespace reports
