#include "reports/valueformat.h"

#include <gtest/gtest.h>

// Printed amounts follow the one rounding rule of the program's amounts: halves away from zero,
// whatever the binary fraction a stored double carries.
TEST(ValueFormat, MoneyPrintsToTheCentByTheProgramsRule) {
    const struct {
        QVariant value;
        const char* printed;
    } cases[] = {
        {1.005, "1,01"},
        {1.015, "1,02"},
        {0.285, "0,29"},
        {-1.005, "-1,01"},
        {-0.001, "0,00"},
        {1234567.5, "1.234.567,50"},
        {999999999.99, "999.999.999,99"},
        {QStringLiteral("12"), "12"},  // text is printed as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::formatValue(c.value, QStringLiteral("money")), QString::fromUtf8(c.printed))
            << c.value.toString().toStdString();
}
