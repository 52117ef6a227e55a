#include "reports/documentprinter.h"

#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/pagepainter.h"
#include "reports/reporterror.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

namespace reports {

namespace {

// Paper sizes are named upright; a landscape report is the same sheet turned.
QPageLayout pageLayout(const ReportDocument& document) {
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    return QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

DocumentPrinter::DocumentPrinter(PrinterList printers) : m_printers(std::move(printers)) {}

void DocumentPrinter::writePdf(const ReportDocument& document, const QString& path) {
    QPdfWriter writer(path);
    writer.setTitle(document.title);
    writer.setCreator(platform::appState().TitoloApplicazione);
    writer.setPageLayout(pageLayout(document));
    if (!PagePainter::paintAll(writer, document))
        throw ReportError(ReportError::OutputFailed,
                          QStringLiteral("Impossibile scrivere il file %1.").arg(path));
}

void DocumentPrinter::print(const ReportDocument& document, int copies, const QString& title,
                            bool choose) const {
    const QList<QPrinterInfo> printers = m_printers();
    if (printers.isEmpty()) {
        printToFolder(document, title, copies);
        return;
    }

    QPrinterInfo chosen =
        QPrinterInfo::defaultPrinter().isNull() ? printers.front() : QPrinterInfo::defaultPrinter();
    copies = std::max(1, copies);
    if (choose) {
        QStringList names;
        for (const QPrinterInfo& info : printers) names << info.printerName();
        const std::optional<platform::PrintChoice> answer =
            platform::dialogs().choosePrinter(names, {chosen.printerName(), copies});
        if (!answer) return;
        chosen = printers.value(std::max(0, int(names.indexOf(answer->printer))));
        copies = std::max(1, answer->copies);
    }
    QPrinter printer(chosen, QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    printer.setCopyCount(copies);
    if (!PagePainter::paintAll(printer, document))
        throw ReportError(
            ReportError::OutputFailed,
            QStringLiteral("Impossibile stampare sulla stampante %1.").arg(printer.printerName()));
}

void DocumentPrinter::printToFolder(const ReportDocument& document, const QString& title, int copies) const {
    const QString folder = platform::programPath(QStringLiteral("stampe"));
    QDir().mkpath(folder);
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name =
        QString(title.isEmpty() ? document.title : title).replace(unsafe, QStringLiteral("-")).simplified();
    if (name.isEmpty()) name = QStringLiteral("Stampa");
    const QString stamp = platform::clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(name + QLatin1Char(' ') + stamp + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 %2 (%3).pdf").arg(name, stamp).arg(n));
    writePdf(document, path);
    QString text =
        QStringLiteral("Non è installata nessuna stampante: il documento è stato salvato nel file\n%1")
            .arg(QDir::toNativeSeparators(path));
    if (copies > 1)
        text += QStringLiteral("\nÈ stato scritto un solo file PDF per le %1 copie richieste.").arg(copies);
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Information);
}

}  // namespace reports
