/*
 * Turns a database or formula value into Italian text for a report. formatValue picks a rule from
 * the format name and the value's type, and the helpers do the rounding and trimming. A format
 * that does not fit the value's type falls through to that type's default, so "money" on a text
 * prints the text as it is.
 */
#include "reports/valueformat.h"

#include "common/money.h"
#include "data/typedinput.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace reports {

namespace {

// One shared Italian locale, built on first use, so the output never follows the user's locale.
const QLocale& italian() {
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// Up to `decimals` decimals, trailing zeros dropped; never "-0".
QString shortest(double v, int decimals, bool grouped) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(v * scale) / scale;
    // Rounding a small negative gives -0, which compares equal to 0; assigning 0 turns it into +0
    // so "-0" is never printed.
    if (rounded == 0) rounded = 0;
    QLocale locale = italian();
    if (!grouped) locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(rounded, 'f', decimals);
    // Zeros are trimmed only when there are decimals, because with none a grouped "1.230" would
    // lose the zero of its thousands. Example: 2,5004 with 3 decimals rounds to 2,5 and prints
    // "2,500", which trims to "2,5"; 22 prints "22,000", then "22," and finally "22".
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(locale.decimalPoint())) text.chop(locale.decimalPoint().size());
    }
    return text;
}

// A unit price: the cents always, and the further decimals it was typed with, up to six (0,333 stays
// 0,333; 10 is 10,00).
QString priceText(double v) {
    double rounded = std::round(v * 1e6) / 1e6;
    if (rounded == 0) rounded = 0;
    QString text = italian().toString(rounded, 'f', 6);
    const qsizetype point = text.lastIndexOf(italian().decimalPoint());
    while (point >= 0 && text.size() - point - 1 > 2 && text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}

QString dateText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime dt = v.toDateTime();
    // A date-time at midnight prints as a date alone.
    if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

}  // namespace

QString formatValue(const QVariant& value, const QString& format) {
    if (value.isNull()) return {};
    const bool number = data::isNumber(value);
    const bool date = value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
    if (format == QLatin1String("money") && number) {
        // To the cent by the one rule of amounts; beyond their range, as the double rounds.
        if (const std::optional<common::Money> money = common::Money::fromDouble(value.toDouble()))
            return money->toString();
        return italian().toString(value.toDouble(), 'f', 2);
    }
    if (format == QLatin1String("price") && number) return priceText(value.toDouble());
    if (format == QLatin1String("int") && number) return shortest(value.toDouble(), 0, true);
    if (format == QLatin1String("qty") && number) return shortest(value.toDouble(), 3, false);
    // yesno is checked before the date and bool rules, so any nonzero number, -1 included, prints
    // "Sì".
    if (format == QLatin1String("yesno") && (number || value.typeId() == QMetaType::Bool))
        return value.toDouble() != 0 || value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    if (date) return dateText(value);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    if (number) return shortest(value.toDouble(), 3, false);
    return value.toString();
}

}  // namespace reports
