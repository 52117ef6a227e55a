#include "data/textfold.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <algorithm>

using data::textfold::compare;
using data::textfold::compareUtf8;
using data::textfold::like;

TEST(TextFold, EqualityIgnoresCaseOfAccentedLettersButNotTheAccent) {
    EXPECT_EQ(compare(u"ÀBC", u"àbc"), 0);
    EXPECT_EQ(compare(u"FERRAMENTA", u"ferramenta"), 0);
    EXPECT_NE(compare(u"àbc", u"abc"), 0);
    EXPECT_NE(compare(u"abc", u"abcd"), 0);
}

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
    const QStringList words = {QStringLiteral("abc"),  QStringLiteral("ABD"), QStringLiteral("ab"),
                               QStringLiteral("Zeta"), QStringLiteral("_x"),  QStringLiteral("05-00012"),
                               QStringLiteral("[Z]"),  QStringLiteral("")};
    for (const QString& a : words) {
        for (const QString& b : words) {
            const int folded = a.toCaseFolded().compare(b.toCaseFolded());
            const int expected = (folded > 0) - (folded < 0);
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            EXPECT_EQ(compareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size()), expected)
                << a.toStdString() << " vs " << b.toStdString();
            EXPECT_EQ(compare(a, b), expected) << a.toStdString() << " vs " << b.toStdString();
        }
    }
}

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
        EXPECT_EQ(like(QStringView(c.pattern), QStringView(c.text)), c.matches)
            << QString::fromUtf16(c.pattern).toStdString() << " / "
            << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_TRUE(like(u"100!%", u"100%", u'!'));
    EXPECT_FALSE(like(u"100!%", u"1000", u'!'));
}
