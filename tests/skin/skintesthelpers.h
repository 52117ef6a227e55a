#pragma once

#include "support/programfolderfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace skin_testing {

// Lets the event loop run until the condition holds (or a second has passed).
inline bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 1000) QTest::qWait(5);
    return condition();
}

// A program folder holding the program's real skin folder "tspix".
class SkinFolder : public testing_support::ProgramFolderFixture {
public:
    SkinFolder() { m_copied = copyResource(QStringLiteral("tspix")); }
    bool copied() const { return m_copied; }

private:
    bool m_copied = false;
};

}  // namespace skin_testing
