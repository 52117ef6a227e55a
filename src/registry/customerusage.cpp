/*
 * Counts a customer's documents across four document tables and refuses the customer's deletion
 * when any exist. The refusal is a thrown platform::Error that carries the related-records code
 * and an Italian message giving the count.
 */
#include "registry/customerusage.h"

#include "data/database.h"
#include "platform/error.h"

#include <array>

namespace registry {

namespace {

// The number the desktop engine gave a deletion refused because of related records.
constexpr int kRelatedRecords = 3200;

constexpr std::array kDocumentTables{"Fattura", "DDT", "Preventivo", "NotaCredito"};

}  // namespace

int documentsOfCustomer(data::Database& database, const QVariant& code) {
    int count = 0;
    // Each table is queried on the same customer column, with the code as a bound parameter, and
    // the counts are summed: 2 invoices and 1 quote give 3.
    for (const char* table : kDocumentTables)
        count += database
                     .scalar(QStringLiteral("select count(*) from ") + QLatin1String(table) +
                                 QStringLiteral(" where fat_Codice_Cliente = ?"),
                             {code})
                     .toInt();
    return count;
}

void checkCustomerDeletable(data::Database& database, const QVariant& code) {
    const int count = documentsOfCustomer(database, code);
    if (count == 0) return;
    const QString documents =
        count == 1 ? QStringLiteral("1 documento") : QString::number(count) + QStringLiteral(" documenti");
    throw platform::Error(
        kRelatedRecords,
        QStringLiteral("Impossibile cancellare l'anagrafica: è usata da ") + documents + '.');
}

}  // namespace registry
