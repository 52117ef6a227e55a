#include "reports/qtoutput.h"

#include "reports/previewwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace reports {

QtOutput::QtOutput(QWidget* parent, DocumentPrinter printer)
    : m_parent(parent), m_printer(std::move(printer)) {}

void QtOutput::deliver(const ReportJob& job) {
    if (job.destination == Destination::Printer) {
        m_printer.print(job.document, job.copies, job.windowTitle);
        return;
    }
    auto* window = new PreviewWindow(job.document, m_printer, m_parent);
    window->setWindowTitle(job.windowTitle);
    const QScreen* screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), window->size());
    // Window state 2 is the maximised window every request asks for. Without a window manager a
    // maximise request goes unanswered, so the window covers the available area first.
    if (job.windowState == 2) {
        window->setGeometry(available);
        window->showMaximized();
    } else {
        window->move(job.windowLeft, job.windowTop);
        window->show();
    }
    // The window, its frame included, stays inside the available area, so that its toolbar and
    // "Chiudi" are in reach; the frame is known once the window is shown.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QRect room =
        available.marginsRemoved(QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                          frame.right() - inner.right(), frame.bottom() - inner.bottom()));
    if (!room.contains(inner)) {
        QRect fitted(inner.topLeft(), inner.size().boundedTo(room.size()));
        fitted.moveRight(std::min(fitted.right(), room.right()));
        fitted.moveBottom(std::min(fitted.bottom(), room.bottom()));
        fitted.moveLeft(std::max(fitted.left(), room.left()));
        fitted.moveTop(std::max(fitted.top(), room.top()));
        window->setGeometry(fitted);
    }
}

}  // namespace reports
