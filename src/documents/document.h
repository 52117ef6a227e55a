#pragma once

#include "common/money.h"
#include "data/values.h"
#include "documents/documentkind.h"
#include "documents/vatbreakdown.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace documents {

// A record as its table stores it: the columns in the table's order with their declared types, and
// the values read. Exchange files carry a record in exactly this order.
struct StoredRecord {
    QStringList columns;
    QList<data::ColumnType> types;
    QVariantList values;

    // The index of a column (any case); -1 when the record has none.
    int indexOf(const QString& column) const;
    // Null for a column the record lacks.
    QVariant value(const QString& column) const;
    // Sets a column's value; a column the record lacks is added as a column of unknown type.
    void setValue(const QString& column, const QVariant& value);
};

// One document of a kind: its header, its lines in the order they were stored, and its figures.
// Everything that reads a stored document (the editor's totals, printing, exchange files, the
// electronic invoice) takes one of these from DocumentStore instead of reading the tables itself.
class Document {
public:
    explicit Document(const DocumentKind& kind) : m_kind(&kind) {}

    const DocumentKind& kind() const { return *m_kind; }
    // The number as the header stores it.
    QVariant number() const { return header.value(m_kind->header.number); }
    // A header column by name, and the columns every kind has.
    QVariant value(const QString& column) const { return header.value(column); }
    QVariant date() const { return header.value(m_kind->header.date); }
    QVariant customer() const { return header.value(m_kind->header.customer); }
    // The totals the header holds: what the document came to when its lines were last changed.
    common::Money storedTaxable() const;
    common::Money storedTotal() const;
    // Whether the header holds totals at all (a header written by an older program may hold none).
    bool hasStoredFigures() const;

    // A cell of line `row` by what its column holds; null when the kind has no such column.
    QVariant lineValue(int row, LineColumn role) const;
    // The amount of a line in whole cents; 0 for an empty or unreadable cell.
    common::Money lineAmount(int row) const;
    int lineCount() const { return int(lines.size()); }

    // The figures of the lines by the VAT table given: computed here, never read from the header.
    void computeFigures(const VatTable& table);
    const VatBreakdown& figures() const { return m_figures; }

    StoredRecord header;
    QList<StoredRecord> lines;

private:
    const DocumentKind* m_kind;
    VatBreakdown m_figures;
};

}  // namespace documents
