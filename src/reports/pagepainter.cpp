/*
 * Turns laid-out pages, whose geometry is in millimetres, into QPainter calls. paint draws each
 * box, line and text item of one page at a scale taken from the device's logical DPI. paintAll
 * walks a document's pages once onto a paged device, starting a new sheet between them. image
 * renders one page onto a white RGB32 picture sized from the paper at the requested resolution.
 */
#include "reports/pagepainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace reports {

namespace {

QColor colour(Rgb rgb) {
    return QColor(QRgb(rgb));
}

Qt::Alignment alignment(HAlign align) {
    switch (align) {
        case HAlign::Left:
            return Qt::AlignLeft;
        case HAlign::Center:
            return Qt::AlignHCenter;
        case HAlign::Right:
            return Qt::AlignRight;
    }
    // Reached only for an HAlign value outside the three cases.
    return Qt::AlignLeft;
}

}  // namespace

QFont PagePainter::font(const FontStyle& style) {
    QFont font(style.family);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Without hinting, glyph widths are not snapped to the device's pixel grid, so text measures
    // alike at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the text of a PDF must read back (and search) as typed, "fi" included.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void PagePainter::paint(QPainter& painter, const ReportPage& page) {
    // At 300 dpi this is 300 / 25.4 ≈ 11.81 units per mm, so a 210 mm wide page spans about 2480
    // units.
    const double scale = painter.device()->logicalDpiX() / 25.4;  // device units per mm
    const auto rect = [scale](const QRectF& mm) {
        return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem& item : page.items) {
        if (const auto* box = std::get_if<BoxItem>(&item)) {
            // A border of zero or less draws no outline; otherwise its width in mm is scaled like
            // the geometry.
            painter.setPen(box->border > 0 ? QPen(colour(box->borderColor), box->border * scale)
                                           : QPen(Qt::NoPen));
            painter.setBrush(box->fill ? QBrush(colour(*box->fill)) : QBrush(Qt::NoBrush));
            painter.drawRect(rect(box->rect));
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            painter.setPen(QPen(colour(line->color), line->width * scale, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(line->from * scale, line->to * scale);
        } else if (const auto* text = std::get_if<TextItem>(&item)) {
            painter.setFont(font(text->font));
            painter.setPen(colour(text->color));
            const QRectF r = rect(text->rect);
            const int flags =
                int(alignment(text->align)) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
            if (text->rotation == 0) {
                painter.drawText(r, flags, text->text);
            } else {
                painter.save();
                // Rotation turns about the rect's centre: the origin moves there, the painter
                // turns, and the rect is shifted so its centre sits on the new origin;
                // save/restore keeps the transform from reaching later items.
                painter.translate(r.center());
                painter.rotate(text->rotation);
                painter.drawText(r.translated(-r.center()), flags, text->text);
                painter.restore();
            }
        }
    }
}

bool PagePainter::paintAll(QPagedPaintDevice& device, const ReportDocument& document) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // One page at a time: a long report's pages are laid out, in one walk, as they are drawn.
    bool first = true;
    document.forEachPage([&](ReportPage&& page) {
        // begin already opened the first sheet, so newPage goes only before the second page
        // onwards.
        if (!first) device.newPage();
        first = false;
        paint(painter, page);
    });
    return painter.end();
}

QImage PagePainter::image(const ReportDocument& document, size_t page, double dotsPerInch) {
    // A page past the last is blank; the pages need not all be counted to tell.
    return image(document.page(page), document.pageSize, dotsPerInch);
}

QImage PagePainter::image(const ReportPage& page, QSizeF pageSize, double dotsPerInch) {
    // A 210 × 297 mm page at 96 dpi gives 793.7 → 794 by 1122.5 → 1123 pixels.
    const QSize size(qRound(pageSize.width() / 25.4 * dotsPerInch),
                     qRound(pageSize.height() / 25.4 * dotsPerInch));
    QImage image(size, QImage::Format_RGB32);
    // 0.0254 metres per inch: 96 dpi becomes 3779.5 → 3780 dots per metre.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An empty page, such as one past the last, stays plain white and no painter is opened.
    if (!page.items.empty()) {
        QPainter painter(&image);
        paint(painter, page);
    }
    return image;
}

}  // namespace reports
