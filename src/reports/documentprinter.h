#pragma once

#include "reports/reportdocument.h"

#include <QList>
#include <QPrinterInfo>
#include <QString>
#include <functional>

namespace reports {

// Puts laid-out pages on paper or into a PDF file. On a machine without any printer, printing
// writes one PDF into the folder "stampe" beside the program, whatever the copies asked for, and
// tells the user where it is, so that nothing sent to the printer is silently lost.
class DocumentPrinter {
public:
    using PrinterList = std::function<QList<QPrinterInfo>()>;

    explicit DocumentPrinter(PrinterList printers = &QPrinterInfo::availablePrinters);

    // ReportError when the file cannot be written.
    static void writePdf(const ReportDocument& document, const QString& path);

    // copies on the default printer; when choosing, the user picks the printer and copies first
    // through the dialogs service (nothing is printed when the choice is cancelled).
    void print(const ReportDocument& document, int copies, const QString& title, bool choose = false) const;

private:
    void printToFolder(const ReportDocument& document, const QString& title, int copies) const;

    PrinterList m_printers;
};

}  // namespace reports
