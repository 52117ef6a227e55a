/*
 * Turns stored values into the text of a field or grid cell, and reads typed text back. number()
 * reduces a pattern to three settings (grouping, least decimals and most decimals) that display()
 * hands to formatNumber. editText() always uses the ungrouped form with every significant digit.
 * Dates show as dd/MM/yyyy whatever the kind, and parse() keeps text it cannot read exactly as
 * typed.
 */
#include "ui/displayformat.h"

#include "data/typedinput.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const QString kDatePattern = QStringLiteral("dd/MM/yyyy");
// Significant digits of the "General Number" format; beyond them a double shows only noise.
constexpr int kSignificantDigits = 15;

// The date part of a date or date-time value; an invalid date for anything else.
QDate dateOf(const QVariant& value) {
    // A date-time loses its time here, so display and edit texts show only the day.
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return {};
}

}  // namespace

DisplayFormat DisplayFormat::number(const QString& pattern) {
    DisplayFormat format;
    format.m_kind = Kind::Number;
    QString picture = pattern.trimmed();
    if (picture.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) return format;
    if (picture.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0 ||
        picture.compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0) {
        picture = QStringLiteral("#,##0.00");
    } else if (picture.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0) {
        picture = QStringLiteral("0.00");
    }
    // Worked example: "#,##0.00" has its point at 4, decimals "00" and a comma before the point,
    // so it groups and shows 2 to 2 decimals. "0.##" does not group and shows 0 to 2 decimals. A
    // comma after the point is not read as grouping.
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : picture.mid(point + 1);
    format.m_grouping = picture.left(point < 0 ? picture.size() : point).contains(QLatin1Char(','));
    format.m_minDecimals = int(decimals.count(QLatin1Char('0')));
    format.m_maxDecimals = format.m_minDecimals + int(decimals.count(QLatin1Char('#')));
    return format;
}

DisplayFormat DisplayFormat::date() {
    DisplayFormat format;
    format.m_kind = Kind::Date;
    return format;
}

QString DisplayFormat::formatNumber(double number, bool grouping, int minDecimals, int maxDecimals) const {
    QLocale locale;
    locale.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    int decimals = maxDecimals;
    // With no fixed limit, the decimals fill up to 15 significant digits. 12.5 has 2 integer
    // digits and gets 13 decimals, 0.001 counts as 1 integer digit and gets 14, and 1e20 gets 0.
    if (decimals < 0) {
        const int integerDigits =
            number == 0 ? 1 : std::max(1, int(std::floor(std::log10(std::abs(number)))) + 1);
        decimals = std::clamp(kSignificantDigits - integerDigits, 0, kSignificantDigits);
    }
    QString text = locale.toString(number, 'f', decimals);
    const QString point = locale.decimalPoint();
    const qsizetype at = text.indexOf(point);
    // Trailing zeros past the least decimals are cut, and a bare point goes with them: 3 under
    // "0.##" prints "3,00" and ends as "3", while "3,10" under "#,##0.00" stays.
    if (at >= 0) {
        qsizetype keep = text.size();
        while (keep > at + point.size() + minDecimals && text[keep - 1] == QLatin1Char('0')) --keep;
        if (keep == at + point.size()) keep = at;
        text.truncate(keep);
    }
    // A small negative amount rounded away must not show as "-0".
    const QString minus = locale.negativeSign();
    if (text.startsWith(minus) && locale.toDouble(text) == 0) text.remove(0, minus.size());
    return text;
}

QString DisplayFormat::display(const QVariant& value) const {
    if (value.isNull()) return {};
    // Dates are tested before numbers, so a date shows dd/MM/yyyy even under a number format.
    // Numbers in a non-Number kind take the General Number form.
    if (const QDate date = dateOf(value); date.isValid()) return date.toString(kDatePattern);
    if (data::isNumber(value)) {
        if (m_kind == Kind::Number)
            return formatNumber(value.toDouble(), m_grouping, m_minDecimals, m_maxDecimals);
        return formatNumber(value.toDouble(), false, 0, -1);
    }
    return value.toString();
}

QString DisplayFormat::editText(const QVariant& value) const {
    if (value.isNull()) return {};
    if (const QDate date = dateOf(value); date.isValid()) return date.toString(kDatePattern);
    if (data::isNumber(value)) return formatNumber(value.toDouble(), false, 0, -1);
    return value.toString();
}

QVariant DisplayFormat::parse(const QString& text) const {
    // Text kinds keep the typed text untouched, spaces included. Other kinds read the trimmed text
    // but fall back to the original.
    if (m_kind == Kind::Text) return text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    if (m_kind == Kind::Number) {
        if (const auto number = data::readNumber(trimmed)) return *number;
    } else if (const QDate date = data::readDate(trimmed); date.isValid()) {
        return date;
    }
    return text;
}

}  // namespace ui
