/*
 * Tests the article table rules without any widgets. filterArticleKey maps a typed key for each
 * column, returning QChar() to refuse it. articleSortStatement gives the SQL for a column, or an
 * empty string out of range. checkArticleRow refuses rows that lack a code or description or that
 * hold non-numeric text, and otherwise fills a missing price from the other one. One test installs
 * ScriptedDialogs to prove that no message is shown.
 */
#include "tables/articlerules.h"

#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

using namespace tables;
using testing_support::ScriptedDialogs;

// Code keys are upper-cased, including accented letters such as è to È. Price and VAT columns take
// digits and the comma but refuse the dot, letters and the minus sign. Backspace, Return and Tab
// pass through, and an expected QChar() means the key is refused.
TEST(ArticleKeys, CapitalsInCodiceDigitsAndCommaInNumbers) {
    const struct {
        int column;
        QChar typed;
        QChar expected;
    } cases[] = {
        {ColCodice, u'a', u'A'},         {ColCodice, u'1', u'1'},         {ColCodice, u'\u00e8', u'\u00c8'},
        {ColDescrizione, u'a', u'a'},    {ColDescrizione, u'.', u'.'},    {ColTariffaLire, u'7', u'7'},
        {ColTariffaLire, u',', u','},    {ColTariffaLire, u'.', QChar()}, {ColTariffaLire, u'a', QChar()},
        {ColTariffaEuro, u'-', QChar()}, {ColTariffaEuro, u'\b', u'\b'},  {ColTariffaEuro, u'\r', u'\r'},
        {ColAliquotaIva, u'x', QChar()}, {ColAliquotaIva, u'\t', u'\t'},  {ColAliquotaIva, u'4', u'4'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterArticleKey(c.column, c.typed), c.expected)
            << "column " << c.column << " key " << int(c.typed.unicode());
}

TEST(ArticleSort, EachHeaderOrdersByItsColumn) {
    // Column -1 and ArticleColumnCount both lie out of range and give an empty statement.
    EXPECT_EQ(articleSortStatement(ColCodice), QStringLiteral("select * from articoli order by art_Codice"));
    EXPECT_EQ(articleSortStatement(ColAliquotaIva),
              QStringLiteral("select * from articoli order by art_Aliquota_IVA"));
    EXPECT_EQ(articleSortStatement(-1), QString());
    EXPECT_EQ(articleSortStatement(ArticleColumnCount), QString());
}

TEST(ArticleRowCheck, RefusesRowsWithoutCodeOrDescription) {
    const QString warning = QStringLiteral(
        "I campi Codice e Descrizione sono obbligatori.\r\nIl dato inserito non può essere salvato.");
    // Row fields run code, description, Tariffa Lire, Tariffa Euro, Aliquota IVA, as the warnings
    // in the last test show. A blank text counts as missing, just like a null value.
    const ArticleRow rows[] = {
        {QStringLiteral("A1"), QStringLiteral(""), 0, 0, 1},
        {QStringLiteral("A1"), QStringLiteral("   "), 0, 0, 1},
        {QStringLiteral(" "), QStringLiteral("Vite"), 0, 0, 1},
        {QVariant(), QStringLiteral("Vite"), 0, 0, 1},
        {QStringLiteral("A1"), QVariant(), 0, 0, 1},
    };
    for (const ArticleRow& row : rows) {
        const ArticleRowCheck check = checkArticleRow(row);
        EXPECT_FALSE(check.accepted());
        EXPECT_EQ(check.warning, warning);
    }
}

// Given 10000 lire and no euro, the rule fills in 5.16 euro; given 2 euro and no lire, it fills in
// 3850 lire. When both prices are given or both are zero, both are kept. Each derived lire value
// here is a multiple of 50 and each derived euro value has two decimals. Text may use dots as
// thousands separators ("1.000.000") or either a dot or a comma as the decimal sign.
TEST(ArticleRowCheck, FillsTheMissingPriceAndKeepsTwoGivenOrTwoZero) {
    ScriptedDialogs dialogs;
    const struct {
        QVariant lire, euro;
        double expectedLire, expectedEuro;
    } cases[] = {
        {10000.0, 0.0, 10000, 5.16},
        {QStringLiteral("10000"), QVariant(), 10000, 5.16},
        {0.0, 2.0, 3850, 2},
        {QStringLiteral(""), QStringLiteral("2"), 3850, 2},
        {10000.0, 6.0, 10000, 6},
        {0.0, 0.0, 0, 0},
        {QVariant(), QVariant(), 0, 0},
        {QStringLiteral("1.000.000"), QStringLiteral("0,52"), 1000000, 0.52},
        {QStringLiteral("0"), QStringLiteral("12.50"), 24200, 12.5},
        {QStringLiteral("0"), QStringLiteral("1,5"), 2900, 1.5},
    };
    for (const auto& c : cases) {
        const ArticleRowCheck check =
            checkArticleRow({QStringLiteral("A1"), QStringLiteral("Vite"), c.lire, c.euro, 1});
        ASSERT_TRUE(check.accepted()) << check.warning.toStdString();
        EXPECT_DOUBLE_EQ(check.tariffaLire, c.expectedLire) << c.lire.toString().toStdString();
        EXPECT_DOUBLE_EQ(check.tariffaEuro, c.expectedEuro) << c.euro.toString().toStdString();
    }
    // Filling in a missing price never shows a message.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(ArticleRowCheck, RefusesPastedTextThatIsNoNumber) {
    const struct {
        ArticleRow row;
        QString warning;
    } cases[] = {
        {{QStringLiteral("A1"), QStringLiteral("Vite"), QStringLiteral("dieci"), 0, 1},
         QStringLiteral(
             "Il campo Tariffa Lire deve contenere un numero.\r\nIl dato inserito non può essere salvato.")},
        {{QStringLiteral("A1"), QStringLiteral("Vite"), 0, QStringLiteral("2 euro"), 1},
         QStringLiteral(
             "Il campo Tariffa Euro deve contenere un numero.\r\nIl dato inserito non può essere salvato.")},
        {{QStringLiteral("A1"), QStringLiteral("Vite"), 0, 2, QStringLiteral("ventidue")},
         QStringLiteral(
             "Il campo Aliquota IVA deve contenere un numero.\r\nIl dato inserito non può essere salvato.")},
    };
    // Each warning names the field that holds the non-numeric text.
    for (const auto& c : cases) EXPECT_EQ(checkArticleRow(c.row).warning, c.warning);
}
