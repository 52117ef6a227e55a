#pragma once

#include "documents/documentkind.h"

#include <QString>

namespace documents {

// Number, date and customer must hold more than blanks; otherwise the user is told which fields
// are required and the document is not written. The customer counts through its shown name, so a
// code unknown to the register is missing.
bool VerificaCampiObbligatori(const DocumentKind& kind, const QString& number, const QString& date,
                              const QString& customerName);
// The same check without a word, and the two lines it shows.
bool requiredFieldsFilled(const QString& number, const QString& date, const QString& customerName);
QString requiredFieldsMessage(const DocumentKind& kind);

// The name of the customer whose code a header holds; empty text for no or an unknown customer.
QString customerName(const QString& code);

// The payment date after the paid box was clicked: today's date when the box became checked with
// no date; otherwise the date as it was.
QString paymentDateAfterPaidClick(bool checked, const QString& paymentDate);

// "Fattura: 3 di 10"; a new record (position -1) reads 0.
QString positionText(const DocumentKind& kind, int position, int count);

}  // namespace documents
