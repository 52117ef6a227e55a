#pragma once

#include "reports/documentprinter.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"

#include <QPointer>

class QWidget;

namespace reports {

// The program's output: a preview window per report, or the printer with the request's copies
// (a PDF in "stampe" when no printer is installed).
class QtOutput final : public Output {
public:
    explicit QtOutput(QWidget* parent = nullptr, DocumentPrinter printer = DocumentPrinter());

    const TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const ReportJob& job) override;

private:
    QPointer<QWidget> m_parent;
    DocumentPrinter m_printer;
    FontMetricsMeasurer m_measurer;
};

}  // namespace reports
