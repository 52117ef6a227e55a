#include "data/values.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>

using data::ColumnType;
using data::values::readable;

// What a date column gives back for the text the archive holds: a date, a date and time, or the
// text itself when it is no ISO date (a value written by another program stays readable).
TEST(Values, DateColumnsReadIsoTextAsDatesAndLeaveAnythingElseAsText) {
    struct Case {
        const char* stored;
        QVariant expected;
    };
    const Case cases[] = {
        {"2024-02-29", QDate(2024, 2, 29)},
        {"1900-01-01", QDate(1900, 1, 1)},
        {"2024-12-31 23:59:59", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))},
        {"2024-01-05 00:00:00", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {"2023-02-29", QStringLiteral("2023-02-29")},
        {"2024-13-01", QStringLiteral("2024-13-01")},
        {"2024-00-10", QStringLiteral("2024-00-10")},
        {"2024/01/05", QStringLiteral("2024/01/05")},
        {"2024-1-050", QStringLiteral("2024-1-050")},
        {"2024-01-0a", QStringLiteral("2024-01-0a")},
        {"2024-01-05 24:00:00", QStringLiteral("2024-01-05 24:00:00")},
        {"2024-01-05T10:00:00", QStringLiteral("2024-01-05T10:00:00")},
        {"2024-01-05 10:61:00", QStringLiteral("2024-01-05 10:61:00")},
        {"05/01/2024", QStringLiteral("05/01/2024")},
        {"", QStringLiteral("")},
    };
    for (const Case& c : cases) {
        const QVariant read = readable(ColumnType::Date, QString::fromLatin1(c.stored));
        EXPECT_EQ(read.typeId(), c.expected.typeId()) << c.stored;
        EXPECT_EQ(read, c.expected) << c.stored;
        // An expression (max() of a date column) reads an ISO date the same way.
        if (c.expected.typeId() != QMetaType::QString) {
            EXPECT_EQ(readable(ColumnType::Expression, QString::fromLatin1(c.stored)), c.expected)
                << c.stored;
        }
    }
}
