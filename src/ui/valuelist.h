#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace data {
class Recordset;
}

namespace ui {

// The entries a grid column offers instead of free typing: the cell stores an entry's code and
// shows its text (a VAT code shown as "IVA 22%").
class ValueList {
public:
    struct Entry {
        QVariant code;
        QString text;
    };

    // One entry per record of the set, in the set's order; the set's position is not moved.
    static ValueList fromRecordset(const data::Recordset& rows, const QString& codeColumn,
                                   const QString& textColumn);

    void add(const QVariant& code, const QString& text);
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    const Entry& at(int index) const { return m_entries.at(std::size_t(index)); }
    // The entry holding the code, -1 when none does.
    int indexOf(const QVariant& code) const;
    // Codes are equal when both read as the same number (3 and 3.0) or as the same text.
    static bool sameCode(const QVariant& a, const QVariant& b);

private:
    std::vector<Entry> m_entries;
};

}  // namespace ui
