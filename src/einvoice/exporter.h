#pragma once

#include "einvoice/invoicesource.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Database;
}

namespace einvoice {

class SchemaValidator;

// What one export did: the files written and, for each document refused, what to put right.
struct ExportResult {
    QString folder;
    QStringList files;        // full paths, in the order written
    QStringList refusals;     // "la fattura 26-00003:\n- ..." per document
    QStringList stopReasons;  // the export as a whole could not start (the company's data)
    int documentCount = 0;
};

// The folder "fatture elettroniche" beside the database.
QString exportFolder(const QString& databasePath);

// Writes the electronic invoice of each document into the folder, each file named
// IT<company VAT number>_<progressive>.xml with the next progressive of the settings, which the
// export then moves on. A document whose data are incomplete, or whose file fails the schema or
// the exchange system's checks, is not written: it is listed with what to fix. `progress` hears of
// every document done.
ExportResult exportDocuments(data::Database& database, const SchemaValidator& schema, const QString& folder,
                             const QList<DocumentRef>& documents,
                             const std::function<void(int done, int total)>& progress = {});

// The one message that tells the user what happened: where the files are, and what to fix.
QString exportMessage(const ExportResult& result);

// The highest progressive a file name holds (five digits).
inline constexpr int kLastProgressive = 99999;

}  // namespace einvoice
