#include "reports/previewwindow.h"

#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/pagepainter.h"
#include "reports/reporterror.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

namespace {

constexpr double kFitWidth = -1;
constexpr double kFitPage = -2;

}  // namespace

PreviewWindow::PreviewWindow(ReportDocument document, DocumentPrinter printer, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)), m_printer(std::move(printer)) {
    setObjectName(QStringLiteral("ReportPreview"));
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
    action(QStringLiteral("nextPage"), QStringLiteral("Successiva >"), [this] { showPage(m_page + 1); });
    action(QStringLiteral("lastPage"), QStringLiteral("Ultima >|"), [this] { showPage(pageCount() - 1); });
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
    toolbar->addSeparator();
    action(QStringLiteral("close"), QStringLiteral("Chiudi"), [this] { close(); });

    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_pageView);
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scroll);
    showPage(0);
}

void PreviewWindow::showPage(size_t page) {
    m_page = pageCount() == 0 ? 0 : std::min(page, pageCount() - 1);
    m_pageLabel->setText(QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount()));
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

double PreviewWindow::dotsPerInch() const {
    const double zoom = m_zoom->currentData().toDouble();
    if (zoom > 0) return zoom * logicalDpiX();
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    const double byWidth = room.width() / (m_document.pageSize.width() / 25.4);
    const double byHeight = room.height() / (m_document.pageSize.height() / 25.4);
    return std::max(10.0, zoom == kFitPage ? std::min(byWidth, byHeight) : byWidth);
}

void PreviewWindow::render() {
    const QImage image = PagePainter::image(m_document, m_page, dotsPerInch());
    m_pageView->setPixmap(QPixmap::fromImage(image));
    m_pageView->resize(image.size());
}

// The fitting zooms follow the room the page has, which is known only once the window is laid out.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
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
        m_printer.print(m_document, 1, windowTitle(), true);
    } catch (const ReportError& e) {
        platform::dialogs().message(e.description(), platform::appState().TitoloApplicazione,
                                    platform::Icon::Critical);
    }
}

void PreviewWindow::saveAsPdf() {
    const std::optional<QString> chosen = platform::dialogs().saveFile(
        QStringLiteral("Salva come PDF"), platform::programPath(windowTitle() + QStringLiteral(".pdf")),
        QStringLiteral("Documenti PDF (*.pdf)"));
    if (!chosen) return;
    QString path = *chosen;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    try {
        DocumentPrinter::writePdf(m_document, path);
    } catch (const ReportError& e) {
        platform::dialogs().message(e.description(), platform::appState().TitoloApplicazione,
                                    platform::Icon::Critical);
    }
}

}  // namespace reports
