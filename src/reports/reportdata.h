#pragma once

#include "reports/fieldref.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

namespace reports {

// Where a long report's records come from when they are not held: read in order from any record
// on, one at a time, so that laying out a page holds a few records and not the report's.
class RowReader {
public:
    virtual ~RowReader() = default;
    // The next call to next() gives the record at index (0 the first).
    virtual void seek(size_t index) = 0;
    // The next record; false past the last.
    virtual bool next(std::vector<QVariant>& row) = 0;
    // Lets go of the archive until the next seek(); a walk over the records ends with it.
    virtual void release() {}
};

// The records a report prints: one row per record of the template's join, in print order, and
// where each field of the template sits in a row.
class ReportData {
public:
    using Row = std::vector<QVariant>;

    // A field is known under its table's name and under its alias.
    void addColumn(const QString& tableName, const QString& alias, const QString& column, int index);
    // -1 when the template's data does not hold the field.
    int column(const FieldRef& field) const;

    // The records, when they are held; otherwise the reader gives them.
    std::vector<Row> rows;
    std::shared_ptr<RowReader> reader;

private:
    QHash<QString, int> m_index;
};

}  // namespace reports
