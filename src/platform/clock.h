#pragma once

#include <QDate>
#include <QDateTime>

namespace platform {

// The program's idea of today and now; tests install a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

Clock& clock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock* clock);

}  // namespace platform
