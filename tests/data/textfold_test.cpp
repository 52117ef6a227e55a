/*
 * Tests case-insensitive text comparison and Access-style pattern matching. Each QString function
 * (compare, like) is checked against its UTF-8 byte twin (compareUtf8, likeUtf8), and the two must
 * agree on every case, so a change to one path has to be mirrored in the other. Comparison folds
 * case, accented capitals included, but keeps an accented letter distinct from its base letter.
 * Sorting still places an accented letter right after its base letter. Patterns accept *, %, ?, _,
 * bracketed sets, ranges, negation and an optional escape character.
 */
#include "data/textfold.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <algorithm>

using data::textfold::compare;
using data::textfold::compareUtf8;
using data::textfold::like;

// The accent is part of the identity: ÀBC equals àbc, but àbc differs from abc. A proper prefix is
// never equal to the longer text.
TEST(TextFold, EqualityIgnoresCaseOfAccentedLettersButNotTheAccent) {
    EXPECT_EQ(compare(u"ÀBC", u"àbc"), 0);
    EXPECT_EQ(compare(u"FERRAMENTA", u"ferramenta"), 0);
    EXPECT_NE(compare(u"àbc", u"abc"), 0);
    EXPECT_NE(compare(u"abc", u"abcd"), 0);
}

// À compares equal to à and follows a, so it lands between a and b. Since À and à are equal, àa
// sorts after À because the shorter text comes first. Bz follows b for the same reason.
TEST(TextFold, SortsAccentedLettersBesideTheirBaseLetter) {
    QStringList words = {QStringLiteral("b"), QStringLiteral("À"),  QStringLiteral("a"),
                         QStringLiteral("c"), QStringLiteral("Bz"), QStringLiteral("àa")};
    std::sort(words.begin(), words.end(),
              [](const QString& x, const QString& y) { return compare(x, y) < 0; });
    EXPECT_EQ(words, (QStringList{QStringLiteral("a"), QStringLiteral("À"), QStringLiteral("àa"),
                                  QStringLiteral("b"), QStringLiteral("Bz"), QStringLiteral("c")}));
}

// Without accents the full comparison is the case-folded text's: both fast paths must give it.
TEST(TextFold, AsciiFastPathsAgreeWithTheFullComparison) {
    // The words mix upper and lower case, digits, punctuation that lies between the capitals and
    // the small letters in ASCII, and the empty string.
    const QStringList words = {QStringLiteral("abc"),  QStringLiteral("ABD"), QStringLiteral("ab"),
                               QStringLiteral("Zeta"), QStringLiteral("_x"),  QStringLiteral("05-00012"),
                               QStringLiteral("[Z]"),  QStringLiteral("")};
    for (const QString& a : words) {
        for (const QString& b : words) {
            // Case folding lowers letters before comparing. For example, _x against Zeta compares
            // '_' (0x5F) with 'z' and puts _x first, whereas raw bytes would put Z (0x5A) first.
            const int folded = a.toCaseFolded().compare(b.toCaseFolded());
            // This reduces the QString result to -1, 0 or 1, so both functions must return exactly
            // the sign, not just any value with that sign.
            const int expected = (folded > 0) - (folded < 0);
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            EXPECT_EQ(compareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()), expected)
                << a.toStdString() << " vs " << b.toStdString();
            EXPECT_EQ(compare(a, b), expected) << a.toStdString() << " vs " << b.toStdString();
        }
    }
}

// A pattern must match the whole text, not a part of it: Rossi fails on Rossini, and Ferramenta*
// fails on La Ferramenta. Case is ignored but accents are not, so à* matches Àrea while a* does
// not. In [*] the star is a literal character. The case *a*b*c against xaxbxbxc needs
// backtracking, because the first b after the a is not the one that leads to the final c.
TEST(TextFold, LikePatterns) {
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        bool matches;
    };
    const Case cases[] = {
        {u"Ferramenta*", u"FERRAMENTA ROSSI", true},
        {u"Ferramenta*", u"La Ferramenta", false},
        {u"*12*", u"05-00012", true},
        {u"*12*", u"05-00013", false},
        {u"%12%", u"05-00012", true},
        {u"05-0001?", u"05-00013", true},
        {u"05-0001_", u"05-000134", false},
        {u"à*", u"Àrea Verde", true},
        {u"a*", u"Àrea Verde", false},
        {u"Rossi", u"rossi", true},
        {u"Rossi", u"Rossini", false},
        {u"*", u"", true},
        {u"?", u"", false},
        {u"[abc]x", u"Bx", true},
        {u"[!abc]x", u"bx", false},
        {u"[a-c]*", u"centro", true},
        {u"A[*]", u"A*", true},
        {u"A[*]", u"AB", false},
        {u"*a*b*c", u"xaxbxbxc", true},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(like(pattern, text), c.matches) << pattern.toStdString() << " / " << text.toStdString();
        // The engine's bytes give the same answer, ASCII or not.
        const QByteArray p = pattern.toUtf8(), t = text.toUtf8();
        EXPECT_EQ(data::textfold::likeUtf8(p.constData(), int(p.size()), t.constData(), int(t.size())),
                  c.matches)
            << "bytes: " << pattern.toStdString() << " / " << text.toStdString();
    }
    // The third argument names an escape character, so !% stands for a literal percent sign rather
    // than a wildcard.
    EXPECT_TRUE(like(u"100!%", u"100%", u'!'));
    EXPECT_FALSE(like(u"100!%", u"1000", u'!'));
}

// The engine's like() on bytes: the ASCII path and the general one agree on every case, escapes,
// capitals in sets and a text with accents beside an ASCII pattern included.
TEST(TextFold, LikeOnBytesAgreesWithLikeOnText) {
    struct Case {
        const char* pattern;
        const char* text;
        char16_t escape;
        bool matches;
    };
    // These cases cover escaped wildcards, letters in sets compared without regard to case,
    // accented text against an ASCII pattern, the empty pattern, and an unclosed [ that must match
    // itself literally. The pattern *? fails on an empty text because ? needs one character.
    const Case cases[] = {
        {"100!%", "100%", u'!', true},
        {"100!%", "1000", u'!', false},
        {"*\\_*", "a_b", u'\\', true},
        {"*\\_*", "ab", u'\\', false},
        {"*\\**", "a*b", u'\\', true},
        {"[A-C]X", "bx", 0, true},
        {"[!A-C]x", "Dx", 0, true},
        {"ROSSI*", "rossi s.r.l.", 0, true},
        {"*città*", "CITTÀ 12", 0, true},
        {"*citta*", "Città 12", 0, false},
        {"*12*", "Ünïcode 12", 0, true},
        {"", "", 0, true},
        {"", "x", 0, false},
        {"*?", "", 0, false},
        {"a[b", "a[b", 0, true},
    };
    for (const Case& c : cases) {
        // A case with escape 0 passes a null QChar, which is how a call with no escape character
        // is expressed here.
        const QChar escape = c.escape ? QChar(c.escape) : QChar();
        const QString pattern = QString::fromUtf8(c.pattern), text = QString::fromUtf8(c.text);
        EXPECT_EQ(like(pattern, text, escape), c.matches) << c.pattern << " / " << c.text;
        EXPECT_EQ(data::textfold::likeUtf8(c.pattern, int(qstrlen(c.pattern)), c.text, int(qstrlen(c.text)),
                                           escape),
                  c.matches)
            << "bytes: " << c.pattern << " / " << c.text;
    }
}
