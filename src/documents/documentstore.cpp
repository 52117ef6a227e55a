/*
 * Reads and writes documents through DocumentStore. Every statement keys header and lines by the
 * number that storedNumber gives for the kind, so text-numbered and whole-numbered kinds bind
 * alike. Loading gathers header and line records with their column names and types through
 * recordsOf, then works out the figures with a VAT table read once per store. Writes delete and
 * reinsert inside a Database::Transaction, and the header's figures are written together with the
 * change that alters them. CancellaDettagli is shared by save, saveLines and remove.
 */
#include "documents/documentstore.h"

#include "common/settings.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/typedinput.h"
#include "documents/numbertext.h"

namespace documents {

namespace {

QString bracketed(const QString& name) {
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Every record of a statement, with the columns in the table's order.
QList<StoredRecord> recordsOf(data::Recordset& records) {
    // Column names and types are taken once from the statement; each record keeps its own copy of
    // both, with its values in the same order.
    QList<StoredRecord> read;
    const QStringList columns = records.columnNames();
    QList<data::ColumnType> types;
    for (const QString& column : columns) types.append(records.columnType(column));
    for (records.moveFirst(); !records.eof(); records.moveNext()) {
        StoredRecord record{columns, types, {}};
        for (const QString& column : columns) record.values.append(records.value(column));
        read.append(record);
    }
    return read;
}

// One placeholder per column of the record. A column index with no value binds a null QVariant
// through value(i).
void insert(data::Database& database, const QString& table, const StoredRecord& record) {
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < record.columns.size(); ++i) {
        names.append(bracketed(record.columns[i]));
        marks.append(QStringLiteral("?"));
        bound.append(record.values.value(i));
    }
    database.execute(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(bracketed(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        bound);
}

}  // namespace

// For Integer kinds the number becomes the whole number leadingNumber reads from its text; every
// other kind keeps the number as text.
QVariant storedNumber(const DocumentKind& kind, const QVariant& number) {
    if (kind.numberType == NumberType::Integer)
        return static_cast<qlonglong>(leadingNumber(number.toString()));
    return number.toString();
}

// Runs on whatever transaction the caller has open; with none, the delete stands on its own.
void CancellaDettagli(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    database.execute(QStringLiteral("delete from [") + kind.lineTable + QStringLiteral("] where ") +
                         kind.lineNumberField + QStringLiteral(" = ?"),
                     {storedNumber(kind, number)});
}

QVariant settingsVatCode(data::Database& database) {
    return common::Settings::read(database).value(QStringLiteral("imp_IVA_Predefinita"));
}

// Read on first use and kept for the store's lifetime, so a change to the IVA table after that is
// not seen by the same store.
const VatTable& DocumentStore::vatTable() {
    if (!m_vat) m_vat = VatTable::read(m_database);
    return *m_vat;
}

QList<StoredRecord> DocumentStore::readLines(const DocumentKind& kind, const QVariant& number) {
    const std::unique_ptr<data::Recordset> lines =
        m_database.openReadOnlyRecordset(kind.linesStatement(), {storedNumber(kind, number)});
    return recordsOf(*lines);
}

// A number without a header returns nullopt before any line is read; when several headers match,
// the first record read is used.
std::optional<Document> DocumentStore::load(const DocumentKind& kind, const QVariant& number) {
    const std::unique_ptr<data::Recordset> header = m_database.openReadOnlyRecordset(
        QStringLiteral("select * from %1 where %2 = ?").arg(bracketed(kind.headerTable), kind.header.number),
        {storedNumber(kind, number)});
    const QList<StoredRecord> headers = recordsOf(*header);
    if (headers.isEmpty()) return std::nullopt;
    Document document(kind);
    document.header = headers.first();
    document.lines = readLines(kind, number);
    document.computeFigures(vatTable());
    return document;
}

// Only the number is set in the header, so the figures can be worked out from the lines before any
// header is stored.
Document DocumentStore::linesOf(const DocumentKind& kind, const QVariant& number) {
    Document document(kind);
    document.header.setValue(kind.header.number, storedNumber(kind, number));
    document.lines = readLines(kind, number);
    document.computeFigures(vatTable());
    return document;
}

// Taxable and total are written as doubles into the header row of the number; a number without a
// header row updates nothing.
void DocumentStore::writeFigures(const DocumentKind& kind, const QVariant& number,
                                 const VatBreakdown& figures) {
    const HeaderColumns& header = kind.header;
    m_database.execute(
        QStringLiteral("update %1 set [%2] = ?, [%3] = ? where [%4] = ?")
            .arg(bracketed(kind.headerTable), header.taxable, header.total, header.number),
        {figures.taxableTotal().toDouble(), figures.total().toDouble(), storedNumber(kind, number)});
}

// Reading the lines and writing their figures share one transaction, so the header never holds
// totals of other lines.
VatBreakdown DocumentStore::storeFigures(const DocumentKind& kind, const QVariant& number) {
    data::Database::Transaction transaction(m_database);
    const VatBreakdown figures = linesOf(kind, number).figures();
    writeFigures(kind, number, figures);
    transaction.commit();
    return figures;
}

// The count is above 0 only when a header row exists and both taxable and total are null. A header
// that holds either total is left alone, and the method returns before commit.
void DocumentStore::storeMissingFigures(const DocumentKind& kind, const QVariant& number) {
    data::Database::Transaction transaction(m_database);
    const HeaderColumns& header = kind.header;
    const bool missing =
        m_database
            .scalar(QStringLiteral("select count(*) from %1 where [%2] = ? and [%3] is null and [%4] is null")
                        .arg(bracketed(kind.headerTable), header.number, header.taxable, header.total),
                    {storedNumber(kind, number)})
            .toLongLong() > 0;
    if (!missing) return;
    writeFigures(kind, number, linesOf(kind, number).figures());
    transaction.commit();
}

// The figures are set into the header before the transaction, so the inserted header carries them.
// Header and lines are deleted and then inserted, which both adds a new document and replaces a
// stored one.
void DocumentStore::save(Document& document) {
    const DocumentKind& kind = document.kind();
    const QVariant number = storedNumber(kind, document.number());
    document.computeFigures(vatTable());
    document.header.setValue(kind.header.taxable, document.figures().taxableTotal().toDouble());
    document.header.setValue(kind.header.total, document.figures().total().toDouble());
    data::Database::Transaction transaction(m_database);
    m_database.execute(
        QStringLiteral("delete from %1 where [%2] = ?").arg(bracketed(kind.headerTable), kind.header.number),
        {number});
    CancellaDettagli(m_database, kind, number);
    insert(m_database, kind.headerTable, document.header);
    // A line keeps its own key; one without a key (a null counter) is given one by the table.
    for (StoredRecord& line : document.lines) {
        // Every line takes the stored number, so it is filed under the header's number whatever
        // number it held.
        line.setValue(kind.lineNumberField, number);
        insert(m_database, kind.lineTable, line);
    }
    transaction.commit();
}

// Only lines are written; the header is untouched, and the figures are worked out after the
// commit.
void DocumentStore::saveLines(Document& document) {
    const DocumentKind& kind = document.kind();
    const QVariant number = storedNumber(kind, document.number());
    data::Database::Transaction transaction(m_database);
    CancellaDettagli(m_database, kind, number);
    for (StoredRecord& line : document.lines) {
        line.setValue(kind.lineNumberField, number);
        insert(m_database, kind.lineTable, line);
    }
    transaction.commit();
    document.computeFigures(vatTable());
}

// Lines go before the header, both in one transaction.
void DocumentStore::remove(const DocumentKind& kind, const QVariant& number) {
    data::Database::Transaction transaction(m_database);
    CancellaDettagli(m_database, kind, number);
    m_database.execute(
        QStringLiteral("delete from %1 where [%2] = ?").arg(bracketed(kind.headerTable), kind.header.number),
        {storedNumber(kind, number)});
    transaction.commit();
}

}  // namespace documents
