#include "common/checkdigits.h"

#include <QRegularExpression>
#include <QStringList>

namespace common {

namespace {

QString withoutBlanks(const QString& text) {
    QString plain;
    for (QChar c : text)
        if (!c.isSpace()) plain.append(c.toUpper());
    return plain;
}

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool vatDigitsValid(const QString& digits) {
    if (digits.size() != 11 || !allDigits(digits)) return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = digits.at(i).digitValue();
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10 == digits.at(10).digitValue();
}

// The value of a character at an odd position (first, third...) of a person's tax code; digits
// count as the letters of the same rank.
int oddValue(QChar c) {
    static const int values[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                   20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    const int rank = c.isDigit() ? c.digitValue() : c.unicode() - u'A';
    return values[rank];
}

int evenValue(QChar c) {
    return c.isDigit() ? c.digitValue() : c.unicode() - u'A';
}

bool personCodeValid(const QString& code) {
    // Surname, name, year, month, day and town, with the digits that may stand as letters
    // (LMNPQRSTUV) when two people would otherwise share a code.
    static const QRegularExpression shape(QStringLiteral(
        "^[A-Z]{6}[0-9LMNPQRSTUV]{2}[A-EHLMPR-T][0-9LMNPQRSTUV]{2}[A-Z][0-9LMNPQRSTUV]{3}[A-Z]$"));
    if (!shape.match(code).hasMatch()) return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i) sum += (i % 2 == 0) ? oddValue(code.at(i)) : evenValue(code.at(i));
    return code.at(15).unicode() == u'A' + sum % 26;
}

}  // namespace

QString plainVatNumber(const QString& text) {
    QString plain = withoutBlanks(text);
    if (plain.startsWith(QLatin1StringView("IT")) && plain.size() == 13) plain.remove(0, 2);
    return plain;
}

QString plainTaxCode(const QString& text) {
    return withoutBlanks(text);
}

bool isValidVatNumber(const QString& text) {
    return vatDigitsValid(plainVatNumber(text));
}

bool isValidTaxCode(const QString& text) {
    const QString code = plainTaxCode(text);
    if (code.size() == 11) return vatDigitsValid(code);
    return personCodeValid(code);
}

QString vatNumberCheckWarning(const QString& text) {
    const QString plain = plainVatNumber(text);
    if (plain.size() != 11 || isValidVatNumber(plain)) return {};
    return QStringLiteral("La partita IVA inserita non è corretta: la cifra di controllo non corrisponde.");
}

QString taxCodeCheckWarning(const QString& text) {
    const QString plain = plainTaxCode(text);
    if ((plain.size() != 16 && plain.size() != 11) || isValidTaxCode(plain)) return {};
    return QStringLiteral(
        "Il codice fiscale inserito non è corretto: il carattere di controllo non corrisponde.");
}

namespace {

// The letters of a name as the tax code reads them: capitals without accents, nothing else.
QString codeLetters(const QString& text) {
    QString letters;
    for (QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x80 && c.isLetter()) letters.append(c.toUpper());
    return letters;
}

bool isVowel(QChar c) {
    return QStringLiteral("AEIOU").contains(c);
}

// The three characters of a surname, or of a first name (which skips its second consonant when it
// has four or more).
QString nameCode(const QString& text, bool firstName) {
    const QString letters = codeLetters(text);
    QString consonants, vowels;
    for (QChar c : letters) (isVowel(c) ? vowels : consonants).append(c);
    if (firstName && consonants.size() >= 4) return QString(consonants.left(1) + consonants.mid(2, 2));
    return QString(consonants + vowels + QStringLiteral("XXX")).left(3);
}

}  // namespace

PersonName splitPersonName(const QString& name, const QString& taxCode) {
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2) return {QString(), words.value(0)};
    const QString code = plainTaxCode(taxCode).toUpper().left(6);
    for (qsizetype cut = 1; cut < words.size(); ++cut) {
        const QString head = words.mid(0, cut).join(u' ');
        const QString tail = words.mid(cut).join(u' ');
        if (code.size() == 6 && QString(nameCode(head, false) + nameCode(tail, true)) == code)
            return {tail, head};
        if (code.size() == 6 && QString(nameCode(tail, false) + nameCode(head, true)) == code)
            return {head, tail};
    }
    return {words.mid(1).join(u' '), words.first()};
}

}  // namespace common
