#pragma once

#include "einvoice/invoice.h"

#include <QStringList>

namespace einvoice {

// What the user must put right before the invoice can be sent, in the user's words and naming the
// screen where it is done ("Il cliente Bianchi S.r.l. non ha né partita IVA né codice fiscale");
// empty when nothing is missing.
QStringList invoiceProblems(const Invoice& invoice);

// What the exchange system refuses of the document's date on the day of sending: a date after today.
QStringList dateProblems(const Invoice& invoice, const QDate& today);

// The sender's own data alone (the settings), checked once for a whole period.
QStringList senderProblems(const Sender& sender);

}  // namespace einvoice
