/*
 * Tests the rules behind the code-table editor without any screen. They cover building the select
 * statement from a kind's parameters, filtering typed keys in the code column, and the row and
 * payment-term checks, which return a verdict with the text to show. Messages are compared whole
 * or by prefix, so a change to their wording or their CRLF breaks shows up here.
 */
#include "tables/codetablekind.h"
#include "tables/codetableparameters.h"
#include "tables/codetablerules.h"

#include <gtest/gtest.h>

using namespace tables;

// Each statement aliases the code as ID and the description as DESCRIZIONE, adds any extra
// columns, and orders by the code column. For banks the description doubles as the ID.
TEST(CodeTableStatement, IsBuiltFromTheLaunchersParameters) {
    EXPECT_EQ(codeTableStatement(codiciIva().parameters),
              QStringLiteral("select IVA_Aliquota as ID , IVA_Descrizione as DESCRIZIONE , IVA_Natura as "
                             "NATURA from [IVA] order "
                             "by IVA_Aliquota"));
    EXPECT_EQ(codeTableStatement(tipiPagamento().parameters),
              QStringLiteral("select pag_Codice as ID , pag_Descrizione as DESCRIZIONE , pag_Modalita as "
                             "MODALITA , pag_Giorni "
                             "as GIORNI , pag_Fine_Mese as FINE_MESE , pag_IBAN as IBAN from [Pagamenti] "
                             "order by pag_Codice"));
    EXPECT_EQ(
        codeTableStatement(banche().parameters),
        QStringLiteral("select ba_Descrizione as ID , ba_Descrizione as DESCRIZIONE from [Banche] order by "
                       "ba_Descrizione"));
}

TEST(CodeTableStatement, AcceptsNothingButNames) {
    const CodeTableParameters good = codiciIva().parameters;
    // Copies the good parameters, applies one change and builds the statement. An empty result
    // means the parameters were refused.
    auto with = [&](auto change) {
        CodeTableParameters p = good;
        change(p);
        return codeTableStatement(p);
    };
    // A bracketed name with a space and a bare name are accepted. A trailing statement, an
    // expression in place of a column, an empty description or a column followed by more text are
    // each refused.
    EXPECT_EQ(with([](auto& p) { p.sNomeTabella = QStringLiteral("[Prima Nota]"); }).isEmpty(), false);
    EXPECT_EQ(with([](auto& p) { p.sNomeTabella = QStringLiteral("IVA"); }).isEmpty(), false);
    EXPECT_TRUE(with([](auto& p) { p.sNomeTabella = QStringLiteral("[IVA]; delete from IVA"); }).isEmpty());
    EXPECT_TRUE(
        with([](auto& p) { p.sID = QStringLiteral("1 union select * from Impostazione"); }).isEmpty());
    EXPECT_TRUE(with([](auto& p) { p.sDescrizione = QString(); }).isEmpty());
    EXPECT_TRUE(with([](auto& p) { p.natureColumn = QStringLiteral("IVA_Natura from IVA --"); }).isEmpty());
}

TEST(CodeTableKeys, CapitalsOrDigitsInTheCodeColumnOnly) {
    // The third argument asks for digits only. Without it a code-column letter is capitalised;
    // with it letters and punctuation give an empty QChar, while digits and backspace pass. Other
    // columns pass unchanged.
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'a', false), QChar(u'A'));
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'7', false), QChar(u'7'));
    EXPECT_EQ(filterCodeTableKey(ColDescrizioneTabella, u'a', false), QChar(u'a'));
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'a', true), QChar());
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u',', true), QChar());
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'7', true), QChar(u'7'));
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'\b', true), QChar(u'\b'));
    EXPECT_EQ(filterCodeTableKey(ColDescrizioneTabella, u'a', true), QChar(u'a'));
}

TEST(CodeTableRowCheck, RefusesEmptyDescriptionAndAsksBeforeChangingARow) {
    // The second argument tells whether the row is new. An empty or null description is refused
    // either way.
    const CodeTableRowCheck empty = checkCodeTableRow(QString(), true);
    EXPECT_EQ(empty.verdict, CodeTableRowCheck::Verdict::Refuse);
    EXPECT_EQ(
        empty.text,
        QStringLiteral("Il campo Descrizione è obbligatorio.\r\nIl dato inserito non può essere salvato."));
    EXPECT_EQ(checkCodeTableRow(QVariant(), false).verdict, CodeTableRowCheck::Verdict::Refuse);

    EXPECT_EQ(checkCodeTableRow(QStringLiteral("Contanti"), true).verdict, CodeTableRowCheck::Verdict::Write);
    // Whitespace alone counts as a description here.
    EXPECT_EQ(checkCodeTableRow(QStringLiteral("  "), true).verdict, CodeTableRowCheck::Verdict::Write);

    // An existing row with a description gets Ask, with the same four-line warning the editor
    // shows.
    const CodeTableRowCheck change = checkCodeTableRow(QStringLiteral("Contanti"), false);
    EXPECT_EQ(change.verdict, CodeTableRowCheck::Verdict::Ask);
    EXPECT_EQ(change.text.split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Attenzione. Una modifica o una cancellazione su questa"),
                           QStringLiteral(" tabella potrebbero avere effetti anche su altre tabelle, "),
                           QStringLiteral("compromettendo l'integrità dei dati."),
                           QStringLiteral("Si desidera procedere comunque?")}));
}

// A payment type's terms: a list of days in order (or none, at once), a method of the list, the
// company's IBAN only with a method.
TEST(CodeTableRowCheck, RefusesPaymentTermsTheInvoiceCannotState) {
    // iban is a flag passed as int. refusal is the expected start of the text, or empty when the
    // terms must be written.
    struct Case {
        const char* method;
        const char* days;
        int iban;
        const char* refusal;  // the start of the reason; empty: written
    };
    const Case cases[] = {
        {"MP12", "30 60 90", 0, ""},
        {"MP05", "30/60/90 gg", 1, ""},
        {"", "", 0, ""},
        {"MP01", " 0 ", 0, ""},
        {"", "60", 0, ""},
        {"MP12", "trenta", 0,
         "I giorni di pagamento \"trenta\" non sono validi: indicare i giorni di ogni rata"},
        {"MP12", "30 60 fm", 0, "I giorni di pagamento \"30 60 fm\" non sono validi"},
        {"MP12", "60 30", 0, "I giorni di pagamento \"60 30\" non sono validi: ogni rata deve scadere dopo"},
        {"MP12", "30 99999", 0,
         "I giorni di pagamento \"30 99999\" non sono validi: una rata può scadere al "
         "più dopo 3650 giorni"},
        {"MP99", "30", 0, "La modalità di pagamento \"MP99\" non è tra quelle della fattura elettronica"},
        {"", "30", 1,
         "Per indicare l'IBAN dell'azienda nella fattura elettronica scegliere anche la modalità"},
    };
    for (const Case& c : cases) {
        const CodeTableRowCheck check =
            checkPaymentTerms(QString::fromUtf8(c.method), QString::fromUtf8(c.days), c.iban);
        const QString refusal = QString::fromUtf8(c.refusal);
        // The stream text names the failing case when a verdict differs.
        EXPECT_EQ(check.verdict,
                  refusal.isEmpty() ? CodeTableRowCheck::Verdict::Write : CodeTableRowCheck::Verdict::Refuse)
            << c.method << " " << c.days;
        // Only the prefix is compared. For a written case left(0) is empty, so only the verdict
        // tells it apart.
        EXPECT_EQ(check.text.left(refusal.size()), refusal);
        if (!refusal.isEmpty()) {
            // Every refusal ends with the common "not saved" sentence.
            EXPECT_TRUE(check.text.endsWith(QStringLiteral("Il dato inserito non può essere salvato.")));
        }
    }
}
