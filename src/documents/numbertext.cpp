/*
 * Converts between cell values and numbers. leadingNumber reads the sign, digits and point at the
 * start of a text. cellText shows a double through plainNumberText and anything else as trimmed
 * text.
 */
#include "documents/numbertext.h"

#include <QLocale>

namespace documents {

double leadingNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    const int start = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    const auto digits = [&] {
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    };
    digits();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        digits();
    }
    bool ok = false;
    // A bare sign or point fails to parse and gives 0, while "-3.5kg" parses "-3.5" and gives
    // -3.5.
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

QString cellText(const QVariant& value) {
    if (value.typeId() == QMetaType::Double) return plainNumberText(value.toDouble());
    return value.toString().trimmed();
}

QString plainNumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

}  // namespace documents
