#pragma once

#include "reports/documentprinter.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"

#include <QPointer>

class QWidget;

namespace reports {

// The program's output: a preview window per report, or the printer with the request's copies
// (a PDF when no printer is installed; one for a whole batch).
class QtOutput final : public Output {
public:
    explicit QtOutput(QWidget* parent = nullptr, DocumentPrinter printer = DocumentPrinter());

    const TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const ReportJob& job) override;
    void beginBatch(const QString& title) override { m_printer.beginBatch(title); }
    void endBatch() override { m_printer.endBatch(); }

private:
    QPointer<QWidget> m_parent;
    DocumentPrinter m_printer;
    FontMetricsMeasurer m_measurer;
};

}  // namespace reports
