/*
 * A top-level window that shows one page of a ReportDocument at a time as a rendered picture, with
 * toolbar buttons and keys to move between pages, zoom, print and save as PDF or CSV. Pages are
 * laid out on demand through the document. When the page count is not known at opening, a
 * zero-interval timer counts records in chunks between events, and the label shows "…" until it is
 * done. m_shown keeps the page on screen, so zoom changes and resizes redraw it without laying it
 * out again. Database errors while reading pages stop the counting and are shown in a dialog,
 * leaving the window on what it shows.
 */
#include "reports/previewwindow.h"

#include "common/csvfile.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/pagepainter.h"
#include "reports/reporterror.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

namespace {

// Negative values mark the fitting zooms; the percentages are all positive, so dotsPerInch and
// eventFilter tell them apart by sign.
constexpr double kFitWidth = -1;
constexpr double kFitPage = -2;
// Records counted at a time while the window waits for the user.
constexpr size_t kRecordsCountedAtATime = 20000;

}  // namespace

PreviewWindow::PreviewWindow(ReportDocument document, DocumentPrinter printer, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)), m_printer(std::move(printer)) {
    setObjectName(QStringLiteral("ReportPreview"));
    // The window frees itself when closed, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 1000);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("previewToolbar"));
    const auto action = [&](const QString& name, const QString& text, auto slot) {
        QAction* a = toolbar->addAction(text, this, slot);
        a->setObjectName(name);
        return a;
    };
    action(QStringLiteral("firstPage"), QStringLiteral("|< Prima"), [this] { showPage(0); });
    action(QStringLiteral("previousPage"), QStringLiteral("< Precedente"),
           [this] { showPage(m_page > 0 ? m_page - 1 : 0); });
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    toolbar->addWidget(m_pageLabel);
    // Next may ask past the last page; turnTo brings the request back within the count.
    action(QStringLiteral("nextPage"), QStringLiteral("Successiva >"), [this] { showPage(m_page + 1); });
    action(QStringLiteral("lastPage"), QStringLiteral("Ultima >|"), [this] {
        // The last page needs every page counted.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::optional<size_t> count;
        try {
            count = pageCount();
        } catch (const data::DbError& e) {
            QApplication::restoreOverrideCursor();
            tellFailure(e.description());
            return;
        }
        QApplication::restoreOverrideCursor();
        // With every page counted, the chunked counting has nothing left to do.
        m_counting->stop();
        // An empty report still shows page 0 rather than wrapping round.
        showPage(*count > 0 ? *count - 1 : 0);
    });
    toolbar->addSeparator();
    m_zoom = new QComboBox(toolbar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->addItem(QStringLiteral("Adatta alla larghezza"), kFitWidth);
    m_zoom->addItem(QStringLiteral("Pagina intera"), kFitPage);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    toolbar->addWidget(m_zoom);
    toolbar->addSeparator();
    action(QStringLiteral("print"), QStringLiteral("Stampa..."), [this] { print(); });
    action(QStringLiteral("savePdf"), QStringLiteral("Salva PDF..."), [this] { saveAsPdf(); });
    if (m_document.table)
        action(QStringLiteral("saveCsv"), QStringLiteral("Salva CSV..."), [this] { saveAsCsv(); });
    toolbar->addSeparator();
    action(QStringLiteral("close"), QStringLiteral("Chiudi"), [this] { close(); });

    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_pageView);
    // The viewport's resizes are watched so the fitting zooms can follow its size.
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll);
    m_counting = new QTimer(this);
    // A zero interval fires as soon as the event loop is idle, so counting runs in slices between
    // the user's events.
    m_counting->setInterval(0);
    connect(m_counting, &QTimer::timeout, this, [this] { countSomePages(); });
    showPage(0);
    // Counting starts only when the document cannot yet tell its page count, after the first page
    // is already on screen.
    if (!m_document.knownPageCount()) m_counting->start();
}

void PreviewWindow::showPage(size_t page) {
    try {
        turnTo(page);
    } catch (const data::DbError& e) {
        tellFailure(e.description());
    }
}

// The archive is read as pages are laid out: one it can no longer read is told, and the window
// stays on what it shows.
void PreviewWindow::tellFailure(const QString& text) {
    m_counting->stop();
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Critical);
}

void PreviewWindow::turnTo(size_t page) {
    const std::optional<size_t> known = m_document.knownPageCount();
    // With 5 known pages, a request for page 9 gives target 4; with 0 known pages, 0; with the
    // count unknown, the request is taken as is.
    size_t target = known ? (*known == 0 ? 0 : std::min(page, *known - 1)) : page;
    // A page not yet counted is counted up to; past the last, the last is shown.
    m_shown = m_document.page(target);
    if (!known) {
        // Laying out the target may have finished the count; when the request was past the end,
        // such as page 9 of a report now found to have 3 pages, the last page (2) is laid out
        // instead.
        if (const std::optional<size_t> now = m_document.knownPageCount(); now && target >= *now) {
            target = *now == 0 ? 0 : *now - 1;
            m_shown = m_document.page(target);
        }
    }
    m_page = target;
    showPageLabel();
    render();
    // Each turn starts at the top of the new page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::showPageLabel() {
    const std::optional<size_t> known = m_document.knownPageCount();
    m_pageLabel->setText(QStringLiteral("Pagina %1 di %2")
                             .arg(m_page + 1)
                             .arg(known ? QString::number(*known) : QStringLiteral("…")));
}

void PreviewWindow::countSomePages() {
    try {
        // While countPages returns false the timer keeps firing, and each call counts another
        // chunk of records.
        if (!m_document.countPages(kRecordsCountedAtATime)) return;
        m_counting->stop();
        // The page on screen showed "di …": it is laid out again with the count.
        m_shown = m_document.page(m_page);
    } catch (const data::DbError& e) {
        tellFailure(e.description());
        return;
    }
    showPageLabel();
    render();
}

double PreviewWindow::dotsPerInch() const {
    const double zoom = m_zoom->currentData().toDouble();
    // At 150% on a 96 dpi screen the page is drawn at 144 dpi.
    if (zoom > 0) return zoom * logicalDpiX();
    // 24 pixels are kept free in each direction around the page.
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    const double byWidth = room.width() / (m_document.pageSize.width() / 25.4);
    const double byHeight = room.height() / (m_document.pageSize.height() / 25.4);
    // A 700-pixel-wide room for a 210 mm page gives 700 / 8.27 ≈ 84.7 dpi; the 10 dpi floor covers
    // a viewport so small that the room is zero or negative.
    return std::max(10.0, zoom == kFitPage ? std::min(byWidth, byHeight) : byWidth);
}

void PreviewWindow::render() {
    const QImage image = PagePainter::image(m_shown, m_document.pageSize, dotsPerInch());
    m_pageView->setPixmap(QPixmap::fromImage(image));
    m_pageView->resize(image.size());
}

// The fitting zooms follow the room the page has, which is known only once the window is laid out.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the fitting zooms depend on the viewport, so fixed percentages are not redrawn on
    // resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoom->currentData().toDouble() < 0)
        render();
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            showPage(m_page + 1);
            break;
        case Qt::Key_PageUp:
            showPage(m_page > 0 ? m_page - 1 : 0);
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::print() {
    try {
        // A report error from the printer is shown while counting goes on; a database error goes
        // through tellFailure, which also stops the counting.
        m_printer.print(m_document, 1, windowTitle(), true);
    } catch (const ReportError& e) {
        platform::dialogs().message(e.description(), platform::appState().TitoloApplicazione,
                                    platform::Icon::Critical);
    } catch (const data::DbError& e) {
        tellFailure(e.description());
    }
}

// The window's title as a file name: "Lista fatture dal 01/01/2005" must not point into folders.
QString PreviewWindow::suggestedFile(const QString& extension) const {
    QString name = windowTitle().simplified();
    static const QRegularExpression notInNames(QStringLiteral("[/\\\\:*?\"<>|]"));
    name.replace(notInNames, QStringLiteral("-"));
    // A title that is empty after simplifying falls back to a fixed name.
    if (name.isEmpty()) name = QStringLiteral("stampa");
    return platform::programPath(name + extension);
}

void PreviewWindow::saveAsPdf() {
    const std::optional<QString> chosen =
        platform::dialogs().saveFile(QStringLiteral("Salva come PDF"), suggestedFile(QStringLiteral(".pdf")),
                                     QStringLiteral("Documenti PDF (*.pdf)"));
    if (!chosen) return;
    QString path = *chosen;
    // The extension is added only when missing, compared without case, so "Report.PDF" stays as
    // typed.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    try {
        DocumentPrinter::writePdf(m_document, path);
    } catch (const ReportError& e) {
        platform::dialogs().message(e.description(), platform::appState().TitoloApplicazione,
                                    platform::Icon::Critical);
    } catch (const data::DbError& e) {
        tellFailure(e.description());
    }
}

// The report's records for a spreadsheet: semicolons, decimal commas, as Italian spreadsheets open it.
void PreviewWindow::saveAsCsv() {
    const std::optional<QString> chosen =
        platform::dialogs().saveFile(QStringLiteral("Salva come CSV"), suggestedFile(QStringLiteral(".csv")),
                                     QStringLiteral("File CSV (*.csv)"));
    if (!chosen) return;
    QString path = *chosen;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
    QList<QStringList> rows;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Building every row at once may read the whole archive; the wait cursor covers it and is
        // restored on both the normal and the failing path.
        rows = m_document.table();
        QApplication::restoreOverrideCursor();
    } catch (const data::DbError& e) {
        QApplication::restoreOverrideCursor();
        tellFailure(e.description());
        return;
    }
    common::saveCsv(path, rows);
}

}  // namespace reports
