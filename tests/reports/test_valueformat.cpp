#include "reports/valueformat.h"

#include <gtest/gtest.h>

// Amounts print to the cent by the one rule of amounts (halves away from zero, as typed); unit
// prices keep the decimals they were typed with.
TEST(ValueFormat, AmountsToTheCentAndPricesWithTheirDecimals) {
    const struct {
        QVariant value;
        const char* format;
        const char* printed;
    } cases[] = {
        {1.005, "money", "1,01"},   {1.015, "money", "1,02"},      {0.285, "money", "0,29"},
        {-1.005, "money", "-1,01"}, {-0.004, "money", "0,00"},     {1234567.5, "money", "1.234.567,50"},
        {0.333, "price", "0,333"},  {10.0, "price", "10,00"},      {12.375, "price", "12,375"},
        {-0.05, "price", "-0,05"},  {1000.0, "price", "1.000,00"}, {0.1234567, "price", "0,123457"},
        {1.005, "price", "1,005"},  {QVariant(), "price", ""},     {0.0, "price", "0,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::formatValue(c.value, QLatin1String(c.format)), QString::fromUtf8(c.printed))
            << c.format << " " << c.value.toString().toStdString();
}
