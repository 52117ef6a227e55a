/*
 * Paints the brand pictures in code with QPainter: the rounded icon tile at two sizes, the splash
 * and the pale main-window background. drawMark draws the nine-tile mark and is shared by the
 * tile, the splash, the background and the caption art elsewhere. iconOfSize goes through
 * drawIconTile, which calls drawMark inside the tile. splashPicture works in three passes: it
 * paints the art, paints a hard-edged mask of its rounded outline, then composes an RGB32 image
 * with the see-through key colour outside and a dark rim on the outline. Dice feeds the splash
 * mosaic a fixed pseudo-random sequence.
 */
#include "brandart.h"

#include "palette.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

namespace {

// Sizes are set in pixels rather than points, so the text comes out the same size in the image
// whatever the screen's resolution.
QFont sans(int pixels, QFont::Weight weight) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// The rounded blue tile of the program icon and the about box.
void drawIconTile(QPainter& p, const QRectF& r) {
    // Corner radius is 20% of the width. For the 256 icon the tile is 248 wide, giving a radius of
    // 49.6.
    const qreal radius = r.width() * 0.2;
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x4A, 0x9A, 0xE4));
    g.setColorAt(0.55, tint::accent);
    g.setColorAt(1, QColor(0x0F, 0x42, 0x78));
    // Pen width is width/96 but never below 1: about 2.58 for the 256 icon, and 1 for the 72 one
    // (69.75/96 rounds up to the minimum).
    p.setPen(QPen(QColor(0x0C, 0x3A, 0x6A), qMax<qreal>(1, r.width() / 96)));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    // A soft sheen on the upper half.
    QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    // The sheen is inset 3% of the width on the left, top and right, and covers half the tile's
    // height, fading from white at alpha 70 to nothing at the centre line.
    const qreal inset = r.width() * 0.03;
    p.drawRoundedRect(QRectF(r.left() + inset, r.top() + inset, r.width() - 2 * inset, r.height() * 0.5),
                      radius * 0.8, radius * 0.8);
    // The mark gets the middle 60% of the tile: a 248 tile leaves a 148.8 square box.
    const qreal m = r.width() * 0.2;
    drawMark(p, r.adjusted(m, m, -m, -m), true);
}

QImage iconOfSize(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A margin of size/64 on every side (4 px at 256) keeps the antialiased outline and its pen
    // inside the image.
    const qreal edge = size / 64.0;
    drawIconTile(p, QRectF(edge, edge, size - 2 * edge, size - 2 * edge));
    return img;
}

// A small deterministic sequence, so the mosaic comes out the same on every run.
class Dice {
public:
    // The state steps as a linear congruential sequence modulo 2^32, relying on quint32
    // wrap-around.
    explicit Dice(quint32 seed) : m_state(seed) {}
    qreal next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 bits give 0..16777215, and dividing by 2^24 gives a value in [0, 1).
        return (m_state >> 8) / qreal(1 << 24);
    }

private:
    quint32 m_state;
};

}  // namespace

// The box is cut into a 3×3 grid of cells a third of its width wide. The width is used for rows
// too, so a square box is expected. Each tile is shrunk by a gap of 14% of a cell and centred in
// its cell. For a 78 box: cell 26, gap 3.64, tile 22.36, corner radius 5.2. Row 0 and column 1
// make the five stroke tiles. The painter is left with no pen and the last tile's brush.
void drawMark(QPainter& p, const QRectF& box, bool onDark) {
    const qreal cell = box.width() / 3;
    const qreal gap = cell * 0.14;
    const qreal radius = cell * 0.2;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const bool stroke = row == 0 || col == 1;  // the tiles that draw the "T"
            const QRectF tile(box.left() + col * cell + gap / 2, box.top() + row * cell + gap / 2, cell - gap,
                              cell - gap);
            QColor colour;
            // On dark ground the stroke tiles are white and the rest translucent white; on light
            // ground they are accent blue and the rest pale blue.
            if (onDark)
                colour = stroke ? QColor(Qt::white) : QColor(255, 255, 255, 70);
            else
                colour = stroke ? tint::accent : QColor(0x9C, 0xC3, 0xEA);
            p.setBrush(colour);
            p.drawRoundedRect(tile, radius, radius);
        }
}

QImage programIcon() {
    return iconOfSize(256);
}

QImage aboutPicture() {
    return iconOfSize(72);
}

QImage splashPicture() {
    constexpr int w = 480, h = 300;
    const QRectF shape(0, 0, w, h);
    QPainterPath outline;
    outline.addRoundedRect(shape, 26, 26);

    QImage art(w, h, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x0D, 0x3B, 0x6C));
    g.setColorAt(0.55, tint::accent);
    g.setColorAt(1, QColor(0x3F, 0x93, 0xDC));
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(art.rect(), g);
        // Faint tesserae that fade towards the words.
        Dice dice(20240611u);
        const qreal cell = 26;
        // 12 rows (11×26 = 286 < 300) and 19 columns (18×26 = 468 < 480); the last row and column
        // are partly cut off by the image edge.
        for (int row = 0; row * cell < h; ++row)
            for (int col = 0; col * cell < w; ++col) {
                const qreal x = col * cell, y = row * cell;
                // fade is 0 up to x 180 and rises linearly to 1 at the right edge. For column 15,
                // x = 390 gives 0.7, so alpha falls between 7 and 30.
                const qreal fade = qBound<qreal>(0, (x - 180) / (w - 180), 1);
                const int alpha = int(fade * (10 + 34 * dice.next()));
                // Tiles this faint are skipped. Every tile left of x 180 has fade 0; column 8 (x
                // 208, fade 0.093) gives alpha 0 to 4, so only some of its tiles are drawn.
                if (alpha <= 2) continue;
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, alpha));
                p.drawRoundedRect(QRectF(x + 3, y + 3, cell - 6, cell - 6), 4, 4);
            }
        drawMark(p, QRectF(44, 62, 78, 78), true);
        p.setPen(Qt::white);
        p.setFont(sans(58, QFont::Bold));
        p.drawText(QPointF(140, 124), QStringLiteral("Tessaro"));
        p.setPen(QColor(0xD8, 0xE8, 0xF8));
        p.setFont(sans(17, QFont::Normal));
        p.drawText(QPointF(143, 156), QStringLiteral("Fatturazione per la piccola impresa"));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        // A y of 206.5 puts the 1-pixel line on pixel centres, so antialiasing does not smear it
        // over two rows.
        p.drawLine(QPointF(44, 206.5), QPointF(w - 44, 206.5));
        p.setFont(sans(13, QFont::Normal));
        p.setPen(QColor(0xE6, 0xF0, 0xFA));
        p.drawText(QRectF(44, 222, 200, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("versione 1.0.1"));
        // Both captions sit in 200-pixel boxes on the same row: one aligned to the left margin,
        // the other to the right margin at w - 44.
        p.drawText(QRectF(w - 244, 222, 200, 24), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("www.tessaro.it"));
        p.setFont(sans(12, QFont::Normal));
        p.setPen(QColor(255, 255, 255, 150));
        p.drawText(QRectF(44, 252, w - 88, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Premere un tasto per continuare"));
    }

    // The window is cut out along a hard edge: everything outside is the see-through colour, and
    // the pixels along the edge get a dark rim so the steps of the cut do not show.
    QImage inside(w, h, QImage::Format_ARGB32_Premultiplied);
    // The mask is painted without antialiasing, so every pixel is either fully inside the outline
    // or fully transparent.
    inside.fill(Qt::transparent);
    {
        QPainter p(&inside);
        p.fillPath(outline, Qt::black);
    }
    // Points beyond the image count as outside, so inside pixels on the image border also become
    // rim pixels. For example, (0, 150) on the straight left side is a rim pixel because (-1, 150)
    // is out.
    const auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && qAlpha(inside.pixel(x, y)) > 0;
    };
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!in(x, y)) {
                out.setPixel(x, y, tint::key.rgb());
                continue;
            }
            // A pixel is rim when any of its four neighbours is outside the outline; diagonal
            // neighbours are not looked at.
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            out.setPixel(x, y, edge ? qRgb(0x0A, 0x2E, 0x55) : art.pixel(x, y));
        }
    return out;
}

QImage backgroundPicture() {
    constexpr int w = 1920, h = 1080;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xEE, 0xF2, 0xF6));
    g.setColorAt(1, QColor(0xD3, 0xDC, 0xE6));
    p.fillRect(img.rect(), g);
    // The mark and the name, barely there, towards the lower right; kept clear of the edges so
    // that a window of another shape that crops the picture still shows them whole.
    p.setOpacity(0.07);
    // The mark box spans x 1040 to 1200 and y 780 to 940; the name's box starts at x 1225, just
    // right of it.
    drawMark(p, QRectF(1040, h - 300, 160, 160), false);
    p.setOpacity(0.09);
    p.setPen(tint::ink);
    p.setFont(sans(76, QFont::Bold));
    p.drawText(QRectF(1225, h - 300, 420, 160), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaro"));
    return img;
}
