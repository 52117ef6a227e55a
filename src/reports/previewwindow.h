#pragma once

#include "reports/documentprinter.h"
#include "reports/reportdocument.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;

namespace reports {

// The preview window of a report: one page at a time, moves between pages, zoom, printing and
// saving as PDF. It owns a copy of the pages and closes by itself.
class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    PreviewWindow(ReportDocument document, DocumentPrinter printer, QWidget* parent = nullptr);

    size_t currentPage() const { return m_page; }
    size_t pageCount() const { return m_document.pageCount(); }
    void showPage(size_t page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void print();
    void saveAsPdf();
    double dotsPerInch() const;

    ReportDocument m_document;
    DocumentPrinter m_printer;
    size_t m_page = 0;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_pageView = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_zoom = nullptr;
};

}  // namespace reports
