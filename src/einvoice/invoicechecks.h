#pragma once

#include "einvoice/invoice.h"

#include <QStringList>

namespace einvoice {

// What the user must put right before the invoice can be sent, in the user's words and naming the
// screen where it is done ("Il cliente Bianchi S.r.l. non ha né partita IVA né codice fiscale");
// empty when nothing is missing.
QStringList invoiceProblems(const Invoice& invoice);

// The sender's own data alone (the settings), checked once for a whole period.
QStringList senderProblems(const Sender& sender);

}  // namespace einvoice
