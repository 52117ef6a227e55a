#pragma once

#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/vatbreakdown.h"

#include <QVariant>
#include <memory>
#include <optional>

#include "data/database.h"

namespace documents {

// A connection of its own to the main database, as every routine of the editors opens one.
using data::openMainDatabase;

// The number as the line table stores it: text, or a whole number for quotes.
QVariant storedNumber(const DocumentKind& kind, const QVariant& number);

// Deletes the lines of a number.
void CancellaDettagli(data::Database& database, const DocumentKind& kind, const QVariant& number);

// The VAT code the settings give a line stored without one; null when none is chosen.
QVariant settingsVatCode(data::Database& database);

// The one place where a document's header and lines are read and written, keyed by kind and number.
// Reading never writes: a document is loaded, shown, printed or exported as stored. Its figures are
// written into its header only when the document itself changes (its lines, or its header written by
// the user), each time together with that change, so a VAT rate edited since leaves old documents as
// they were. The VAT table is read once per store.
class DocumentStore {
public:
    explicit DocumentStore(data::Database& database) : m_database(database) {}

    // The document with its lines and figures; nullopt when no header has that number.
    std::optional<Document> load(const DocumentKind& kind, const QVariant& number);
    // The stored lines of a number with their figures, whether its header is stored or not (the lines
    // of a new document are written before its header).
    Document linesOf(const DocumentKind& kind, const QVariant& number);
    // Writes a whole document in one transaction: its header (added or replaced), its lines in place
    // of the ones the number had, and its figures into the header.
    void save(Document& document);
    // The lines of a document whose header is not written yet, in place of the ones its number had,
    // in one transaction: its editor shows them and writes the header when the user saves it.
    void saveLines(Document& document);
    // After the user changed a document's lines or header: its figures from the stored lines, written
    // into its header (a header not yet written gets them when it is). Inside the caller's
    // transaction when there is one.
    VatBreakdown storeFigures(const DocumentKind& kind, const QVariant& number);
    // The same for a header just written by a way that does not know of figures (a new document
    // written as it is left): only a header that holds no totals at all gets them.
    void storeMissingFigures(const DocumentKind& kind, const QVariant& number);
    // Deletes the header and the lines of a number, together or not at all.
    void remove(const DocumentKind& kind, const QVariant& number);

    const VatTable& vatTable();
    data::Database& database() const { return m_database; }

private:
    QList<StoredRecord> readLines(const DocumentKind& kind, const QVariant& number);
    void writeFigures(const DocumentKind& kind, const QVariant& number, const VatBreakdown& figures);

    data::Database& m_database;
    std::optional<VatTable> m_vat;
};

}  // namespace documents
