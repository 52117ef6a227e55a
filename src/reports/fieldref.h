#pragma once

#include <QString>

namespace reports {

// A column of a report's data as formulas and templates write it: {table.column}. The table is a
// table name or an alias of the template's data; both parts are matched without regard to case.
struct FieldRef {
    QString table;
    QString column;

    QString text() const { return table + QLatin1Char('.') + column; }
    bool operator==(const FieldRef& other) const {
        return table.compare(other.table, Qt::CaseInsensitive) == 0 &&
               column.compare(other.column, Qt::CaseInsensitive) == 0;
    }
};

}  // namespace reports
