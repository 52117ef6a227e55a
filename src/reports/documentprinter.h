#pragma once

#include "reports/reportdocument.h"

#include <QList>
#include <QPrinterInfo>
#include <QString>
#include <functional>
#include <memory>

namespace reports {

// Puts laid-out pages on paper or into a PDF file. On a machine without any printer, printing
// writes one PDF, whatever the copies asked for, into the folder "stampe" of the program folder
// (or, when that cannot be written, into "Tessaro" in the user's documents folder) and tells the
// user where it is, so that nothing sent to the printer is silently lost. Inside a batch the
// documents printed without a printer are gathered, every copy in order, into one PDF written when
// the batch ends, and the user is told once.
class DocumentPrinter {
public:
    using PrinterList = std::function<QList<QPrinterInfo>()>;

    explicit DocumentPrinter(PrinterList printers = &QPrinterInfo::availablePrinters);

    // ReportError when the file cannot be written.
    static void writePdf(const ReportDocument& document, const QString& path);

    // copies on the default printer; when choosing, the user picks the printer and copies first
    // through the dialogs service (nothing is printed when the choice is cancelled).
    void print(const ReportDocument& document, int copies, const QString& title, bool choose = false) const;

    void beginBatch(const QString& title);
    // Writes the batch's PDF, when something was gathered, and says where; ReportError when the
    // file cannot be written.
    void endBatch();

    // Where PDFs go: "stampe" in the program folder when it can be written, otherwise "Tessaro" in
    // the user's documents folder (inProgramFolder false); created when missing.
    static QString pdfFolder(bool* inProgramFolder = nullptr);

private:
    struct Batch;

    void printToFolder(const ReportDocument& document, const QString& title, int copies) const;

    PrinterList m_printers;
    std::shared_ptr<Batch> m_batch;
};

}  // namespace reports
