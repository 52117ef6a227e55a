/*
 * Turns free text and numbers into the forms the invoice schema accepts. filtered does the text
 * work for both character ranges and calls plainEquivalent for characters above the range. fixed
 * rounds numbers for amountText and preciseText.
 */
#include "einvoice/schematext.h"

#include <QHash>
#include <cmath>

namespace einvoice {

namespace {

// Signs users paste from word processors, written the way the schema accepts.
QString plainEquivalent(char32_t c) {
    static const QHash<char32_t, QString> equivalents = {
        {U'\u2018', QStringLiteral("'")},   {U'\u2019', QStringLiteral("'")},
        {U'\u201A', QStringLiteral("'")},   {U'\u201C', QStringLiteral("\"")},
        {U'\u201D', QStringLiteral("\"")},  {U'\u201E', QStringLiteral("\"")},
        {U'\u2013', QStringLiteral("-")},   {U'\u2014', QStringLiteral("-")},
        {U'\u2026', QStringLiteral("...")}, {U'\u20AC', QStringLiteral("EUR")},
        {U'\u2022', QStringLiteral("-")},   {U'\u00A0', QStringLiteral(" ")},
    };
    // A mapped sign may become more than one character, as "…" becomes "...".
    if (const auto it = equivalents.constFind(c); it != equivalents.constEnd()) return *it;
    // A letter with an accent Latin-1 lacks ("ł" has none, "ă" has "a").
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    // After canonical decomposition the base letter comes first, and it is kept only if it is an
    // ASCII letter. "ă" gives "a"; "ł" does not decompose and is dropped.
    if (!decomposed.isEmpty() && decomposed.at(0).unicode() < 0x80 && decomposed.at(0).isLetter())
        return decomposed.left(1);
    return {};
}

QString filtered(const QString& text, int maxLength, char32_t highest) {
    QString out;
    // A blank is pending rather than written. It is written only before the next kept character
    // and only once out has text. Leading blanks vanish, runs collapse, and no trailing blank is
    // written: "  a\t\tb " gives "a b".
    bool blank = false;
    for (char32_t c : text.toUcs4()) {
        QString piece;
        if (c == U'\t' || c == U'\n' || c == U'\r' || c == U' ')
            piece = QStringLiteral(" ");
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            continue;
        else if (c <= highest && c != 0xA0)
            piece = QString::fromUcs4(&c, 1);
        else
            piece = plainEquivalent(c);
        for (QChar p : piece) {
            // A character outside the BMP, such as an emoji, yields two UTF-16 units above
            // highest, and both are dropped.
            if (p.unicode() > highest) continue;
            if (p == u' ') {
                blank = true;
                continue;
            }
            if (blank && !out.isEmpty()) out.append(u' ');
            blank = false;
            out.append(p);
        }
    }
    // The cut can end on a blank, hence the trim, so the result may be shorter than maxLength.
    return out.left(maxLength).trimmed();
}

QString fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // std::round rounds halves away from zero. A value such as -0.004 at two decimals rounds to
    // negative zero, which the next line clears.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.00"
    return QString::number(rounded, 'f', decimals);
}

}  // namespace

QString latinText(const QString& text, int maxLength) {
    return filtered(text, maxLength, 0xFF);
}

QString basicLatinText(const QString& text, int maxLength) {
    return filtered(text, maxLength, 0x7E);
}

QString amountText(double value) {
    return fixed(value, 2);
}

QString preciseText(double value) {
    QString text = fixed(value, 8);
    while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 3) text.chop(1);
    return text;
}

}  // namespace einvoice
