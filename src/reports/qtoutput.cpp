#include "reports/qtoutput.h"

#include "reports/previewwindow.h"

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
    // Window state 2 is the maximised window every request asks for.
    if (job.windowState == 2) {
        window->showMaximized();
    } else {
        window->move(job.windowLeft, job.windowTop);
        window->show();
    }
}

}  // namespace reports
