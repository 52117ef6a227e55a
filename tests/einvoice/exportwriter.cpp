// Exports every invoice of the archive given into the folder given, saying yes to writing again
// the files of documents that have one. Used by the export's kill test, which kills it at random.
#include "data/database.h"
#include "einvoice/exporter.h"
#include "einvoice/invoicesource.h"
#include "einvoice/schemavalidator.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    auto db = data::openMain(arguments.at(1));
    const einvoice::SchemaValidator schema(
        QDir(qEnvironmentVariable("TESSARO_RESOURCES")).filePath(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd")));
    const QList<einvoice::DocumentRef> documents =
        einvoice::InvoiceSource(*db).documentsBetween(QDate(2000, 1, 1), QDate(2100, 1, 1));
    const einvoice::ExportResult result = einvoice::exportDocuments(*db, schema, arguments.at(2), documents,
                                                                    {}, [](const QString&) { return true; });
    std::printf("%d %d %d\n", int(result.files.size()), int(result.refusals.size()),
                int(result.stopReasons.size()));
    return result.refusals.isEmpty() && result.stopReasons.isEmpty() ? 0 : 1;
}
