/*
 * Table-driven checks of DisplayFormat. display gives the text a cell shows, and editText the text
 * an editor starts from. parse turns typed text back into a value.
 */
#include "ui/displayformat.h"

#include <gtest/gtest.h>
#include <QDate>

using ui::DisplayFormat;

// The tests run in the Italian locale (comma decimals, point groups).
TEST(DisplayFormat, ShowsAndEditsValuesInTheUsersLocale) {
    // "#,##0" shows 75.5 as 76, yet editText keeps 75,5, so editing does not lose the decimals.
    // -0.001 shows as 0,00 without a sign. 0.1 + 0.2 shows as 0,3. Text, null and dates pass
    // through, and the default format also shows numbers in the locale.
    const struct {
        DisplayFormat format;
        QVariant value;
        const char* shown;
        const char* edited;
    } cases[] = {
        {DisplayFormat::number(QStringLiteral("#,##0")), 10000.4, "10.000", "10000,4"},
        {DisplayFormat::number(QStringLiteral("#,##0")), 75.5, "76", "75,5"},
        {DisplayFormat::number(QStringLiteral("Standard")), 1234.5, "1.234,50", "1234,5"},
        {DisplayFormat::number(QStringLiteral("#,##0.00")), -0.001, "0,00", "-0,001"},
        {DisplayFormat::number(QStringLiteral("0.##")), 2.5, "2,5", "2,5"},
        {DisplayFormat::number(), 37.5, "37,5", "37,5"},
        {DisplayFormat::number(), 0.1 + 0.2, "0,3", "0,3"},
        {DisplayFormat::number(), qlonglong(3), "3", "3"},
        {DisplayFormat(), 12.5, "12,5", "12,5"},
        {DisplayFormat::number(), QStringLiteral("abc"), "abc", "abc"},
        {DisplayFormat::number(), QVariant(), "", ""},
        {DisplayFormat::date(), QDate(2005, 6, 15), "15/06/2005", "15/06/2005"},
        {DisplayFormat(), QDate(2005, 6, 15), "15/06/2005", "15/06/2005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format.display(c.value), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_EQ(c.format.editText(c.value), QString::fromUtf8(c.edited)) << c.edited;
    }
}

// Blank input reads as a null QVariant for number and date formats. Text that cannot be read comes
// back as the same string, as does 31/02/2005. Two-digit years give 2005 for 05 and 1945 for 45.
// The default format returns the text unchanged: " a " keeps its spaces, and "" gives an empty
// QString.
TEST(DisplayFormat, ReadsWhatTheUserTyped) {
    const struct {
        DisplayFormat format;
        const char* typed;
        QVariant read;
    } cases[] = {
        {DisplayFormat::number(), "12,5", 12.5},
        {DisplayFormat::number(), "1.234,5", 1234.5},
        {DisplayFormat::number(), "  ", QVariant()},
        {DisplayFormat::number(), "abc", QStringLiteral("abc")},
        {DisplayFormat::date(), "1/2/2006", QDate(2006, 2, 1)},
        {DisplayFormat::date(), "15/06/05", QDate(2005, 6, 15)},
        {DisplayFormat::date(), "15/06/45", QDate(1945, 6, 15)},
        {DisplayFormat::date(), "", QVariant()},
        {DisplayFormat::date(), "31/02/2005", QStringLiteral("31/02/2005")},
        {DisplayFormat(), "", QString()},
        {DisplayFormat(), " a ", QStringLiteral(" a ")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format.parse(QString::fromUtf8(c.typed)), c.read) << c.typed;
}
