/*
 * Supplies the eight frame pictures, either read from a skin folder or painted as a plain
 * substitute in two darker shades of the screen's background colour. load fills the members
 * through a table that pairs each member's address with its file name. It stops at the first
 * picture it cannot read, so a caller gets either a complete set or nullopt and can then fall back
 * to plain. sizes hands the caption and button picture sizes to the frame layout.
 */
#include "skin/skinimages.h"

#include "skin/skinlog.h"

#include <QDir>
#include <QPainter>

namespace skin {

namespace {

QPixmap filled(int w, int h, const QColor& colour) {
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

enum class Glyph { Close, Restore, Maximize, Minimize };

QPixmap plainButton(Glyph glyph, const QColor& bar, const QColor& edge, const QColor& ink) {
    QPixmap p = filled(20, 18, bar);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(edge);
    g.setBrush(bar.lighter(112));
    g.drawRoundedRect(QRectF(0.5, 0.5, 19, 17), 3, 3);
    g.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::SquareCap));
    g.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::Close:
            g.drawLine(QPointF(6.5, 5.5), QPointF(13.5, 12.5));
            g.drawLine(QPointF(13.5, 5.5), QPointF(6.5, 12.5));
            break;
        case Glyph::Maximize:
            g.drawRect(QRectF(6, 5, 8, 8));
            break;
        case Glyph::Restore:
            g.drawRect(QRectF(5, 7, 7, 6));
            // The back window of the Restore glyph shows only its top and right edges, so it reads
            // as lying behind the small rectangle drawn first.
            g.drawPolyline(QPolygonF(
                {QPointF(8, 7), QPointF(8, 4.5), QPointF(15, 4.5), QPointF(15, 10.5), QPointF(12, 10.5)}));
            break;
        case Glyph::Minimize:
            g.drawLine(QPointF(6, 12.5), QPointF(14, 12.5));
            break;
    }
    return p;
}

}  // namespace

std::optional<SkinImages> SkinImages::load(const QString& folder) {
    const QDir dir(folder);
    SkinImages s;
    const std::pair<QPixmap*, const char*> files[] = {
        {&s.captionLeft, kCaptionLeft},   {&s.captionCenter, kCaptionCenter},
        {&s.captionRight, kCaptionRight}, {&s.close, kClose},
        {&s.restore, kRestore},           {&s.maximize, kMaximize},
        {&s.minimize, kMinimize},         {&s.borders, kBorders}};
    // Nothing is returned on a failure, so the partly filled s is dropped.
    for (const auto& [pixmap, name] : files) {
        const QString path = dir.filePath(QLatin1String(name));
        if (!pixmap->load(path)) {
            qCWarning(lcSkin) << "skin picture not readable, using the plain frame:" << path;
            return std::nullopt;
        }
    }
    return s;
}

SkinImages SkinImages::plain(const QColor& back, const QColor& text) {
    // darker divides the colour's value by factor/100. For a grey of value 206, bar is about 175
    // and edge about 129.
    const QColor bar = back.darker(118);
    const QColor edge = back.darker(160);
    SkinImages s;
    s.isPlain = true;
    const int h = FrameLayout::kCaptionHeight;

    s.captionLeft = filled(10, h, bar);
    s.captionCenter = filled(FrameLayout::kCaptionPattern, h, bar);
    s.captionRight = filled(96, h, bar);
    for (QPixmap* piece : {&s.captionLeft, &s.captionCenter, &s.captionRight}) {
        QPainter g(piece);
        g.setPen(edge);
        // Each caption piece gets a one-pixel edge line along its bottom row, h - 1.
        g.drawLine(0, h - 1, piece->width() - 1, h - 1);
    }
    // The temporary painter ends with the statement, so the outer left and right edges are
    // finished before the buttons are painted.
    QPainter(&s.captionLeft).fillRect(0, 0, 1, h, edge);
    QPainter(&s.captionRight).fillRect(s.captionRight.width() - 1, 0, 1, h, edge);

    s.close = plainButton(Glyph::Close, bar, edge, text);
    s.restore = plainButton(Glyph::Restore, bar, edge, text);
    s.maximize = plainButton(Glyph::Maximize, bar, edge, text);
    s.minimize = plainButton(Glyph::Minimize, bar, edge, text);

    // Tiles at x 0 (left), 10 (bottom-left), 20 (bottom), 30 (right), 40 (bottom-right).
    s.borders = filled(50, 10, bar);
    QPainter g(&s.borders);
    // The outer edges go at x 0, 10, 39 and 49, and bottom rows run across the bottom-left, bottom
    // and bottom-right tiles. The right tile (30 to 39) therefore gets its edge at its own right
    // column.
    g.fillRect(0, 0, 1, 10, edge);
    g.fillRect(10, 0, 1, 10, edge);
    g.fillRect(10, 9, 20, 1, edge);
    g.fillRect(40, 9, 10, 1, edge);
    g.fillRect(39, 0, 1, 10, edge);
    g.fillRect(49, 0, 1, 10, edge);
    return s;
}

FrameImageSizes SkinImages::sizes() const {
    // borders is not reported. The order must follow the members of FrameImageSizes.
    return {captionLeft.size(), captionCenter.size(), captionRight.size(), close.size(),
            restore.size(),     maximize.size(),      minimize.size()};
}

}  // namespace skin
