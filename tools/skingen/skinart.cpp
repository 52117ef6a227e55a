/*
 * Paints the window skin. frameDrawing draws one whole 400×200 frame, and frameArt cuts the
 * caption ends, a middle slice and five border squares from it, so the pieces match when put
 * together. Each window button is painted over a copy of the caption's right piece at the spot
 * where it will sit. Pixels the button does not touch are then made fully transparent, ready for
 * the GIF writer. buttonFaces paints the normal, hover and pressed faces side by side on the
 * screen grey, with the key colour around them.
 */
#include "skinart.h"

#include "brandart.h"
#include "palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The caption is 48 rows: blue strip at rows 0–21, light title strip at 22–42, a separator at 43,
// and a shade at 44–47 leading onto the screen grey.
constexpr int kCaption = 48;
constexpr int kBandA = 22;     // the blue strip holding the window buttons
constexpr int kBandBEnd = 43;  // the light strip holding the title ends here
constexpr int kLeftPiece = 40;
constexpr int kRightPiece = 96;
constexpr int kButtonTop = 3;

// Colours of the border, from its outer edge inwards.
const QColor kBevel[10] = {QColor(0x2B, 0x5A, 0x8C), QColor(0xE3, 0xEE, 0xF9), QColor(0xC4, 0xD7, 0xEC),
                           QColor(0xBD, 0xD1, 0xE7), QColor(0xB7, 0xCB, 0xE2), QColor(0xB2, 0xC6, 0xDD),
                           QColor(0xAD, 0xC1, 0xD8), QColor(0x93, 0xA9, 0xC3), QColor(0xE6, 0xEB, 0xF0),
                           QColor(0xD6, 0xD9, 0xDD)};

// The gradient runs straight down from top to bottom; each stop is a fraction of that span and a
// colour.
QLinearGradient vertical(qreal top, qreal bottom, std::initializer_list<std::pair<qreal, QColor>> stops) {
    QLinearGradient g(0, top, 0, bottom);
    for (const auto& [at, c] : stops) g.setColorAt(at, c);
    return g;
}

// A whole window frame, caption bar and borders, from which every piece is cut.
QImage frameDrawing(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(tint::back);
    QPainter p(&img);
    // Ring d, d pixels in from the edge, takes kBevel[d] along the left, right and bottom sides.
    // The sides start at row 43, so the caption covers the border above that.
    for (int d = 0; d < 10; ++d) {
        p.setPen(kBevel[d]);
        p.drawLine(d, kBandBEnd, d, h - 1 - d);
        p.drawLine(w - 1 - d, kBandBEnd, w - 1 - d, h - 1 - d);
        p.drawLine(d, h - 1 - d, w - 1 - d, h - 1 - d);
    }
    // Blue strip with a glossy upper half.
    p.fillRect(QRect(0, 0, w, kBandA), vertical(0, kBandA,
                                                {{0, QColor(0x4F, 0x93, 0xDA)},
                                                 {0.48, QColor(0x35, 0x80, 0xCD)},
                                                 {0.52, QColor(0x24, 0x74, 0xC2)},
                                                 {1, QColor(0x1B, 0x68, 0xB3)}}));
    // A one-row highlight at row 1, just under the outline, brightens the top of the blue strip.
    p.fillRect(QRect(0, 1, w, 1), QColor(0x8C, 0xBD, 0xEE));
    // Light strip for the title in dark blue.
    p.fillRect(QRect(0, kBandA, w, kBandBEnd - kBandA), vertical(kBandA, kBandBEnd,
                                                                 {{0, QColor(0xFA, 0xFC, 0xFF)},
                                                                  {0.5, QColor(0xE9, 0xF1, 0xFA)},
                                                                  {0.55, QColor(0xDD, 0xE9, 0xF6)},
                                                                  {1, QColor(0xCF, 0xDF, 0xEF)}}));
    // Row 22 gets a dark line and row 23 a white one under the blue strip; row 43 closes the light
    // strip.
    p.fillRect(QRect(0, kBandA, w, 1), QColor(0x12, 0x4C, 0x85));
    p.fillRect(QRect(0, kBandA + 1, w, 1), Qt::white);
    p.fillRect(QRect(0, kBandBEnd, w, 1), QColor(0x8E, 0xA7, 0xC3));
    // A soft shade from the caption onto the grey of the screen.
    p.fillRect(QRect(10, kBandBEnd + 1, w - 20, kCaption - kBandBEnd - 1),
               vertical(kBandBEnd + 1, kCaption, {{0, QColor(0xB4, 0xBE, 0xCA)}, {1, tint::back}}));
    for (int d = 0; d < 10; ++d) {
        p.setPen(kBevel[d]);
        p.drawLine(d, kBandBEnd + 1, d, kCaption);
        p.drawLine(w - 1 - d, kBandBEnd + 1, w - 1 - d, kCaption);
    }
    // The darkest bevel colour outlines the top row and both sides of the caption down to row 43.
    p.setPen(kBevel[0]);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, kBandBEnd);
    p.drawLine(w - 1, 0, w - 1, kBandBEnd);
    return img;
}

enum class Glyph { Close, Restore, Maximize, Minimize };

// A glassy window button drawn over the caption exactly where the frame will place it, so its
// soft edges blend into the caption; pixels the button does not touch stay see-through.
QImage windowButton(const QImage& rightPiece, int left, int width, Glyph glyph) {
    constexpr int kHeight = 16;
    QImage shape(width, kHeight, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF body(1.5, 0.5, width - 2, kHeight - 1);
        const bool close = glyph == Glyph::Close;
        p.setPen(close ? QColor(0x6E, 0x1C, 0x14) : QColor(0x10, 0x3D, 0x6B));
        p.setBrush(close ? vertical(0, kHeight,
                                    {{0, QColor(0xF3, 0x9C, 0x90)},
                                     {0.48, QColor(0xE0, 0x5A, 0x4A)},
                                     {0.52, QColor(0xCC, 0x3B, 0x2C)},
                                     {1, QColor(0xB5, 0x2E, 0x22)}})
                         : vertical(0, kHeight,
                                    {{0, QColor(0x8C, 0xC0, 0xF0)},
                                     {0.48, QColor(0x4F, 0x93, 0xDA)},
                                     {0.52, QColor(0x2E, 0x7B, 0xC8)},
                                     {1, QColor(0x25, 0x6E, 0xB8)}}));
        p.drawRoundedRect(body, 3, 3);
        p.setPen(QColor(255, 255, 255, 90));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 2, 2);

        // The glyph centre: x 13 for a 25-wide button, 16 for the 31-wide close button, and y 8.
        const QPointF c(1 + (width - 1) / 2.0, kHeight / 2.0);
        const auto stroke = [&](const QColor& colour, QPointF shift) {
            p.setPen(QPen(colour, 1.7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            const auto at = [&](qreal x, qreal y) { return c + QPointF(x, y) + shift; };
            switch (glyph) {
                case Glyph::Close:
                    p.drawLine(at(-3.5, -3.5), at(3.5, 3.5));
                    p.drawLine(at(3.5, -3.5), at(-3.5, 3.5));
                    break;
                case Glyph::Maximize:
                    p.drawRect(QRectF(at(-4.5, -3.5), at(4.5, 3.5)));
                    p.drawLine(at(-4.5, -2.7), at(4.5, -2.7));
                    break;
                case Glyph::Restore:
                    p.drawRect(QRectF(at(-4.5, -1), at(1.5, 4)));
                    p.drawPolyline(
                        QPolygonF({at(-2, -1), at(-2, -4), at(4.5, -4), at(4.5, 1.5), at(1.5, 1.5)}));
                    break;
                case Glyph::Minimize:
                    p.drawLine(at(-4, 3), at(4, 3));
                    break;
            }
        };
        // A translucent black copy offset down and right is drawn first, so the white glyph on top
        // appears to cast a shadow.
        stroke(QColor(0, 0, 0, 90), QPointF(0.6, 0.8));
        stroke(Qt::white, QPointF(0, 0));
    }
    // The background is cut from the caption exactly where the button goes (y 3 to 18, inside the
    // blue strip), so half-covered edge pixels blend with the real caption colours.
    QImage out = rightPiece.copy(left, kButtonTop, width, kHeight).convertToFormat(QImage::Format_ARGB32);
    {
        QPainter p(&out);
        p.drawImage(0, 0, shape);
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x)
            if (qAlpha(shape.pixel(x, y)) == 0) out.setPixel(x, y, qRgba(0, 0, 0, 0));
    return out;
}

}  // namespace

FrameArt frameArt() {
    constexpr int w = 400, h = 200;
    const QImage drawing = frameDrawing(w, h);
    FrameArt a;
    // The left end is 40 wide and carries a 14-pixel mark at (16, 24), inside the light title
    // strip.
    a.captionLeft = drawing.copy(0, 0, kLeftPiece, kCaption);
    {
        QPainter p(&a.captionLeft);
        p.setRenderHint(QPainter::Antialiasing);
        drawMark(p, QRectF(16, 24, 14, 14), false);
    }
    // The middle piece is a plain 100-wide slice taken from x 100, clear of both ends.
    a.captionCenter = drawing.copy(100, 0, 100, kCaption);
    a.captionRight = drawing.copy(w - kRightPiece, 0, kRightPiece, kCaption);

    constexpr int closeWidth = 31, otherWidth = 25;
    // In the 96-wide right piece: close at x 60–90, leaving 5 pixels to the edge; maximize and
    // restore share x 35–59; minimize at x 10–34.
    a.close = windowButton(a.captionRight, kRightPiece - closeWidth - 5, closeWidth, Glyph::Close);
    const int maxLeft = kRightPiece - otherWidth - closeWidth - 5;
    a.maximize = windowButton(a.captionRight, maxLeft, otherWidth, Glyph::Maximize);
    a.restore = windowButton(a.captionRight, maxLeft, otherWidth, Glyph::Restore);
    a.minimize = windowButton(a.captionRight, maxLeft - otherWidth, otherWidth, Glyph::Minimize);

    // A 50×10 strip of five 10×10 squares, in order: left side at (0, 100), bottom-left corner,
    // bottom edge at (100, 190), right side at (390, 100) and bottom-right corner.
    a.borders = QImage(50, 10, QImage::Format_RGB32);
    QPainter p(&a.borders);
    p.drawImage(0, 0, drawing, 0, 100, 10, 10);
    p.drawImage(10, 0, drawing, 0, h - 10, 10, 10);
    p.drawImage(20, 0, drawing, 100, h - 10, 10, 10);
    p.drawImage(30, 0, drawing, w - 10, 100, 10, 10);
    p.drawImage(40, 0, drawing, w - 10, h - 10, 10, 10);
    return a;
}

QImage buttonFaces() {
    constexpr int kHeight = 24;
    // Each look gives its x offset and width in the strip, four gradient colours from top to
    // bottom, the outline colour, and an inner highlight ring colour.
    const struct {
        int x, w;
        QColor top, upper, lower, bottom, edge;
        QColor shine;
    } looks[] = {
        // normal: light glossy grey-blue
        {0, 71, QColor(0xFF, 0xFF, 0xFF), QColor(0xF0, 0xF4, 0xF9), QColor(0xE0, 0xE8, 0xF1),
         QColor(0xD2, 0xDD, 0xEA), QColor(0x7D, 0x96, 0xB3), QColor(255, 255, 255, 200)},
        // hover: brighter, with the accent blue edge
        {72, 72, QColor(0xFF, 0xFF, 0xFF), QColor(0xEE, 0xF6, 0xFF), QColor(0xD6, 0xE8, 0xFB),
         QColor(0xC1, 0xDB, 0xF6), tint::accent, QColor(255, 255, 255, 230)},
        // pressed: the accent blue, for white text
        {144, 74, QColor(0x17, 0x5D, 0xA0), QColor(0x1D, 0x6C, 0xB8), QColor(0x21, 0x72, 0xC0),
         QColor(0x3A, 0x88, 0xD2), tint::accentDark, QColor(0, 0, 0, 50)},
    };
    // Normal covers columns 0–70, hover 72–143 and pressed 144–217: 218 columns, all 24 rows tall.
    QImage shape(218, kHeight, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& l : looks) {
            const QRectF body(l.x + 0.5, 0.5, l.w - 1, kHeight - 1);
            p.setPen(l.edge);
            p.setBrush(vertical(0, kHeight, {{0, l.top}, {0.49, l.upper}, {0.51, l.lower}, {1, l.bottom}}));
            p.drawRoundedRect(body, 4, 4);
            p.setPen(l.shine);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 3, 3);
        }
    }
    // The faces are composed onto the screen grey, so antialiased corner pixels blend with it.
    // Pixels the shapes did not touch at all then take the key colour.
    QImage out(shape.size(), QImage::Format_RGB32);
    out.fill(tint::back);
    {
        QPainter p(&out);
        p.drawImage(0, 0, shape);
    }
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(shape.pixel(x, y)) == 0) out.setPixel(x, y, tint::key.rgb());
    return out;
}
