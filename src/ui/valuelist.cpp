/*
 * Holds a value list's code-and-text entries in the order they were added. Lookups scan the
 * entries in that order using sameCode, so when codes repeat, the first entry wins.
 */
#include "ui/valuelist.h"

#include "data/recordset.h"

namespace ui {

bool ValueList::sameCode(const QVariant& a, const QVariant& b) {
    // A null code only equals another null.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const double numberA = a.toDouble(&okA);
    const double numberB = b.toDouble(&okB);
    // Example: "3", 3 and 3.0 all convert to 3.0 and are equal, and so are "03" and 3.
    if (okA && okB) return numberA == numberB;
    // Codes that are not both numbers compare as exact text, so "A" and "a" differ.
    return a.toString() == b.toString();
}

ValueList ValueList::fromRecordset(const data::Recordset& rows, const QString& codeColumn,
                                   const QString& textColumn) {
    ValueList list;
    // Each record is read by position, not by moving through the set.
    for (int position = 0; position < rows.recordCount(); ++position)
        list.add(rows.valueAt(position, codeColumn), rows.valueAt(position, textColumn).toString());
    return list;
}

void ValueList::add(const QVariant& code, const QString& text) {
    m_entries.push_back({code, text});
}

int ValueList::indexOf(const QVariant& code) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (sameCode(m_entries[i].code, code)) return int(i);
    return -1;
}

}  // namespace ui
