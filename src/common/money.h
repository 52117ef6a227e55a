#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace common {

// An amount of euro in whole cents. Every figure of a document, of an exchange file, of the
// electronic invoice and of the cash journal is one of these; a double never carries money across
// a function boundary. The range is ±999.999.999.999,99: enough for any invoice of a small business,
// and small enough that a sum of a million lines or a tax worked out in hundredths of a percent
// stays inside 64 bits.
class Money {
public:
    static constexpr qint64 kLimitCents = 99'999'999'999'999;  // 999.999.999.999,99

    constexpr Money() = default;
    // nullopt outside the range.
    static std::optional<Money> fromCents(qint64 cents);
    // To the cent, halves away from zero (1,005 → 1,01; −1,005 → −1,01). The noise of binary
    // fractions below a millionth of a cent is ignored first, so 1,005 counts as the half it was
    // typed as. nullopt for NaN, infinities and amounts outside the range.
    static std::optional<Money> fromDouble(double value);
    // A stored or computed value: a number, or text read as typed. nullopt for anything else.
    static std::optional<Money> fromVariant(const QVariant& value);
    // Zero for what fromVariant refuses; for reading back columns the program itself wrote.
    static Money fromStored(const QVariant& value);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    // For the database column and for arithmetic with rates; exact to the cent.
    double toDouble() const { return double(m_cents) / 100; }
    // "1.234,50": the Italian form the screens and the printed pages show.
    QString toString() const;
    // "1234.50": the form of formulas, exchange files and the electronic invoice.
    QString toPlainString() const;

    // Sums and differences stay inside the range or are refused.
    std::optional<Money> plus(Money other) const;
    std::optional<Money> minus(Money other) const;
    // The amount × rate / 100 (a VAT rate in percent, to the hundredth), halves away from zero.
    Money percent(double rate) const;

    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// What a user typed, read as a number: "1.234,50", "1234,5", "1234.50" pasted, "12,50 €", "-0".
// A number outside ±limit, NaN, infinities and text that is not a number are refused with an
// Italian message that names the text.
struct ReadNumber {
    std::optional<double> value;
    QString error;  // empty when value holds
};
ReadNumber readBoundedNumber(const QString& text, double limit);
// The bounds of the line cells: quantities and prices up to 999.999.999 with up to six decimals,
// discounts within ±100.
inline constexpr double kQuantityLimit = 999'999'999;
inline constexpr double kPriceLimit = 999'999'999;
inline constexpr double kDiscountLimit = 100;
// An amount typed or pasted as money, to the cent by the one rule.
struct ReadMoney {
    std::optional<Money> value;
    QString error;
};
ReadMoney readMoney(const QString& text);

// The amount of a line: quantity × price less a discount in percent, to the cent by the one rule;
// nullopt when it leaves the range.
std::optional<Money> lineAmount(double quantity, double price, double discountPercent = 0);

}  // namespace common
