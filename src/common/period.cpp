/*
 * Turns the text a user types for a register period into a RegisterPeriod with its first and last
 * day. It tries the month, quarter and year forms in that order, and the first one that matches
 * decides the result.
 */
#include "common/period.h"

#include <QRegularExpression>

namespace common {

std::optional<RegisterPeriod> readRegisterPeriod(const QString& text) {
    // Upper-casing lets "t1/2026" match the quarter form, and trimming drops surrounding blanks
    // before the anchored patterns are tried.
    const QString t = text.trimmed().toUpper();
    static const QRegularExpression month(QStringLiteral("^(\\d{1,2})[/-](\\d{4})$"));
    static const QRegularExpression quarter(QStringLiteral("^T([1-4])[/ -](\\d{4})$"));
    static const QRegularExpression year(QStringLiteral("^(\\d{4})$"));
    if (const auto m = month.match(t); m.hasMatch()) {
        const int mm = m.captured(1).toInt();
        const int yy = m.captured(2).toInt();
        // The pattern accepts any one or two digits, so "00/2026" or "13/2026" match here and must
        // be refused by hand.
        if (mm < 1 || mm > 12) return std::nullopt;
        const QDate from(yy, mm, 1);
        // The last day is the next month's first day minus one. For "02/2024", from is 2024-02-01
        // and to is 2024-02-29.
        return RegisterPeriod{RegisterPeriod::Kind::Month, mm, yy, from, from.addMonths(1).addDays(-1)};
    }
    if (const auto m = quarter.match(t); m.hasMatch()) {
        const int q = m.captured(1).toInt();
        const int yy = m.captured(2).toInt();
        // The first month of quarter q is 3(q-1)+1. For "T3 2026" that is month 7, giving
        // 2026-07-01 through 2026-09-30.
        const QDate from(yy, 3 * (q - 1) + 1, 1);
        return RegisterPeriod{RegisterPeriod::Kind::Quarter, q, yy, from, from.addMonths(3).addDays(-1)};
    }
    if (const auto m = year.match(t); m.hasMatch()) {
        const int yy = m.captured(1).toInt();
        return RegisterPeriod{RegisterPeriod::Kind::Year, 0, yy, QDate(yy, 1, 1), QDate(yy, 12, 31)};
    }
    return std::nullopt;
}

}  // namespace common
