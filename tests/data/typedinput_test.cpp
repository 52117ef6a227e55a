/*
 * Tests how typed input is read into numbers and dates. readNumber accepts either text or a
 * QVariant and returns an empty optional when it cannot read a finite number; isNumber judges only
 * the stored type. readDate reads day first and returns an invalid QDate on any failure. The date
 * cases pin today's date with FixedClock, so that input without a year resolves to a known year.
 */
#include "data/typedinput.h"

#include "support/fixedclock.h"

#include <gtest/gtest.h>
#include <limits>

using data::readDate;
using data::readNumber;

// A comma always marks the decimals, and any points are then thousands separators. Without a
// comma, a single point is decimal, while several points, as in 1.000.000, are thousands. Mixing
// the two wrongly (12,5.3), stray letters, a lone minus sign, the empty text, inf and nan all give
// no value.
TEST(TypedInput, NumbersTakeTheCommaOrElseThePointAsDecimalSeparator) {
    const struct {
        QString typed;
        std::optional<double> expected;
    } cases[] = {
        {QStringLiteral("12,50"), 12.5},
        {QStringLiteral("12.50"), 12.5},
        {QStringLiteral(" 1.234,5 "), 1234.5},
        {QStringLiteral("1.000.000"), 1000000.0},
        {QStringLiteral("-3"), -3.0},
        {QStringLiteral("1e3"), 1000.0},
        {QStringLiteral("12abc.5"), std::nullopt},
        {QStringLiteral("12,5.3"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.typed), c.expected) << c.typed.toStdString();
}

// Numeric variants pass unchanged unless they are infinite, and strings are parsed like typed
// text. A bool is not taken as a number. isNumber returns false for the string "1", so it looks at
// the type, not at what the text says.
TEST(TypedInput, NumbersPassAndNonNumbersAreReadAsText) {
    EXPECT_EQ(readNumber(QVariant(7)), 7.0);
    EXPECT_EQ(readNumber(QVariant(2.25)), 2.25);
    EXPECT_EQ(readNumber(QVariant(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(readNumber(QVariant(QStringLiteral("0,75"))), 0.75);
    EXPECT_EQ(readNumber(QVariant(true)), std::nullopt);
    EXPECT_EQ(readNumber(QVariant()), std::nullopt);
    EXPECT_TRUE(data::isNumber(QVariant(qlonglong(1))));
    EXPECT_FALSE(data::isNumber(QVariant(QStringLiteral("1"))));
}

TEST(TypedInput, DatesAreReadDayFirstAndDayMonthTakesTheCurrentYear) {
    // Today is fixed at 9 March 2026, so 15/06 reads as 2026-06-15, and 29/02 is invalid because
    // 2026 is not a leap year.
    testing_support::FixedClock clock{QDateTime(QDate(2026, 3, 9), QTime(9, 0))};
    const struct {
        QString typed;
        QDate expected;
    } cases[] = {
        {QStringLiteral("15/06/2005"), QDate(2005, 6, 15)},
        {QStringLiteral("1.2.05"), QDate(2005, 2, 1)},
        {QStringLiteral("1-2-99"), QDate(1999, 2, 1)},
        {QStringLiteral("2005-06-15"), QDate(2005, 6, 15)},
        {QStringLiteral("15/06"), QDate(2026, 6, 15)},
        {QStringLiteral(" 3.12 "), QDate(2026, 12, 3)},
        {QStringLiteral("29/02"), QDate()},
        {QStringLiteral("31/02/2005"), QDate()},
        {QStringLiteral("15/06-2005"), QDate()},
        {QStringLiteral("15/06/205"), QDate()},
        {QStringLiteral("15"), QDate()},
        {QStringLiteral("abc"), QDate()},
    };
    // Two-digit years map to 2005 for 05 and to 1999 for 99. The ISO form is accepted. Mixed
    // separators, a three-digit year, a lone day and 31 February are rejected.
    for (const auto& c : cases) EXPECT_EQ(readDate(c.typed), c.expected) << c.typed.toStdString();
}
