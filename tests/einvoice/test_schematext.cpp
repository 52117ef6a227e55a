/*
 * Checks the schema's text helpers. latinText keeps Latin-1 characters, maps typographic quotes,
 * dashes and the euro sign to plain ones, drops what it cannot map, folds line breaks, tabs and
 * control characters into single spaces, and trims. amountText and preciseText write numbers with
 * a decimal point.
 */
#include "einvoice/schematext.h"

#include <gtest/gtest.h>

using namespace einvoice;

TEST(SchemaText, KeepsLatin1AndReplacesTheRest) {
    struct Case {
        QString in;
        QString out;
    };
    // Letters with a plain base keep it (ș to s, ź to z) while Ł is dropped, and a lone emoji
    // leaves an empty string.
    const Case cases[] = {
        {QStringLiteral("Caffè & <Bar> \"Ñandú\""), QStringLiteral("Caffè & <Bar> \"Ñandú\"")},
        {QStringLiteral("L\u2019ape \u201Cregina\u201D \u2013 20\u20AC"),
         QStringLiteral("L'ape \"regina\" - 20EUR")},
        {QStringLiteral("Pizza \U0001F355 margherita"), QStringLiteral("Pizza margherita")},
        {QStringLiteral("Bra\u0219ov \u0141\u00F3d\u017A"), QStringLiteral("Brasov \u00F3dz")},
        {QStringLiteral("  due\r\nrighe\tqui\u0007 "), QStringLiteral("due righe qui")},
        {QStringLiteral("\U0001F600"), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(latinText(c.in, 100), c.out) << c.in.toStdString();
}

TEST(SchemaText, CutsToTheLengthAndBasicLatinDropsAccents) {
    EXPECT_EQ(latinText(QString(300, u'x'), 80).size(), 80);
    // A four-character cut of "abc def" ends on the space, and the result holds only "abc".
    EXPECT_EQ(latinText(QStringLiteral("abc def"), 4), QStringLiteral("abc"));
    EXPECT_EQ(basicLatinText(QStringLiteral("Località"), 20), QStringLiteral("Localita"));
}

TEST(SchemaText, Numbers) {
    // Amounts round to two decimals with 10.005 going up, and a negative amount that rounds to
    // zero loses its minus.
    EXPECT_EQ(amountText(10.005), QStringLiteral("10.01"));
    EXPECT_EQ(amountText(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(amountText(-12.5), QStringLiteral("-12.50"));
    // preciseText keeps at least two decimals, and 1/3 stops after eight threes.
    EXPECT_EQ(preciseText(3), QStringLiteral("3.00"));
    EXPECT_EQ(preciseText(0.333), QStringLiteral("0.333"));
    EXPECT_EQ(preciseText(1.0 / 3), QStringLiteral("0.33333333"));
}
