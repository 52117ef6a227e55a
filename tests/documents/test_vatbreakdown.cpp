/*
 * Checks cent rounding and VAT grouping against figures worked by hand. roundCents and the Money
 * conversion share one rule, halves away from zero as the decimal is typed. VatBreakdown takes
 * lines of code and amount plus a VatTable, makes one group per code with its taxable and one
 * rounded tax, and sums the groups into taxable, tax and grand totals.
 */
#include "documents/vatbreakdown.h"

#include "documentsfixture.h"

using namespace documents;
using common::Money;

namespace {

// Dereferences the result of Money::fromDouble, so only values it converts belong here.
Money euro(double value) {
    return *Money::fromDouble(value);
}

}  // namespace

TEST(RoundCents, HalvesGoAwayFromZeroAsTyped) {
    const struct {
        // 1.005 and 2.675 lie just below their halves as doubles yet must still round up; -0.004
        // rounds to zero, and the last case keeps cents on a nine-digit amount.
        double value, cents;
    } cases[] = {{1.005, 1.01},   {-1.005, -1.01}, {1.015, 1.02}, {0.285, 0.29},
                 {-0.285, -0.29}, {0.045, 0.05},   {2.675, 2.68}, {0.999, 1.0},
                 {1.004999, 1.0}, {10.0, 10.0},    {-0.004, 0.0}, {123456789.125, 123456789.13}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(roundCents(c.value), c.cents) << c.value;
        // The rule of the amounts themselves.
        EXPECT_DOUBLE_EQ(euro(c.value).toDouble(), c.cents) << c.value;
    }
}

TEST(VatBreakdown, GroupsByCodeWithOneRoundingPerGroup) {
    VatTable table;
    table.add(1, "Aliquota 10%", 10);
    table.add(2, "Aliquota 20%", 20);
    table.add(3, "Aliquota 22%", 22);
    table.add(4, "Aliquota 50%", 50);
    // Codes 4 and 5 share the 50% rate, so grouping by code keeps them as two groups, each rounded
    // on its own.
    table.add(5, "Aliquota 50% bis", 50);
    // As taxes: 2.03 at 50% is 1.015, rounded 1.02, and 0.57 at 50% is 0.285, rounded 0.29, so
    // 1.01 + 1.02 + 0.29 gives 2.32 of tax on 12.65.
    const struct {
        const char* name;
        QVector<std::pair<int, double>> lines;       // code, amount
        QVector<std::tuple<double, double>> groups;  // taxable, tax
        double taxable, tax, total;
    } cases[] = {
        // 1.005 of tax is a half: away from zero.
        {"10,05 at 10% with 0,05 at 20%",
         {{1, 10.05}, {2, 0.05}},
         {{10.05, 1.01}, {0.05, 0.01}},
         10.10,
         1.02,
         11.12},
        // Three lines of 0.333 are 0.33 each once written: the group is 0.99, not 1.00.
        {"3 x 0,333", {{3, 0.333}, {3, 0.333}, {3, 0.333}}, {{0.99, 0.22}}, 0.99, 0.22, 1.21},
        {"1.000 at 22%", {{3, 1000}}, {{1000, 220}}, 1000, 220, 1220},
        {"credit: negative halves", {{1, -10.05}}, {{-10.05, -1.01}}, -10.05, -1.01, -11.06},
        // The three halves a double rounds down when taken as it is stored.
        {"1,005 / 1,015 / 0,285 as amounts",
         {{1, 1.005}, {2, 1.015}, {3, 0.285}},
         {{1.01, 0.10}, {1.02, 0.20}, {0.29, 0.06}},
         2.32,
         0.36,
         2.68},
        {"1,005 / 1,015 / 0,285 as taxes",
         {{1, 10.05}, {4, 2.03}, {5, 0.57}},
         {{10.05, 1.01}, {2.03, 1.02}, {0.57, 0.29}},
         12.65,
         2.32,
         14.97},
        {"no lines", {}, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<VatLine> lines;
        for (const auto& [code, amount] : c.lines) lines.push_back({code, euro(amount)});
        // Groups are compared in the order each case lists them.
        const VatBreakdown b(lines, table);
        ASSERT_EQ(b.groups().size(), c.groups.size());
        for (qsizetype i = 0; i < c.groups.size(); ++i) {
            EXPECT_EQ(b.groups()[i].taxable, euro(std::get<0>(c.groups[i])));
            EXPECT_EQ(b.groups()[i].tax, euro(std::get<1>(c.groups[i])));
        }
        EXPECT_EQ(b.taxableTotal(), euro(c.taxable));
        EXPECT_EQ(b.taxTotal(), euro(c.tax));
        EXPECT_EQ(b.total(), euro(c.total));
    }
}

TEST(VatBreakdown, UnknownAndMissingCodesFormGroupsWithoutTax) {
    VatTable table;
    table.add(1, "Aliquota 10%", 10);
    // Four lines: code 1, a null code, unknown code 99, and code 1 given as the string "1".
    const VatBreakdown b(
        {{1, euro(100)}, {QVariant(), euro(5)}, {99, euro(7)}, {QStringLiteral("1"), euro(50)}}, table);
    // The null code's group comes first though its line is second; the string "1" joins integer 1,
    // held as a long long, for 150 taxable and 15 tax; code 99 keeps a group with no description
    // and zero tax; 177 is 150 + 15 + 5 + 7.
    ASSERT_EQ(b.groups().size(), 3);
    EXPECT_FALSE(b.groups()[0].code.isValid());
    EXPECT_EQ(b.groups()[1].code, QVariant(1LL));
    EXPECT_EQ(b.groups()[1].description, "Aliquota 10%");
    EXPECT_EQ(b.groups()[1].taxable, euro(150));
    EXPECT_EQ(b.groups()[1].tax, euro(15));
    EXPECT_EQ(b.groups()[2].description, QString());
    EXPECT_EQ(b.groups()[2].tax, Money());
    EXPECT_EQ(b.total(), euro(177));
}
