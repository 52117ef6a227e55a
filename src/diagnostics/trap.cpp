#include "diagnostics/trap.h"

#include "data/dberror.h"
#include "diagnostics/deb.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>

namespace diagnostics {

Q_LOGGING_CATEGORY(lcTrap, "tessaro.trap")

namespace {

// A failure of the archive as a whole (a full disk, a read-only file, a file gone) is told once
// per attempt: the lines of one save or the rows of one import meet it one after the other, and
// one box says it. The user's next key or click starts a new attempt.
class ArchiveFailureTold : public QObject {
public:
    explicit ArchiveFailureTold(QObject* application) : QObject(application) {
        application->installEventFilter(this);
    }
    QString told;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) told.clear();
        return false;
    }
};

ArchiveFailureTold* archiveFailureTold() {
    static QPointer<ArchiveFailureTold> told;
    if (!told && QCoreApplication::instance()) told = new ArchiveFailureTold(QCoreApplication::instance());
    return told;
}

void tell(const platform::Error& e) {
    const auto* failure = dynamic_cast<const data::DbError*>(&e);
    ArchiveFailureTold* told = failure && failure->concernsTheArchive() ? archiveFailureTold() : nullptr;
    if (told && told->told == e.description()) return;
    Deb::instance().WriteStandardMsg(e);
    // Remembered once the box is closed: the click that closed it starts no new attempt.
    if (told) told->told = e.description();
}

}  // namespace

void Trap::handle(const platform::Error& e) {
    Deb& deb = Deb::instance();
    const bool first = !m_tripped;
    m_tripped = true;
    if (first) tell(e);
    // The day's file is named when the box has been closed, so a box left open across midnight
    // logs into the new day's file. The line and the record say which error it was.
    try {
        deb.WriteLog(Deb::dayFileName(), logNumber(e.number()) + "><" + e.description() + "><" + m_label,
                     Deb::logFolder());
    } catch (const platform::Error& logFailure) {
        qCWarning(lcTrap) << "cannot write the log line of" << m_label << ":" << logFailure.description();
    }
    try {
        deb.RecordFailure(e, m_label);
    } catch (const platform::Error& logFailure) {
        qCWarning(lcTrap) << "cannot record" << m_label << "in the log database:" << logFailure.description();
    }
}

}  // namespace diagnostics
