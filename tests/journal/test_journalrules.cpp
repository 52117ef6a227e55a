/*
 * Checks the journal's rules without a screen: which years the list offers, the selection formula
 * and SQL statement for one month, what an euro cell keeps of typed text, which amounts and dates
 * are refused with what message, and when lire follow the euro.
 */
#include "common/generalfunc.h"
#include "journal/journalrules.h"

#include <gtest/gtest.h>

using namespace journal;

namespace {

// Years run from the earlier of 2006 and the earliest entry to the current year plus one: 2006 to
// 2027 is 22 entries, 2003 moves the start back, 2015 leaves it at 2006. monthNames is zero-based,
// so index 2 is March.
TEST(JournalRules, YearsRunFrom2006OrTheEarliestEntryToNextYear) {
    const QStringList years = yearList(2026, std::nullopt);
    EXPECT_EQ(years.first(), QStringLiteral("2006"));
    EXPECT_EQ(years.last(), QStringLiteral("2027"));
    EXPECT_EQ(years.size(), 22);
    EXPECT_EQ(yearList(2026, 2003).first(), QStringLiteral("2003"));
    EXPECT_EQ(yearList(2026, 2015).first(), QStringLiteral("2006"));
    EXPECT_EQ(monthNames().size(), 12);
    EXPECT_EQ(monthNames()[2], QStringLiteral("Marzo"));
}

TEST(JournalRules, AMonthPrintsFromItsFirstDayToBeforeTheNextMonth) {
    EXPECT_EQ(monthSelection(3, 2006),
              QStringLiteral(
                  "{prima nota.pn_Data} >= date(2006,03,01) and {prima nota.pn_data} < date(2006,04,01)"));
    // December's end bound rolls over to 1 January of the next year.
    EXPECT_EQ(monthSelection(12, 2006),
              QStringLiteral(
                  "{prima nota.pn_Data} >= date(2006,12,01) and {prima nota.pn_data} < date(2007,01,01)"));
    EXPECT_EQ(
        monthStatement(12, 2006),
        QStringLiteral("select * from [Prima Nota] where month(pn_data) = 12 and year(pn_data) = 2006"));
}

// A lone minus, spaces included, is kept as typed; text with no number such as "abc" or "--"
// becomes 0; numbers and numeric text are kept unchanged, and a null stays null.
TEST(JournalRules, EuroCellsHoldNumbersOrALoneMinus) {
    const struct {
        QVariant typed;
        QVariant kept;
    } cases[] = {
        {QStringLiteral("-"), QStringLiteral("-")},
        {QStringLiteral(" - "), QStringLiteral(" - ")},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("--"), 0},
        {QStringLiteral("12,50"), QStringLiteral("12,50")},
        {QStringLiteral("-3"), QStringLiteral("-3")},
        {12.5, 12.5},
        {QVariant(), QVariant()},
    };
    for (const auto& c : cases) EXPECT_EQ(euroCellValue(c.typed), c.kept) << c.typed.toString().toStdString();
    EXPECT_TRUE(isLoneMinus(QStringLiteral(" -")));
    EXPECT_FALSE(isLoneMinus(QStringLiteral("-1")));
}

// Text with a digit that does not read as one amount is refused, as are values too large such as
// twenty nines or 1e300. Italian thousand points and a decimal comma are accepted, and each
// refusal begins with its column's heading.
TEST(JournalRules, AMistypedAmountIsNamedAndAMistypedDateIsInvalidNotMissing) {
    const struct {
        int column;
        QVariant typed;
        bool refused;
    } amounts[] = {
        {ColEntrataLire, QStringLiteral("1OOOOO"), true},
        {ColUscitaEuro, QStringLiteral("1OOOOO"), true},
        {ColEntrataEuro, QStringLiteral("12,5,0"), true},
        {ColEntrataEuro, QStringLiteral("99999999999999999999"), true},
        {ColEntrataEuro, 1e300, true},
        {ColEntrataEuro, QStringLiteral("abc"), false},  // no digit: the euro rule makes it 0
        {ColEntrataEuro, QStringLiteral("1.234,50"), false},
        {ColUscitaLire, QStringLiteral("193.650"), false},
        {ColUscitaEuro, QStringLiteral("-"), false},
        {ColUscitaEuro, QVariant(), false},
    };
    for (const auto& c : amounts) {
        const QString error = amountCellError(c.column, c.typed);
        EXPECT_EQ(!error.isEmpty(), c.refused)
            << c.typed.toString().toStdString() << ": " << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.startsWith(journalHeading(c.column))) << error.toStdString();
        }
    }
    // The euro rule turns only digitless text into 0, so "1OOOOO" stays in the cell for
    // amountCellError to refuse.
    EXPECT_EQ(euroCellValue(QStringLiteral("1OOOOO")), QStringLiteral("1OOOOO"));

    // A blank date is missing, an impossible one is invalid, and six digits are accepted.
    EXPECT_EQ(dateCellError(QStringLiteral(" ")), QStringLiteral("La data del movimento è obbligatoria."));
    EXPECT_EQ(dateCellError(QStringLiteral("31/02/2026")),
              QStringLiteral("La data \"31/02/2026\" non è valida."));
    EXPECT_EQ(dateCellError(QStringLiteral("010306")), QString());
}

// Lire are computed only when the lire cell is null, empty or 0 and the euro reads as a nonzero
// number, decimal comma allowed; 10 euro gives 19350 lire. Lire already typed, a zero euro or a
// lone minus give no value.
TEST(JournalRules, LireFollowTheEuroOnlyWhenLeftEmpty) {
    EXPECT_EQ(lireFromEuro(QVariant(), QStringLiteral("100")), common::ConvertiValuta(100, 1));
    EXPECT_EQ(lireFromEuro(QStringLiteral(""), 10.0), 19350.0);
    EXPECT_EQ(lireFromEuro(0.0, QStringLiteral("1,5")), common::ConvertiValuta(1.5, 1));
    EXPECT_FALSE(lireFromEuro(QStringLiteral("200000"), QStringLiteral("100")));
    EXPECT_FALSE(lireFromEuro(QVariant(), QStringLiteral("0")));
    EXPECT_FALSE(lireFromEuro(QVariant(), QStringLiteral("-")));
}

}  // namespace
