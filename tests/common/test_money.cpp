/*
 * Checks the money type and its helpers. It covers conversion from doubles and cents, with halves
 * rounded away from zero and a ceiling of kLimitCents. It also covers reading typed Italian-format
 * text, which gives an error message when refused, and formatting for screens and for files. The
 * percentage and line-amount rules share the same rounding. Each table-driven test streams its
 * input as the failure message, so a failing row names itself.
 */
#include "common/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using common::Money;

// 1.005 is stored as a double slightly below the half, and 2.675 is too. Both still round up, as
// their decimal reading does. 1.004999 stays at 100, so rounding is not a blanket upward nudge.
// 0.1 + 0.2 is 0.30000000000000004 and gives 30.
TEST(Money, RoundsHalvesAwayFromZeroWhateverTheBinaryFraction) {
    const struct {
        double euro;
        qint64 cents;
    } cases[] = {
        {1.005, 101}, {1.015, 102},    {0.285, 29},     {-1.005, -101}, {-0.285, -29},
        {2.675, 268}, {0.1 + 0.2, 30}, {1.004999, 100}, {-0.0, 0},      {999999999999.99, Money::kLimitCents},
    };
    for (const auto& c : cases) {
        const std::optional<Money> money = Money::fromDouble(c.euro);
        ASSERT_TRUE(money) << c.euro;
        EXPECT_EQ(money->cents(), c.cents) << c.euro;
    }
}

// NaN, the infinities and magnitudes past the ceiling are refused rather than clamped. 1e13 euro
// is 1e15 cents, above kLimitCents. The same ceiling bounds fromCents and plus, while the limit
// minus itself lands on zero.
TEST(Money, RefusesWhatNoAmountCanBe) {
    for (double euro : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e308, 1e13, -1e13, 9223372036854775807.0})
        EXPECT_FALSE(Money::fromDouble(euro)) << euro;
    EXPECT_FALSE(Money::fromCents(Money::kLimitCents + 1));
    const Money top = *Money::fromCents(Money::kLimitCents);
    EXPECT_FALSE(top.plus(*Money::fromCents(1)));
    EXPECT_EQ(top.minus(top)->cents(), 0);
}

// Comma decimals with dot grouping and a plain dot decimal are both read. "1234.50" gives 1234,50
// while "1.000.000" gives one million. Extra decimals round as fromDouble does: "0,285" gives 29
// cents and "1.234.567,891" gives 1.234.567,89.
TEST(Money, ReadsWhatTheScreensShowAndRefusesTheRestInItalian) {
    const struct {
        const char* typed;
        std::optional<qint64> cents;
    } cases[] = {
        {"1.234,50", 123450},
        {"1234,5", 123450},
        {"1234.50", 123450},
        {"12,50 €", 1250},
        {"-0", 0},
        {"1.000.000", 100000000},
        {"0,285", 29},
        {"1.234.567,891", 123456789},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e308", std::nullopt},
        {"NaN", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        const common::ReadMoney read = common::readMoney(QString::fromUtf8(c.typed));
        EXPECT_EQ(read.value.has_value(), c.cents.has_value()) << c.typed;
        if (c.cents && read.value) {
            EXPECT_EQ(read.value->cents(), *c.cents) << c.typed;
        }
        // Every refusal carries a message.
        if (!c.cents) {
            EXPECT_FALSE(read.error.isEmpty()) << c.typed;
        }
    }
    // The too-large amount's message must also speak of the limits ("limiti").
    EXPECT_TRUE(
        common::readMoney(QStringLiteral("99999999999999999999")).error.contains(QStringLiteral("limiti")));
}

// Each amount is formatted twice: with Italian grouping for screens and with a bare dot decimal
// for files. The screen text must read back through readMoney to the same amount, up to
// kLimitCents.
TEST(Money, FormatsForScreensAndForFiles) {
    const struct {
        qint64 cents;
        const char* shown;
        const char* plain;
    } cases[] = {
        {0, "0,00", "0.00"},
        {5, "0,05", "0.05"},
        {-5, "-0,05", "-0.05"},
        {123456789, "1.234.567,89", "1234567.89"},
        {Money::kLimitCents, "999.999.999.999,99", "999999999999.99"},
    };
    for (const auto& c : cases) {
        const Money money = *Money::fromCents(c.cents);
        EXPECT_EQ(money.toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(money.toPlainString(), QString::fromUtf8(c.plain));
        EXPECT_EQ(common::readMoney(money.toString()).value, money);
    }
}

// percent and lineAmount round half away from zero like fromDouble. For example, 12345 cents at
// 22% is 2715.9 cents, which becomes 2716. With a third argument of 15, 10 × 100 loses 15% and
// becomes 850 euro, 85000 cents. NaN, or a product past the ceiling, gives no amount.
TEST(Money, TaxAndLineAmountsUseTheOneRule) {
    EXPECT_EQ(Money::fromCents(1005)->percent(10).cents(), 101);  // 1,005 → 1,01
    EXPECT_EQ(Money::fromCents(-1005)->percent(10).cents(), -101);
    EXPECT_EQ(Money::fromCents(12345)->percent(22).cents(), 2716);  // 27,159 → 27,16
    EXPECT_EQ(common::lineAmount(3, 0.335)->cents(), 101);          // 1,005
    EXPECT_EQ(common::lineAmount(1, 1.015)->cents(), 102);
    EXPECT_EQ(common::lineAmount(10, 100, 15)->cents(), 85000);
    EXPECT_FALSE(common::lineAmount(1e10, 1e10));
    EXPECT_FALSE(common::lineAmount(std::nan(""), 1));
    // A zero third argument must not turn a one-cent line negative.
    EXPECT_GE(common::lineAmount(1, 0.01, 0)->cents(), 0);
}

// readBoundedNumber yields a double rather than cents, so 0,333 keeps its three decimals. Each
// limit refuses values past its bound, as 101 is for the discount limit, and "-0" comes back as a
// positive zero.
TEST(Money, BoundedNumbersKeepTheirDecimals) {
    EXPECT_DOUBLE_EQ(*common::readBoundedNumber(QStringLiteral("0,333"), common::kPriceLimit).value, 0.333);
    EXPECT_FALSE(common::readBoundedNumber(QStringLiteral("1e308"), common::kPriceLimit).value);
    EXPECT_FALSE(common::readBoundedNumber(QStringLiteral("101"), common::kDiscountLimit).value);
    EXPECT_FALSE(std::signbit(*common::readBoundedNumber(QStringLiteral("-0"), common::kPriceLimit).value));
}
