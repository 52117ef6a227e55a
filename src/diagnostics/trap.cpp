#include "diagnostics/trap.h"

#include "diagnostics/deb.h"

#include <QLoggingCategory>

namespace diagnostics {

Q_LOGGING_CATEGORY(lcTrap, "tessaro.trap")

void Trap::handle(const platform::Error& e) {
    Deb& deb = Deb::instance();
    const bool first = !m_tripped;
    m_tripped = true;
    if (first) deb.WriteStandardMsg(e);
    // The day's file is named when the box has been closed, so a box left open across midnight
    // logs into the new day's file.
    try {
        deb.WriteLog(Deb::dayFileName(), m_label, Deb::logFolder());
    } catch (const platform::Error& logFailure) {
        qCWarning(lcTrap) << "cannot write the log line of" << m_label << ":" << logFailure.description();
    }
}

}  // namespace diagnostics
