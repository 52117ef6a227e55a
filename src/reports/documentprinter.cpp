/*
 * Puts laid-out report pages on a printer or, when the injected printer list is empty, into a PDF
 * file. print asks that list at every call and sends an empty result to printToFolder.
 * printToFolder either appends the document to the open batch or writes one PDF at once and tells
 * the user where it is. Between beginBatch and endBatch the gathered documents live in the shared
 * Batch; endBatch chains them through ChainedPages into a single document and writes one PDF.
 * pdfFolder decides the folder for both paths.
 */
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
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <utility>

namespace reports {

namespace {

// Paper sizes are named upright; a landscape report is the same sheet turned.
QPageLayout pageLayout(const ReportDocument& document) {
    // The layout is chosen from the shape of the size: 297 x 210 mm is wider than tall, so it
    // becomes an upright 210 x 297 sheet turned to Landscape; a square size stays Portrait.
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    return QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// The pages of several documents one after the other, laid out as each is reached.
class ChainedPages final : public PageSource {
public:
    explicit ChainedPages(std::vector<ReportDocument> parts) : m_parts(std::move(parts)) {
        size_t total = 0;
        // m_starts holds running totals: parts of 2 and 3 pages give {2, 5}, the index just past
        // each part's last page.
        for (const ReportDocument& part : m_parts) m_starts.push_back(total += part.pageCount());
    }
    size_t pageCount() const override { return m_starts.empty() ? 0 : m_starts.back(); }
    ReportPage page(size_t index) const override {
        // upper_bound finds the first running total above the index. Index 2 with {2, 5} lands on
        // 5, so the page is in part 1, whose first page is 2; this gives page 0 of that part.
        // Index 5 or more finds no total and yields an empty page.
        const auto end = std::upper_bound(m_starts.begin(), m_starts.end(), index);
        if (end == m_starts.end()) return {};
        const size_t part = size_t(end - m_starts.begin());
        const size_t first = part == 0 ? 0 : m_starts[part - 1];
        return m_parts[part].page(index - first);
    }

private:
    std::vector<ReportDocument> m_parts;
    std::vector<size_t> m_starts;  // the page after each part
};

QString safeFileName(const QString& title) {
    // Backslash, slash, the characters :*?"<>| and control characters become '-'. simplified then
    // trims and collapses blanks, so a title of only blanks falls back to "Stampa".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = QString(title).replace(unsafe, QStringLiteral("-")).simplified();
    return name.isEmpty() ? QStringLiteral("Stampa") : name;
}

// A new file in the folder, named after the title and the time.
QString newPdfPath(const QString& folder, const QString& title) {
    const QString name = safeFileName(title);
    // The stamp has one-second resolution, so two files with the same title in one second share a
    // name. The loop then adds " (2)", " (3)" and so on until a name is free.
    const QString stamp = platform::clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(name + QLatin1Char(' ') + stamp + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 %2 (%3).pdf").arg(name, stamp).arg(n));
    return path;
}

bool writableFolder(const QString& folder) {
    // mkpath also succeeds when the folder already exists. Only creating a file proves it can be
    // written. The probe is a QTemporaryFile, which is removed when it goes out of scope, so the
    // test leaves nothing behind.
    if (!QDir().mkpath(folder)) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tessaro-XXXXXX")));
    return probe.open();
}

// Where the file went, said in the user's words.
QString folderNote(bool inProgramFolder) {
    return inProgramFolder
               ? QStringLiteral("Il file si trova nella cartella \"stampe\" del programma.")
               : QStringLiteral(
                     "La cartella del programma non può essere scritta: il file si trova nella cartella "
                     "\"Tessaro\" dei documenti dell'utente.");
}

}  // namespace

struct DocumentPrinter::Batch {
    QString title;
    std::vector<ReportDocument> parts;  // every copy, in the order printed
    int prints = 0;
};

QString DocumentPrinter::pdfFolder(bool* inProgramFolder) {
    const QString program = platform::programPath(QStringLiteral("stampe"));
    const bool usable = writableFolder(program);
    // The flag is set before the fallback is tried, so it is already false when the throw below
    // happens.
    if (inProgramFolder) *inProgramFolder = usable;
    if (usable) return program;
    const QString documents = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("Tessaro"));
    // Only when neither folder can be written does printing fail. The error names both folders.
    if (!writableFolder(documents))
        throw ReportError(ReportError::OutputFailed,
                          QStringLiteral("Impossibile scrivere nella cartella %1 né nella cartella %2.")
                              .arg(QDir::toNativeSeparators(program), QDir::toNativeSeparators(documents)));
    return documents;
}

void DocumentPrinter::beginBatch(const QString& title) {
    m_batch = std::make_shared<Batch>();
    m_batch->title = title;
}

void DocumentPrinter::endBatch() {
    // The batch is detached before anything that can throw. If the folder or the file fails, the
    // batch is still over, and later prints do not keep gathering into it.
    const std::shared_ptr<Batch> batch = std::exchange(m_batch, nullptr);
    if (!batch || batch->parts.empty()) return;
    ReportDocument whole;
    whole.title = batch->title;
    // The whole PDF takes its page layout from the first gathered part.
    whole.pageSize = batch->parts.front().pageSize;
    whole.pageSource = std::make_shared<ChainedPages>(std::move(batch->parts));
    bool inProgramFolder = true;
    const QString path = newPdfPath(pdfFolder(&inProgramFolder), batch->title);
    writePdf(whole, path);
    const size_t pages = whole.pageCount();
    // prints counts copies, because printToFolder adds one part per copy. Two documents of one
    // copy each give "le 2 stampe richieste sono state salvate, nell'ordine,".
    const QString prints = batch->prints == 1 ? QStringLiteral("la stampa richiesta è stata salvata")
                                              : QStringLiteral(
                                                    "le %1 stampe richieste sono state salvate, "
                                                    "nell'ordine,")
                                                    .arg(batch->prints);
    // The page count is that of all chained parts. With 2 prints of 2 and 3 pages, the message
    // says "5 pagine".
    const QString text =
        QStringLiteral("Non è installata nessuna stampante: %1 in un solo file PDF (%2):\n%3\n%4")
            .arg(prints, pages == 1 ? QStringLiteral("1 pagina") : QStringLiteral("%1 pagine").arg(pages),
                 QDir::toNativeSeparators(path), folderNote(inProgramFolder));
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Information);
}

// The list function is kept and not its result, so each print sees the printers installed at that
// moment.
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
    // With no printer, nothing here throws for a missing device. The document goes to a PDF file,
    // or into the open batch.
    if (printers.isEmpty()) {
        printToFolder(document, title, copies);
        return;
    }

    // The system's default printer is used when there is one; otherwise the first printer of the
    // list is used.
    QPrinterInfo chosen =
        QPrinterInfo::defaultPrinter().isNull() ? printers.front() : QPrinterInfo::defaultPrinter();
    // Zero or negative copies print once.
    copies = std::max(1, copies);
    if (choose) {
        QStringList names;
        for (const QPrinterInfo& info : printers) names << info.printerName();
        const std::optional<platform::PrintChoice> answer =
            platform::dialogs().choosePrinter(names, {chosen.printerName(), copies});
        if (!answer) return;
        // If the answered name is not in the list, indexOf gives -1. That is raised to 0, so the
        // first printer is used.
        chosen = printers.value(std::max(0, int(names.indexOf(answer->printer))));
        copies = std::max(1, answer->copies);
    }
    QPrinter printer(chosen, QPrinter::HighResolution);
    printer.setDocName(title);
    // Full-page mode together with the zero margins of pageLayout puts coordinate origin at the
    // sheet's corner, as in the PDF path.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    printer.setCopyCount(copies);
    if (!PagePainter::paintAll(printer, document))
        throw ReportError(
            ReportError::OutputFailed,
            QStringLiteral("Impossibile stampare sulla stampante %1.").arg(printer.printerName()));
}

void DocumentPrinter::printToFolder(const ReportDocument& document, const QString& title, int copies) const {
    if (m_batch) {
        // Each copy is pushed as its own part, so the batch PDF repeats the document once per
        // copy. Zero or negative copies still add one.
        for (int copy = 0; copy < std::max(1, copies); ++copy) {
            m_batch->parts.push_back(document);
            ++m_batch->prints;
        }
        return;
    }
    bool inProgramFolder = true;
    // An empty title falls back to the document's own title, for the file name.
    const QString path = newPdfPath(pdfFolder(&inProgramFolder), title.isEmpty() ? document.title : title);
    writePdf(document, path);
    QString text =
        QStringLiteral("Non è installata nessuna stampante: il documento è stato salvato nel file\n%1")
            .arg(QDir::toNativeSeparators(path));
    text += QLatin1Char('\n') + folderNote(inProgramFolder);
    // A standalone PDF holds the document once. When more copies were asked for, the message says
    // so.
    if (copies > 1)
        text += QStringLiteral("\nÈ stato scritto un solo file PDF per le %1 copie richieste.").arg(copies);
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Information);
}

}  // namespace reports
