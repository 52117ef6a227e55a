#pragma once

#include "documents/linecells.h"

#include <QMap>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace documents_test {

// A line held in a map, as the grid would hold it, for the line rules to read and write.
class Line final : public documents::LineCells {
public:
    Line(std::initializer_list<std::pair<const documents::LineColumn, QVariant>> cells) : m_cells(cells) {}
    QVariant value(documents::LineColumn column) const override { return m_cells.value(column); }
    void setValue(documents::LineColumn column, const QVariant& value) override { m_cells[column] = value; }

private:
    QMap<documents::LineColumn, QVariant> m_cells;
};

}  // namespace documents_test
