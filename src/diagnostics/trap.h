#pragma once

#include "platform/error.h"

#include <QString>
#include <exception>
#include <utility>

namespace diagnostics {

// The failure trap of a handler. Each step runs under it; the first step that fails shows the
// standard error box, appends the routine label to the day's log file and switches the trap off.
// The remaining steps still run. A later failure in the same run no longer shows a box (the user
// has been told already) but is still written to the day's file, and its step is abandoned
// rather than allowed to tear down the program.
//
//     diagnostics::Trap trap{"frmFattura.Aggiornagrid"};
//     trap.step([&] { ... });
class Trap {
public:
    explicit Trap(QString routineLabel) : m_label(std::move(routineLabel)) {}

    // Runs one step; false when it failed.
    template <class F>
    bool step(F&& f) {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const platform::Error& e) {
            handle(e);
        } catch (const std::exception& e) {
            handle(platform::Error(0, QString::fromLocal8Bit(e.what())));
        }
        return false;
    }

    // Reports a failure found by the handler itself, as a failing step would.
    void fail(const platform::Error& e) { handle(e); }

    bool tripped() const { return m_tripped; }
    const QString& label() const { return m_label; }

private:
    void handle(const platform::Error& e);

    QString m_label;
    bool m_tripped = false;
};

}  // namespace diagnostics
