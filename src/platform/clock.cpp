/*
 * Keeps the clock in force behind clock(), the system's by default. setClock swaps it, and nullptr
 * puts the system clock back.
 */
#include "platform/clock.h"

namespace platform {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

SystemClock g_system;
Clock* g_clock = &g_system;

}  // namespace

Clock& clock() {
    return *g_clock;
}

void setClock(Clock* clock) {
    g_clock = clock ? clock : &g_system;
}

}  // namespace platform
