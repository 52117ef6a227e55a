#include "documents/vatbreakdown.h"

#include "documentsfixture.h"

using namespace documents;

TEST(RoundCents, HalvesGoAwayFromZeroAsTyped) {
    const struct {
        double value, cents;
    } cases[] = {{1.005, 1.01}, {-1.005, -1.01}, {0.045, 0.05},
                 {2.675, 2.68}, {0.999, 1.0},    {1.004999, 1.0},
                 {10.0, 10.0},  {-0.004, 0.0},   {123456789.125, 123456789.13}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundCents(c.value), c.cents) << c.value;
}

TEST(VatBreakdown, GroupsByCodeWithOneRoundingPerGroup) {
    VatTable table;
    table.add(1, "Aliquota 10%", 10);
    table.add(2, "Aliquota 20%", 20);
    table.add(3, "Aliquota 22%", 22);
    const struct {
        const char* name;
        QVector<VatLine> lines;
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
        {"no lines", {}, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VatBreakdown b(c.lines, table);
        ASSERT_EQ(b.groups().size(), c.groups.size());
        for (qsizetype i = 0; i < c.groups.size(); ++i) {
            EXPECT_DOUBLE_EQ(b.groups()[i].taxable, std::get<0>(c.groups[i]));
            EXPECT_DOUBLE_EQ(b.groups()[i].tax, std::get<1>(c.groups[i]));
        }
        EXPECT_DOUBLE_EQ(b.taxableTotal(), c.taxable);
        EXPECT_DOUBLE_EQ(b.taxTotal(), c.tax);
        EXPECT_DOUBLE_EQ(b.total(), c.total);
    }
}

TEST(VatBreakdown, UnknownAndMissingCodesFormGroupsWithoutTax) {
    VatTable table;
    table.add(1, "Aliquota 10%", 10);
    const VatBreakdown b({{1, 100}, {QVariant(), 5}, {99, 7}, {QStringLiteral("1"), 50}}, table);
    ASSERT_EQ(b.groups().size(), 3);
    EXPECT_FALSE(b.groups()[0].code.isValid());
    EXPECT_EQ(b.groups()[1].code, QVariant(1LL));
    EXPECT_EQ(b.groups()[1].description, "Aliquota 10%");
    EXPECT_DOUBLE_EQ(b.groups()[1].taxable, 150);
    EXPECT_DOUBLE_EQ(b.groups()[1].tax, 15);
    EXPECT_EQ(b.groups()[2].description, QString());
    EXPECT_DOUBLE_EQ(b.groups()[2].tax, 0);
    EXPECT_DOUBLE_EQ(b.total(), 177);
}
