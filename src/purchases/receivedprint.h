#pragma once

#include "purchases/purchasebook.h"
#include "purchases/purchaseregister.h"
#include "reports/reportdocument.h"

#include <QDate>
#include <QString>

namespace reports {
class TextMeasurer;
}

namespace purchases {

// A received invoice on paper, laid out by the template "fatturaricevuta.rpt" of the program's
// folder: both parties, the lines, the VAT summary and the totals, the instalments and the
// attachments the file carries, and where the document came from (entry: file, signature, paid).
// ReportError when the template is missing or not valid.
reports::ReportDocument receivedInvoiceDocument(const ReceivedInvoice& invoice, const RegisterEntry& entry,
                                                const reports::TextMeasurer& measurer,
                                                const QDate& printDate);

// The purchase register of a period on paper ("registroacquisti.rpt"): a row for each rate of each
// document, then the totals per rate and Natura and the grand total, the same figures as its CSV.
reports::ReportDocument purchaseBookDocument(const PurchaseBook& book, const reports::TextMeasurer& measurer,
                                             const QDate& printDate);

// The time of an import as the register keeps it ("2026-03-31 18:23:54"), as a person reads it
// ("31/03/2026 18:23").
QString importTimeText(const QString& stored);

// "Bonifico" for MP05 and the other ModalitaPagamento codes; the code itself when unknown.
QString paymentMethodName(const QString& code);

}  // namespace purchases
