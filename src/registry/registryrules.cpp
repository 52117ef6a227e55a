/*
 * Builds the editor's screen-free checks and messages: length warnings for the VAT number and tax
 * code, the required-field test and its message, the toolbar position text, and the print title
 * and selection formula for one record.
 */
#include "registry/registryrules.h"

namespace registry {

namespace {

// Only a length other than the expected one (and other than an empty field) is worth a warning.
QString lengthWarning(const QString& text, int expected, const QString& what) {
    // Blanks around the text are not counted: " 1234567890 " has 10 characters, so the VAT warning
    // reads "La partita IVA inserita contiene 10 caratteri.".
    const qsizetype n = text.trimmed().size();
    if (n == 0 || n == expected) return {};
    return what + QString::number(n) + QStringLiteral(" caratteri.");
}

bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

}  // namespace

QString partitaIvaWarning(const QString& text) {
    return lengthWarning(text, 11, QStringLiteral("La partita IVA inserita contiene "));
}

QString codiceFiscaleWarning(const QString& text) {
    return lengthWarning(text, 16, QStringLiteral("Il codice fiscale inserito contiene "));
}

bool requiredFieldsFilled(const QString& denominazione, const QString& indirizzo, const QString& localita) {
    return filled(denominazione) && filled(indirizzo) && filled(localita);
}

QString requiredFieldsMessage() {
    return QStringLiteral(
        "I campi Denominazione, Indirizzo e Località sono obbligatori.\n"
        "Impossibile salvare l'anagrafica corrente.");
}

QString positionText(int position, int count) {
    // A leading space is part of the result: position 3 of 10 gives " 3 di 10".
    return QStringLiteral(" %1 di %2").arg(position).arg(count);
}

QString printTitle(const QString& denominazione) {
    return QStringLiteral("Stampa dei dati del Cliente ") + denominazione;
}

QString printSelection(const QString& code) {
    // The code goes in bare, with no quotes, so the formula compares the counter with a number and
    // not with a text.
    return QStringLiteral("{anagrafica.anag_Contatore} = ") + code;
}

}  // namespace registry
