/*
 * Gives a document the title used in messages and chooses the type code its electronic file
 * carries.
 */
#include "einvoice/invoice.h"

namespace einvoice {

QString Invoice::title() const {
    return (type == DocumentType::Invoice ? QStringLiteral("la fattura ")
                                          : QStringLiteral("la nota di credito ")) +
           number;
}

QString documentTypeCode(DocumentType type) {
    return type == DocumentType::Invoice ? QStringLiteral("TD01") : QStringLiteral("TD04");
}

QString documentTypeCode(const Invoice& invoice) {
    // An invoice with delivery notes gets TD24. Other invoices get TD01, and any other type gets
    // TD04.
    if (invoice.type == DocumentType::Invoice && !invoice.deliveryNotes.isEmpty())
        return QStringLiteral("TD24");
    return documentTypeCode(invoice.type);
}

}  // namespace einvoice
