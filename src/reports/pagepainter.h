#pragma once

#include "reports/reportdocument.h"

#include <QFont>
#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace reports {

// Draws laid-out pages with QPainter, on any device: millimetres become device units through the
// device's resolution, and fonts keep their size in points.
class PagePainter {
public:
    static QFont font(const FontStyle& style);
    static void paint(QPainter& painter, const ReportPage& page);
    // Every page on a paged device (PDF writer or printer), one sheet each; false when the device
    // cannot be drawn on.
    static bool paintAll(QPagedPaintDevice& device, const ReportDocument& document);
    // One page as a picture at the given resolution, for the preview window.
    static QImage image(const ReportDocument& document, size_t page, double dotsPerInch);
    // A page laid out already, on paper of the size.
    static QImage image(const ReportPage& page, QSizeF pageSize, double dotsPerInch);
};

}  // namespace reports
