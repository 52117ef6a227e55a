/*
 * Finds a stored record's columns by name in any case, reads a document's stored totals and line
 * cells through the roles its kind maps to columns, and computes its figures from pairs of VAT
 * code and amount, one pair per line, handed to VatBreakdown.
 */
#include "documents/document.h"

namespace documents {

int StoredRecord::indexOf(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant StoredRecord::value(const QString& column) const {
    const int index = indexOf(column);
    // values.value gives a null value also when the values list is shorter than the columns.
    return index < 0 ? QVariant() : values.value(index);
}

void StoredRecord::setValue(const QString& column, const QVariant& value) {
    const int index = indexOf(column);
    if (index >= 0) {
        values[index] = value;
        return;
    }
    // Columns, types and values are appended together, so the three lists stay the same length.
    columns.append(column);
    types.append(data::ColumnType::Expression);
    values.append(value);
}

common::Money Document::storedTaxable() const {
    return common::Money::fromStored(header.value(m_kind->header.taxable));
}

common::Money Document::storedTotal() const {
    return common::Money::fromStored(header.value(m_kind->header.total));
}

bool Document::hasStoredFigures() const {
    // Either total being present is enough for the header to count as holding figures.
    return !header.value(m_kind->header.taxable).isNull() || !header.value(m_kind->header.total).isNull();
}

QVariant Document::lineValue(int row, LineColumn role) const {
    const int column = m_kind->columnIndex(role);
    // A kind with no column for the role, or a row out of range, gives a null value.
    if (column < 0 || row < 0 || row >= lines.size()) return {};
    return lines[row].value(m_kind->columns.at(column).field);
}

common::Money Document::lineAmount(int row) const {
    return common::Money::fromStored(lineValue(row, LineColumn::Amount));
}

void Document::computeFigures(const VatTable& table) {
    QVector<VatLine> vatLines;
    vatLines.reserve(lines.size());
    for (int row = 0; row < lines.size(); ++row)
        vatLines.push_back({lineValue(row, LineColumn::Vat), lineAmount(row)});
    // The previous figures are replaced as a whole, never added to.
    m_figures = VatBreakdown(vatLines, table);
}

}  // namespace documents
