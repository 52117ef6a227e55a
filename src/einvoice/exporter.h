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
    QStringList skipped;      // documents that had a file, not written again as the user chose
    int documentCount = 0;
};

// The folder "fatture elettroniche" beside the database.
QString exportFolder(const QString& databasePath);

// Asks the user a yes-or-no question; true for yes. An export without one takes every answer as no.
using Confirm = std::function<bool(const QString& question)>;

// Writes the electronic invoice of each document into the folder, each file named
// IT<company VAT number>_<progressive>.xml, and records every file in FattureElettroniche. The
// progressive is the next one of that record, taken in the export's own transaction.
//
// The export is whole or invisible: every file is written under a name ending in ".part" and
// flushed, then the records commit in one transaction, and only then do the files take their
// names. An export interrupted before is finished (or undone) by the next one.
//
// A document that already has a file: one accepted by the exchange system is refused (it is
// corrected by a credit note); for the others `confirm` is asked once for all of them. A file not
// sent yet is written again under its own name, a sent or rejected one gets a new file.
//
// A document whose data are incomplete, or whose file fails the schema or the exchange system's
// checks, is not written: it is listed with what to fix. `progress` hears of every document done.
// Texts the file cannot carry as the document has them (cut to the schema's length, characters
// it lacks) are named to `warn` in one message before anything is written.
ExportResult exportDocuments(data::Database& database, const SchemaValidator& schema, const QString& folder,
                             const QList<DocumentRef>& documents,
                             const std::function<void(int done, int total)>& progress = {},
                             const Confirm& confirm = {},
                             const std::function<void(const QString& warning)>& warn = {});

// The one message that tells the user what happened: where the files are, and what to fix.
QString exportMessage(const ExportResult& result);

// The highest progressive a file name holds (five digits).
inline constexpr int kLastProgressive = 99999;

}  // namespace einvoice
