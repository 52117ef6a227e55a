/*
 * Checks the registry rule functions directly, without the editor: the VAT number and tax code
 * warnings, the required-field rule with its message, and the position, print title and print
 * selection texts. An empty string means no warning. Surrounding spaces are trimmed before
 * counting, so " 12345 " is counted as 5 characters.
 */
#include "registry/registryrules.h"

#include <gtest/gtest.h>

using namespace registry;

// partitaIvaWarning judges length only: "01234567890" passes here although the editor warns about
// its check digit, so that check is made elsewhere.
TEST(RegistryRules, VatNumberWarnsOnlyOnAWrongLength) {
    const struct {
        const char* typed;
        const char* warning;
    } cases[] = {
        {"", ""},
        {"     ", ""},
        {"01234567890", ""},
        {"  01234567890  ", ""},
        {"12345", "La partita IVA inserita contiene 5 caratteri."},
        {" 12345 ", "La partita IVA inserita contiene 5 caratteri."},
        {"012345678", "La partita IVA inserita contiene 9 caratteri."},
        {"IT01234567890", "La partita IVA inserita contiene 13 caratteri."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(partitaIvaWarning(QString::fromUtf8(c.typed)), QString::fromUtf8(c.warning)) << c.typed;
}

TEST(RegistryRules, TaxCodeWarnsOnlyOnAWrongLength) {
    const struct {
        const char* typed;
        const char* warning;
    } cases[] = {
        {"", ""},
        {"RSSMRA80A01H501U", ""},
        {" RSSMRA80A01H501U ", ""},
        {"RSSMRA80A01H501", "Il codice fiscale inserito contiene 15 caratteri."},
        {"01234567890", "Il codice fiscale inserito contiene 11 caratteri."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codiceFiscaleWarning(QString::fromUtf8(c.typed)), QString::fromUtf8(c.warning)) << c.typed;
}

// Text made only of spaces or a newline counts as empty, and one such field among the three is
// enough to fail.
TEST(RegistryRules, RequiredFieldsMustHoldMoreThanBlanks) {
    EXPECT_TRUE(requiredFieldsFilled("Rossi", "Via Roma 1", "Milano"));
    EXPECT_FALSE(requiredFieldsFilled("Rossi", "Via Roma 1", "   "));
    EXPECT_FALSE(requiredFieldsFilled("Rossi", "", "Milano"));
    EXPECT_FALSE(requiredFieldsFilled("\n ", "Via Roma 1", "Milano"));
    EXPECT_EQ(requiredFieldsMessage(),
              QStringLiteral("I campi Denominazione, Indirizzo e Località sono obbligatori.\n"
                             "Impossibile salvare l'anagrafica corrente."));
}

TEST(RegistryRules, PositionAndPrintTexts) {
    // positionText puts a space before the current index, and printSelection matches the row by
    // its code.
    EXPECT_EQ(positionText(5, 12), QStringLiteral(" 5 di 12"));
    EXPECT_EQ(positionText(0, 10), QStringLiteral(" 0 di 10"));
    EXPECT_EQ(printTitle(QStringLiteral("Rossi srl")),
              QStringLiteral("Stampa dei dati del Cliente Rossi srl"));
    EXPECT_EQ(printSelection(QStringLiteral("42")), QStringLiteral("{anagrafica.anag_Contatore} = 42"));
}
