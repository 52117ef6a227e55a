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
#include <QPrintDialog>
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
                            QWidget* chooseParent) const {
    const QList<QPrinterInfo> printers = m_printers();
    if (printers.isEmpty()) {
        printToFolder(document, title);
        return;
    }

    const QPrinterInfo chosen =
        QPrinterInfo::defaultPrinter().isNull() ? printers.front() : QPrinterInfo::defaultPrinter();
    QPrinter printer(chosen, QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    printer.setCopyCount(std::max(1, copies));
    if (chooseParent) {
        QPrintDialog dialog(&printer, chooseParent);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    if (!PagePainter::paintAll(printer, document))
        throw ReportError(
            ReportError::OutputFailed,
            QStringLiteral("Impossibile stampare sulla stampante %1.").arg(printer.printerName()));
}

void DocumentPrinter::printToFolder(const ReportDocument& document, const QString& title) const {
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
    platform::dialogs().message(
        QStringLiteral("Non è installata nessuna stampante: il documento è stato salvato nel file\n%1")
            .arg(QDir::toNativeSeparators(path)),
        platform::appState().TitoloApplicazione, platform::Icon::Information);
}

}  // namespace reports
