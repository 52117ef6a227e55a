#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace common {

// A period of a register, as the user types it: "03/2026" (a month), "T1/2026" (a quarter) or
// "2026" (a year).
struct RegisterPeriod {
    enum class Kind { Month, Quarter, Year };
    Kind kind = Kind::Year;
    int number = 0;  // the month (1-12) or the quarter (1-4); 0 for a year
    int year = 0;
    QDate from;  // first day
    QDate to;    // last day
};
// nullopt for anything else, a month 0 or 13 among them.
std::optional<RegisterPeriod> readRegisterPeriod(const QString& text);

}  // namespace common
