#pragma once

#include <QString>

namespace registry {

// The checks and texts of the registry editor that need no screen.

// The warning for a VAT number whose length, blanks around it not counted, is neither 0 nor 11;
// empty text when the length is fine.
QString partitaIvaWarning(const QString& text);
// The same for a tax code, whose right length is 16.
QString codiceFiscaleWarning(const QString& text);

// Whether a record may be saved: Denominazione, Indirizzo and Località each hold more than blanks.
bool requiredFieldsFilled(const QString& denominazione, const QString& indirizzo, const QString& localita);
// The two lines shown when they do not.
QString requiredFieldsMessage();

// The record position of the toolbar box, " 3 di 10"; position counts from 1, 0 on a new record.
QString positionText(int position, int count);

// The preview window title and the selection formula that print one registry record.
QString printTitle(const QString& denominazione);
QString printSelection(const QString& code);

}  // namespace registry
