/*
 * Checks planBatch, which turns a batch print request into a count of copies and a list of invoice
 * serials or else a refusal message, together with the helpers that read a serial and build an
 * invoice number.
 */
#include "lists/batchprint.h"
#include "support/fixedclock.h"

#include <gtest/gtest.h>

using namespace lists;

namespace {

const QString kTooManyCopies = QStringLiteral("Il numero massimo di copie è 100");
const QString kNoCopies =
    QStringLiteral("E' necessario specificare un numero valido di copie prima di procedere alla stampa.");
const QString kTooLong = QStringLiteral("L'intervallo massimo per la stampa è di 100 fatture");

// An interval request with one copy unless told otherwise; copies stay text, as the user typed
// them.
BatchRequest interval(const QString& start, const QString& end, const QString& copies = QStringLiteral("1")) {
    BatchRequest request;
    request.mode = BatchMode::Interval;
    request.copies = copies;
    request.intervalStart = start;
    request.intervalEnd = end;
    return request;
}

// Copies must be 1 to 100; more gives one message, while zero, empty or negative give another, and
// "2x" is read by its leading digits as 2.
TEST(BatchPrint, CopiesFromOneToAHundred) {
    const struct {
        const char* copies;
        QString refusal;
        int accepted;
    } cases[] = {
        {"1", {}, 1},        {"100", {}, 100},   {"101", kTooManyCopies, 0},
        {"0", kNoCopies, 0}, {"", kNoCopies, 0}, {"-3", kNoCopies, 0},
        {"2x", {}, 2},
    };
    for (const auto& c : cases) {
        const BatchPlan plan = planBatch(interval("1", "1", QLatin1String(c.copies)));
        EXPECT_EQ(plan.refusal, c.refusal) << c.copies;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(plan.copies, c.accepted) << c.copies;
        }
    }
}

// The span counts both ends: 1 to 101 is 101 serials and allowed, 1 to 102 is refused, and a start
// above the end gives an empty plan with no refusal.
TEST(BatchPrint, IntervalsUpToAHundredAndOneInvoices) {
    const BatchPlan full = planBatch(interval("1", "101"));
    EXPECT_TRUE(full.refusal.isEmpty());
    ASSERT_EQ(full.serials.size(), 101);
    EXPECT_EQ(full.serials.first(), QStringLiteral("1"));
    EXPECT_EQ(full.serials.last(), QStringLiteral("101"));
    EXPECT_EQ(planBatch(interval("1", "102")).refusal, kTooLong);
    // Backwards: nothing printed and nothing said.
    const BatchPlan backwards = planBatch(interval("9", "3"));
    EXPECT_TRUE(backwards.refusal.isEmpty());
    EXPECT_TRUE(backwards.serials.isEmpty());
}

// Empty, blank and zero fields ("0", "00") are skipped, while duplicates and unreadable serials
// such as "12a" are kept in order; serialNumber trims spaces.
TEST(BatchPrint, ChosenSerialsSkipEmptyAndZeroFieldsAndKeepTheirOrder) {
    BatchRequest request;
    request.mode = BatchMode::Multiple;
    request.copies = QStringLiteral("1");
    request.multiple = {"7", "", "0", "3", " ", "7", "00", "12a", "", "5"};
    EXPECT_EQ(planBatch(request).serials, QStringList({"7", "3", "7", "12a", "5"}));
    EXPECT_FALSE(serialNumber(QStringLiteral("12a")));
    EXPECT_EQ(serialNumber(QStringLiteral(" 12 ")), 12);
    EXPECT_FALSE(serialNumber(QString()));
}

// With the clock in 2007, serial 12 becomes the two-digit year, a dash and the serial padded to
// five digits.
TEST(BatchPrint, ASerialPrintsTheInvoiceOfTheCurrentYear) {
    testing_support::FixedClock clock(QDateTime(QDate(2007, 1, 10), QTime(9, 0)));
    EXPECT_EQ(invoiceNumberOf(12), QStringLiteral("07-00012"));
}

}  // namespace
