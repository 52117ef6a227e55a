#pragma once

#include "reports/documentprinter.h"
#include "reports/reportdocument.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;

namespace reports {

// The preview window of a report: one page at a time, moves between pages, zoom, printing and
// saving as PDF. It owns the document and closes by itself. The page shown is laid out once and
// kept: a resize or a zoom only paints it again. A long report shows its first page at once and
// counts its pages meanwhile, a slice at a time, showing "di …" until the count is known.
class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    PreviewWindow(ReportDocument document, DocumentPrinter printer, QWidget* parent = nullptr);

    size_t currentPage() const { return m_page; }
    size_t pageCount() const { return m_document.pageCount(); }
    // The laid-out page on screen.
    const ReportPage& shownPage() const { return m_shown; }
    void showPage(size_t page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void turnTo(size_t page);
    void tellFailure(const QString& text);
    void showPageLabel();
    void countSomePages();
    void print();
    void saveAsPdf();
    void saveAsCsv();
    QString suggestedFile(const QString& extension) const;
    double dotsPerInch() const;

    ReportDocument m_document;
    DocumentPrinter m_printer;
    size_t m_page = 0;
    ReportPage m_shown;
    QTimer* m_counting = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_pageView = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_zoom = nullptr;
};

}  // namespace reports
