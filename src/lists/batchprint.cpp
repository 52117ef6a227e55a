/*
 * Turns what the print screen's fields hold into a print run. planBatch checks the copy count and
 * expands the chosen mode into serial texts. The caller later reads each of these with
 * serialNumber and maps it to an invoice number with invoiceNumberOf.
 */
#include "lists/batchprint.h"

#include "documents/numbering.h"
#include "documents/numbertext.h"

namespace lists {

namespace {

constexpr double kMaxCopies = 100;
constexpr double kMaxInterval = 100;

}  // namespace

std::optional<int> serialNumber(const QString& text) {
    bool ok = false;
    const int serial = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return serial;
}

QString invoiceNumberOf(int serial) {
    return documents::FormattaNumeroFattura(serial, QString());
}

BatchPlan planBatch(const BatchRequest& request) {
    BatchPlan plan;
    const double copies = documents::leadingNumber(request.copies);
    if (copies > kMaxCopies) {
        plan.refusal = QStringLiteral("Il numero massimo di copie è 100");
        return plan;
    }
    // A negative count cannot be printed either: it gets the same request for a valid number.
    if (copies < 1) {
        plan.refusal = QStringLiteral(
            "E' necessario specificare un numero valido di copie prima di procedere alla stampa.");
        return plan;
    }
    // The count is now between 1 and 100; int() drops any fraction.
    plan.copies = int(copies);

    switch (request.mode) {
        case BatchMode::Single:
            plan.serials << request.single;
            break;
        case BatchMode::Interval: {
            const double start = documents::leadingNumber(request.intervalStart);
            const double end = documents::leadingNumber(request.intervalEnd);
            // The limit is on the difference, so 1 to 101 passes and prints 101 invoices; an end
            // below the start adds none.
            if (end - start > kMaxInterval) {
                plan.refusal = QStringLiteral("L'intervallo massimo per la stampa è di 100 fatture");
                return plan;
            }
            for (int serial = int(start); serial <= int(end); ++serial)
                plan.serials << QString::number(serial);
            break;
        }
        case BatchMode::Multiple:
            // Blank fields and those whose leading number is not positive are skipped; the rest
            // keep their typed text.
            for (const QString& field : request.multiple)
                if (documents::leadingNumber(field) > 0) plan.serials << field;
            break;
    }
    return plan;
}

}  // namespace lists
