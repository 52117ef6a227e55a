/*
 * Reads typed numbers and dates the Italian way. readNumber() tries the C locale only on text
 * without a comma, falls back to the Italian locale and keeps only finite results. readDate()
 * tries a day-first pattern, then ISO, and fills a missing year from platform::clock().
 */
#include "data/typedinput.h"

#include "platform/clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace data {

namespace {

const QLocale& italian() {
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// Two-digit years: 00-29 belong to this century, 30-99 to the last one, as Italian offices write them.
int fullYear(const QString& digits) {
    // A year of more than two digits is kept as written; "29" gives 2029 and "30" gives 1930.
    const int year = digits.toInt();
    if (digits.size() > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

bool isNumber(const QVariant& value) {
    return isWholeNumber(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isWholeNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

std::optional<double> readNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    double number = 0;
    // The C locale goes first, so "12.500" reads as 12.5, not 12500. "1.000.000" fails there, and
    // the Italian locale reads it as 1000000. Any text with a comma goes straight to the Italian
    // locale.
    if (!trimmed.contains(QLatin1Char(','))) number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok) number = italian().toDouble(trimmed, &ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<double> readNumber(const QVariant& value) {
    if (isNumber(value)) {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    return readNumber(value.toString());
}

QDate readDate(const QString& text) {
    // The \2 back-reference makes the year's separator repeat the first one, so "1/2-24" fails. A
    // four-digit start never fits this pattern, which leaves the ISO form to the second one. QDate
    // gives an invalid date for impossible values such as day 31 in month 2.
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^\s*(\d{1,2})([/.\-])(\d{1,2})(?:\2(\d{2}|\d{4}))?\s*$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$)"));
    if (const auto m = dayFirst.match(text); m.hasMatch()) {
        const int year = m.hasCaptured(4) ? fullYear(m.captured(4)) : platform::clock().today().year();
        return QDate(year, m.captured(3).toInt(), m.captured(1).toInt());
    }
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

}  // namespace data
