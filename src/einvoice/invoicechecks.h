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

// Where the file will say something other than the document: a text cut to the schema's length,
// characters the schema cannot carry replaced or left out. One sentence per text ("la descrizione
// della riga 2: è accorciata a 1000 caratteri"); empty when the file says what the paper says.
QStringList textAdaptations(const Invoice& invoice);

// The sender's own data alone (the settings), checked once for a whole period.
QStringList senderProblems(const Sender& sender);

}  // namespace einvoice
