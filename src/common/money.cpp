/*
 * Represents euro amounts as whole cents held in a 64-bit integer and reads them from doubles,
 * stored values and typed text. Every conversion from a double goes through centsOf, so each path
 * rounds the same way and respects the same limit. Typed text is first read by readBoundedNumber,
 * which removes a euro sign and checks the limit, and then becomes Money in readMoney. Sums refuse
 * any result outside the range, while percent clamps it.
 */
#include "common/money.h"

#include "data/typedinput.h"

#include <QLocale>
#include <cmath>

namespace common {

namespace {

// The range limit in euro, 999999999999.99, held as a long double.
constexpr long double kLimitEuro = static_cast<long double>(Money::kLimitCents) / 100;

// Cents of an amount in euro, halves away from zero after the noise below a millionth of a cent
// has been dropped; nullopt outside the range.
std::optional<qint64> centsOf(long double euro) {
    // This lets through up to half a cent beyond the limit, because such a value can still round
    // inside it; the cents check below is the one that decides.
    if (!std::isfinite(euro) || std::fabs(euro) > kLimitEuro + 0.005L) return std::nullopt;
    // For 1.005, stored as 1.00499999…: times 1e6 and rounded gives 1005000, divided by 1e4 gives
    // 100.5, and std::round takes the half away from zero to 101 cents.
    const long double hundredths = std::round(euro * 1e6L) / 1e4L;
    const qint64 cents = static_cast<qint64>(std::round(hundredths));
    if (cents > Money::kLimitCents || cents < -Money::kLimitCents) return std::nullopt;
    return cents;
}

QString withoutCurrency(const QString& text) {
    QString trimmed = text.trimmed();
    // Only one euro sign is removed; a trailing one is tried first, then a leading one.
    if (trimmed.endsWith(QChar(0x20AC)))
        trimmed.chop(1);
    else if (trimmed.startsWith(QChar(0x20AC)))
        trimmed.remove(0, 1);
    return trimmed.trimmed();
}

// The limit with Italian grouping and no decimals: 999999999 gives "999.999.999".
QString plainLimit(double limit) {
    return QLocale(QLocale::Italian, QLocale::Italy).toString(limit, 'f', 0);
}

}  // namespace

std::optional<Money> Money::fromCents(qint64 cents) {
    if (cents > kLimitCents || cents < -kLimitCents) return std::nullopt;
    return Money(cents);
}

std::optional<Money> Money::fromDouble(double value) {
    const std::optional<qint64> cents = centsOf(value);
    if (!cents) return std::nullopt;
    return Money(*cents);
}

std::optional<Money> Money::fromVariant(const QVariant& value) {
    // A numeric variant goes through fromDouble. Anything else is read as typed text, so
    // "1.234,50" works, and any error message is dropped.
    if (data::isNumber(value)) return fromDouble(value.toDouble());
    return readMoney(value.toString()).value;
}

Money Money::fromStored(const QVariant& value) {
    return fromVariant(value).value_or(Money());
}

QString Money::toString() const {
    const qint64 whole = std::llabs(m_cents) / 100;
    const qint64 rest = std::llabs(m_cents) % 100;
    QString digits = QString::number(whole);
    // Dots go in every three digits from the right: 1234567 becomes "1.234.567". The sign is added
    // separately, so -70 cents shows "-0,70".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
    return (m_cents < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char(',') +
           QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

QString Money::toPlainString() const {
    const qint64 whole = std::llabs(m_cents) / 100;
    const qint64 rest = std::llabs(m_cents) % 100;
    return (m_cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + QLatin1Char('.') +
           QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

std::optional<Money> Money::plus(Money other) const {
    // Two in-range amounts add to at most about 2e14 cents, well inside 64 bits, so checking the
    // range afterwards is enough.
    return fromCents(m_cents + other.m_cents);
}

std::optional<Money> Money::minus(Money other) const {
    return fromCents(m_cents - other.m_cents);
}

Money Money::percent(double rate) const {
    // Whole cents × rate in hundredths of a percent / 10000, halves away from zero, in integers so
    // that no binary fraction moves a half.
    const __int128 scaled = static_cast<__int128>(m_cents) * std::llround(rate * 100);
    __int128 quotient = scaled / 10000;
    const __int128 remainder = scaled % 10000;
    if (2 * (remainder < 0 ? -remainder : remainder) >= 10000) quotient += scaled < 0 ? -1 : 1;
    // A result out of range is clamped to the limit, not refused.
    if (quotient > kLimitCents) return Money(kLimitCents);
    if (quotient < -kLimitCents) return Money(-kLimitCents);
    return Money(static_cast<qint64>(quotient));
}

ReadNumber readBoundedNumber(const QString& text, double limit) {
    const QString typed = withoutCurrency(text);
    const std::optional<double> number = data::readNumber(typed);
    if (!number)
        return {std::nullopt, QStringLiteral("\"%1\" non è un numero valido.").arg(text.trimmed().left(40))};
    if (std::fabs(*number) > limit)
        return {std::nullopt,
                QStringLiteral("Il valore \"%1\" è fuori dai limiti: sono ammessi valori fino a %2.")
                    .arg(text.trimmed().left(40), plainLimit(limit))};
    // "-0" is nought, not a negative amount.
    return {*number == 0 ? 0.0 : *number, {}};
}

ReadMoney readMoney(const QString& text) {
    const ReadNumber number = readBoundedNumber(text, static_cast<double>(kLimitEuro));
    if (!number.value) return {std::nullopt, number.error};
    // Rounding to the cent can still leave the range, so fromDouble's refusal is reported
    // separately.
    const std::optional<Money> money = Money::fromDouble(*number.value);
    if (!money)
        return {std::nullopt, QStringLiteral("Il valore \"%1\" è fuori dai limiti degli importi.")
                                  .arg(text.trimmed().left(40))};
    return {money, {}};
}

std::optional<Money> lineAmount(double quantity, double price, double discountPercent) {
    if (!std::isfinite(quantity) || !std::isfinite(price) || !std::isfinite(discountPercent))
        return std::nullopt;
    // The discount is taken from the gross in long double and the amount is rounded once, at the
    // end. For 3 × 0.335 with 10%: gross 1.005, net 0.9045, which gives 90 cents.
    const long double gross = static_cast<long double>(quantity) * price;
    const long double net = gross - gross * discountPercent / 100;
    const std::optional<qint64> cents = centsOf(net);
    if (!cents) return std::nullopt;
    return Money::fromCents(*cents);
}

}  // namespace common
