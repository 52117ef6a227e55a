#pragma once

#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/exchangeformat.h"
#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace data {
class Database;
class Recordset;
}  // namespace data

// Export and import of a whole document (header, lines, customer) through an exchange file. The
// file carries values only, in the column order of the tables, so both installations must have the
// same tables.
namespace documents::exchange {

struct Column {
    QString name;
    data::ColumnType type = data::ColumnType::Text;
};

// What a file of a kind holds, as the tables of this archive have it.
struct Layout {
    QString sectionMark;
    QList<Column> header;
    QList<Column> lines;
    QList<Column> customer;
    int headerNumber = -1;  // the header's number column
    int lineNumber = -1;    // the line's number column
    int lineCounter = -1;   // the line's own counter, which this archive assigns anew
};
Layout layoutOf(const DocumentKind& kind, data::Database& database);

// A document as read from a file, in the layout's column order.
struct Document {
    QVariantList header;
    QList<QVariantList> lines;
    QVariantList customer;  // empty when the file carries no customer
    // The file's layout; the columns a layout 1 file lacks are null here and take their defaults.
    int format = kFormatVersion;
};

// Reads a complete file, of the present layout or of layout 1. Anything else (a wrong section mark,
// a value its column cannot take, an amount, price, quantity or discount beyond what the program
// holds, a line count that does not match the lines present, a file that ends early or goes on
// after the customer, a layout newer than this program's) throws FormatError; nothing is half read.
Document readDocument(const Layout& layout, const QByteArray& bytes);

// The file of a stored document: its header, its lines and its customer.
QString writeDocument(const documents::Document& document, data::Database& database);

// Writes the export file of the stored document of a number into the folder "esporta" of the
// program folder, replacing a file of the same number; answers its path. The archive is only read.
QString exportDocument(const DocumentKind& kind, data::Database& database, const QVariant& number);

// An import that did not happen: the message to show and its icon.
class Refused : public std::runtime_error {
public:
    Refused(QString message, platform::Icon icon)
        : std::runtime_error("import refused"), m_message(std::move(message)), m_icon(icon) {}
    const QString& message() const { return m_message; }
    platform::Icon icon() const { return m_icon; }

private:
    QString m_message;
    platform::Icon m_icon;
};

struct Imported {
    QVariant number;
    bool customerPresent = false;  // the document names a customer the register had already
};

// Stores the document of a file in one transaction: its header, its lines under counters of this
// archive, and its customer under the file's counter unless a customer has that counter already.
// That customer is taken as the same one when name and VAT number agree; otherwise the user chooses
// between the present customer and a new one. Before anything is stored the user is asked, or the
// import refused, when a line's VAT code has another rate here than in the file (the lines may take
// a code of this archive with the file's rate), and when the file's totals disagree with its lines
// (they may be recomputed from the lines). Throws Refused, adding nothing, when the number (the
// file's name, or the number inside) is taken by a document or by lines left without one, when the
// file cannot be read whole, or when the user declines.
Imported importDocument(const DocumentKind& kind, data::Database& database, const QString& path);

// The editors' two operations, with their messages and failure reports. Export writes the current
// document; import asks for the file and answers whether a document was added.
void cmdEsporta(const DocumentKind& kind, const QVariant& number);
bool cmdImporta(const DocumentKind& kind);

}  // namespace documents::exchange
