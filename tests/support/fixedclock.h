#pragma once

#include "platform/clock.h"

namespace testing_support {

// A clock that reads what the test sets; installs itself for its lifetime.
class FixedClock final : public platform::Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2005, 6, 15), QTime(10, 30, 0))) : m_now(now) {
        platform::setClock(this);
    }
    ~FixedClock() override { platform::setClock(nullptr); }
    QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = now; }

private:
    QDateTime m_now;
};

}  // namespace testing_support
