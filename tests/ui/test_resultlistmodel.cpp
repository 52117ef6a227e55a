/*
 * Checks ResultListModel, a read-only table whose rows each pair a key string with one value per
 * column. The tests cover its display, its key role and its sorting. Dates show as dd/MM/yyyy.
 * Sorting compares numbers, dates and case-folded names. The sort column is remembered, and rows
 * set later are sorted by it too.
 */
#include "ui/resultlistmodel.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QDate>
#include <QPersistentModelIndex>

namespace {

using ui::ResultListModel;

class ResultList : public ::testing::Test {
protected:
    ResultList() {
        // The model tester is parented to the model, so it lives as long as the fixture and stops
        // the test at the first broken model rule.
        new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal, &model);
    }
    // Collects the display text of one column from top to bottom, so each sort can be checked as a
    // whole list.
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, c).data().toString();
        return out;
    }

    ResultListModel model{{QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Cliente")}};
};

// The key strings mirror the numbers. The third row has a null customer, which sorts ahead of
// every name.
std::vector<ResultListModel::Row> quotes() {
    return {{QStringLiteral("10"), {10, QDate(2006, 1, 2), QStringLiteral("bianchi")}},
            {QStringLiteral("9"), {9, QDate(2005, 12, 31), QStringLiteral("Rossi")}},
            {QStringLiteral("100"), {100, QDate(2006, 1, 1), QString()}}};
}

TEST_F(ResultList, ShowsRowsReadOnlyWithKeysAndDates) {
    model.setRows(quotes());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data"));
    EXPECT_EQ(column(1), (QStringList{"02/01/2006", "31/12/2005", "01/01/2006"}));
    // KeyRole returns the row's key string, separate from the values displayed.
    EXPECT_EQ(model.index(2, 0).data(ResultListModel::KeyRole).toString(), QStringLiteral("100"));
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 0), 5));
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// Numbers sort as numbers, dates as dates, names without regard to case; the sort stays for later rows.
TEST_F(ResultList, SortsByTheValuesAndKeepsTheSort) {
    model.setRows(quotes());
    const QPersistentModelIndex rossi = model.index(1, 2);
    // Numeric order gives 9, 10, 100, where text order would give 10, 100, 9. The persistent index
    // follows Rossi to row 0.
    model.sort(0);
    EXPECT_EQ(column(0), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(rossi.row(), 0);
    // By date the order is 31/12/2005, 01/01/2006, 02/01/2006, which puts the keys in the order 9,
    // 100, 10.
    model.sort(1);
    EXPECT_EQ(column(0), (QStringList{"9", "100", "10"}));
    model.sort(2);
    EXPECT_EQ(column(2), (QStringList{"", "bianchi", "Rossi"}));
    // Setting new rows keeps column 2 as the sort column and sorts the rows at once.
    model.setRows(quotes());
    EXPECT_EQ(model.sortColumn(), 2);
    EXPECT_EQ(column(2), (QStringList{"", "bianchi", "Rossi"}));
}

// Accented names sort beside their letter, as the engine orders them; equal names keep their order.
TEST_F(ResultList, SortsAccentedNamesWithTheirLetter) {
    // The sort is chosen before any rows exist and still applies to the rows set afterwards. alfa
    // and ALFA keep their input order. Àlfa comes after both of them even though it was given
    // first.
    model.sort(2);
    model.setRows({{QStringLiteral("1"), {1, QVariant(), QStringLiteral("Zeta")}},
                   {QStringLiteral("2"), {2, QVariant(), QStringLiteral("Àlfa")}},
                   {QStringLiteral("3"), {3, QVariant(), QStringLiteral("alfa")}},
                   {QStringLiteral("4"), {4, QVariant(), QStringLiteral("Èrre")}},
                   {QStringLiteral("5"), {5, QVariant(), QStringLiteral("ALFA")}}});
    EXPECT_EQ(column(2), (QStringList{"alfa", "ALFA", "Àlfa", "Èrre", "Zeta"}));
}

}  // namespace
