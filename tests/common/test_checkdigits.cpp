/*
 * Tests common::isValidVatNumber, isValidTaxCode and the two check warnings against tables of
 * codes. VAT numbers pass with a prefix and spaces, and fail on a wrong check digit, a wrong
 * length or letters. Tax codes pass in lower case, with letters in place of digits, and as
 * 11-digit numbers with a valid VAT check; they fail on a wrong check letter, an invalid month or
 * a wrong length. The warnings speak only when the length is right and the check fails.
 */
#include "common/checkdigits.h"

#include <gtest/gtest.h>

using namespace common;

TEST(CheckDigits, VatNumbers) {
    struct Case {
        const char* text;
        bool valid;
    };
    // "IT 0123456789 7" is accepted, so the prefix and spaces are set aside and the remaining
    // digits match the valid 01234567897.
    const Case cases[] = {
        {"06363391001", true},  {"01234567897", true},  {"IT 0123456789 7", true},
        {"00743110157", true},  {"01234567890", false}, {"06363391002", false},
        {"0636339100", false},  {"0636339100A", false}, {"", false},
        {"ABCDEFGHILM", false},
    };
    // A failing case prints its text.
    for (const Case& c : cases)
        EXPECT_EQ(common::isValidVatNumber(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(CheckDigits, TaxCodes) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"RSSMRA85T10A562S", true},
        {"rssmra85t10a562s", true},
        {"BNCGPP80A01H501E", true},
        // The same person's code with letters in place of digits, as given when two codes collide.
        {"RSSMRA85T10A56NH", true},
        {"06363391001", true},
        {"RSSMRA85T10A562T", false},
        {"BNCGPP80A01H501X", false},
        {"RSSMRA85Z10A562S", false},  // no month Z
        {"RSSMRA85T10A562", false},
        {"06363391002", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::isValidTaxCode(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(CheckDigits, WarningsOnlyForTheRightLength) {
    // An empty field gets no check warning.
    EXPECT_TRUE(common::vatNumberCheckWarning(QString()).isEmpty());
    EXPECT_TRUE(
        common::vatNumberCheckWarning(QStringLiteral("12345")).isEmpty());  // the length warning speaks
    EXPECT_TRUE(common::vatNumberCheckWarning(QStringLiteral("06363391001")).isEmpty());
    EXPECT_EQ(
        common::vatNumberCheckWarning(QStringLiteral("06363391002")),
        QStringLiteral("La partita IVA inserita non è corretta: la cifra di controllo non corrisponde."));
    EXPECT_TRUE(common::taxCodeCheckWarning(QStringLiteral("RSSMRA85T10A562S")).isEmpty());
    // A tax code of the wrong length gets no check warning; only a code of full length with a bad
    // check does.
    EXPECT_TRUE(common::taxCodeCheckWarning(QStringLiteral("RSSMRA85T10A56")).isEmpty());
    EXPECT_FALSE(common::taxCodeCheckWarning(QStringLiteral("RSSMRA85T10A562T")).isEmpty());
    // An 11-digit number with a wrong check digit also draws a tax-code warning.
    EXPECT_FALSE(common::taxCodeCheckWarning(QStringLiteral("06363391002")).isEmpty());
}
