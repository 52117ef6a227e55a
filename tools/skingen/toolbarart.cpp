/*
 * Draws the toolbar pictures and the list-row picture with QPainter, so no bitmap files are
 * needed. toolbarPicture looks up a per-name drawing function through drawer and paints it
 * antialiased onto a transparent 32×32 glyph. It then builds the final image in layers: a rounded
 * plate for Hover or Down, a faint black copy of the glyph one pixel down-right, and the glyph
 * itself, all shifted one pixel when Down. The shape helpers (page, textLines, triangle,
 * arrowDown, sparkle) share the 0..32 coordinate space and the kOutline colour. Many coordinates
 * end in .5 so that 1-pixel lines fall on pixel centres and stay sharp.
 */
#include "toolbarart.h"

#include "palette.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

constexpr int kSize = 32;
const QColor kOutline(0x4A, 0x5D, 0x75);

// x is 0 at both ends, so the gradient varies only along y, from a at top to b at bottom, whatever
// the width of the shape it fills.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A sheet of paper with its top-right corner folded over.
void page(QPainter& p, const QRectF& r) {
    // The fold cuts 6 units off the top-right corner: the outline runs diagonally from (right-6,
    // top) to (right, top+6). The corner triangle is drawn afterwards with the same pen, so it
    // sits on top of the sheet.
    const qreal fold = 6;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(vertical(r.top(), r.bottom(), Qt::white, QColor(0xE4, 0xEB, 0xF3)));
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xC9, 0xD5, 0xE2));
    p.drawPath(corner);
}

// Rules are 3 units apart from top; for example top 9.5 and count 4 give lines at y 9.5, 12.5,
// 15.5 and 18.5.
void textLines(QPainter& p, qreal left, qreal right, qreal top, int count) {
    p.setPen(QPen(QColor(0xA4, 0xB4, 0xC6), 1));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + 3 * i), QPointF(right, top + 3 * i));
}

// A rounded triangle pointing left (dir = -1) or right (dir = 1), tip at x.
void triangle(QPainter& p, qreal tip, int dir) {
    // The base sits 11 units behind the tip. For tip 4.5 and dir -1, the base is at 15.5, so the
    // triangle spans x 4.5..15.5 and y 7..25, with its point at y 16.
    const qreal base = tip - dir * 11;
    QPainterPath t;
    t.moveTo(tip, 16);
    t.lineTo(base, 7);
    t.lineTo(base, 25);
    t.closeSubpath();
    p.setPen(QPen(QColor(0x0F, 0x45, 0x7D), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(0, 7, 0, 25);
    g.setColorAt(0, QColor(0x7F, 0xB6, 0xEC));
    g.setColorAt(0.5, QColor(0x2D, 0x7F, 0xCF));
    g.setColorAt(1, QColor(0x17, 0x5F, 0xA8));
    p.setBrush(g);
    p.drawPath(t);
}

// The arrow is 13 units tall: a 5-wide shaft for the first 6 units, then a 13-wide head narrowing
// to the point at y+13. The fill runs from fill.lighter(140) at the top to fill at the point.
void arrowDown(QPainter& p, QPointF top, const QColor& fill, const QColor& edge) {
    QPainterPath a;
    const qreal x = top.x(), y = top.y();
    a.moveTo(x - 2.5, y);
    a.lineTo(x + 2.5, y);
    a.lineTo(x + 2.5, y + 6);
    a.lineTo(x + 6.5, y + 6);
    a.lineTo(x, y + 13);
    a.lineTo(x - 6.5, y + 6);
    a.lineTo(x - 2.5, y + 6);
    a.closeSubpath();
    p.setPen(QPen(edge, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(y, y + 13, fill.lighter(140), fill));
    p.drawPath(a);
}

// Each quadratic curve uses the centre c as its control point, so the four sides bow inward into a
// star with points r away from c.
void sparkle(QPainter& p, QPointF c, qreal r) {
    QPainterPath s;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c, QPointF(c.x() + r, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() + r));
    s.quadTo(c, QPointF(c.x() - r, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() - r));
    p.setPen(QPen(QColor(0xB7, 0x7D, 0x0A), 0.8));
    p.setBrush(QColor(0xFF, 0xCB, 0x2E));
    p.drawPath(s);
}

void drawNuovo(QPainter& p) {
    page(p, QRectF(8.5, 4.5, 17, 23));
    // The star is drawn after the page, so it overlaps the page's left edge instead of being
    // hidden by it.
    sparkle(p, QPointF(8.5, 8.5), 5);
}

// Paint order gives depth: the folder back, then a page sticking out, then the front flap covering
// the page's lower part (flap from y 14.5, page to 20.5), and the lens last.
void drawCerca(QPainter& p) {
    const QColor edge(0x93, 0x66, 0x12);
    QPainterPath back;
    back.moveTo(3.5, 8.5);
    back.lineTo(11.5, 8.5);
    back.lineTo(13.5, 10.5);
    back.lineTo(25.5, 10.5);
    back.lineTo(25.5, 25.5);
    back.lineTo(3.5, 25.5);
    back.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.setBrush(vertical(8, 26, QColor(0xE9, 0xB0, 0x3A), QColor(0xC9, 0x8A, 0x1C)));
    p.drawPath(back);
    page(p, QRectF(7.5, 6.5, 14, 14));
    QPainterPath front;
    front.moveTo(3.5, 25.5);
    front.lineTo(7.5, 14.5);
    front.lineTo(29.5, 14.5);
    front.lineTo(25.5, 25.5);
    front.closeSubpath();
    p.setBrush(vertical(14, 26, QColor(0xFF, 0xDB, 0x78), QColor(0xF0, 0xB5, 0x35)));
    p.drawPath(front);
    // A small lens: this folder is where documents are looked up.
    p.setPen(QPen(QColor(0x2B, 0x3A, 0x4C), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the lens ring covers the handle's inner end.
    p.drawLine(QPointF(24.5, 24.5), QPointF(29, 29));
    p.setPen(QPen(QColor(0x2B, 0x3A, 0x4C), 1.6));
    // The gradient centre (20.5, 19.5) sits up and left of the ring centre (21.5, 21), which puts
    // the bright spot toward the top-left.
    QRadialGradient lens(QPointF(20.5, 19.5), 5);
    lens.setColorAt(0, QColor(255, 255, 255, 240));
    lens.setColorAt(1, QColor(0xBF, 0xDD, 0xF8, 230));
    p.setBrush(lens);
    p.drawEllipse(QPointF(21.5, 21), 4.6, 4.6);
}

// Layers: a body with a clipped top-right corner, a grey shutter with a dark slot at the top, then
// a white label with three rules at the bottom.
void drawSalva(QPainter& p) {
    QPainterPath body;
    body.moveTo(5.5, 4.5);
    body.lineTo(23.5, 4.5);
    body.lineTo(27.5, 8.5);
    body.lineTo(27.5, 27.5);
    body.lineTo(5.5, 27.5);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x0E, 0x3D, 0x6B), 1));
    p.setBrush(vertical(4, 28, QColor(0x4A, 0x90, 0xD9), QColor(0x17, 0x58, 0x98)));
    p.drawPath(body);
    p.setBrush(vertical(4, 13, QColor(0xF2, 0xF4, 0xF7), QColor(0xB9, 0xC2, 0xCD)));
    p.setPen(QPen(QColor(0x55, 0x63, 0x73), 1));
    p.drawRect(QRectF(10.5, 4.5, 11, 8));
    // fillRect ignores the current pen and brush, so the slot is a plain solid block inside the
    // shutter.
    p.fillRect(QRectF(17, 6, 2.5, 5), QColor(0x3A, 0x46, 0x55));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x8A, 0xA0, 0xB8), 1));
    p.drawRoundedRect(QRectF(8.5, 16.5, 16, 11), 1, 1);
    textLines(p, 10.5, 22.5, 19.5, 3);
}

void drawElimina(QPainter& p) {
    page(p, QRectF(5.5, 3.5, 17, 23));
    textLines(p, 8.5, 18.5, 9.5, 4);
    // Each stroke of the cross is drawn twice on the same line: 6 wide in white, then 3.4 wide in
    // red. This leaves about 1.3 units of white on each side, which separates the cross from the
    // page.
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 17), QPointF(27, 27));
    p.drawLine(QPointF(27, 17), QPointF(17, 27));
    p.setPen(QPen(QColor(0xD0, 0x2B, 0x22), 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 17), QPointF(27, 27));
    p.drawLine(QPointF(27, 17), QPointF(17, 27));
}

// The input sheet is drawn first so the body covers its lower part. The output sheet is drawn
// last, over the body's slot line.
void drawStampa(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 3.5, 13, 10));
    p.setBrush(vertical(12, 24, QColor(0xE9, 0xEC, 0xF0), QColor(0x9A, 0xA4, 0xB0)));
    p.setPen(QPen(QColor(0x46, 0x52, 0x60), 1));
    p.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2.5, 2.5);
    p.fillRect(QRectF(6, 20.5, 20, 1.5), QColor(0x46, 0x52, 0x60));
    p.setBrush(QColor(0x3C, 0xC1, 0x5A));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(24.5, 15.5), 1.4, 1.4);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(vertical(21, 29, Qt::white, QColor(0xEE, 0xF2, 0xF6)));
    p.drawRect(QRectF(8.5, 21.5, 15, 7));
    textLines(p, 10.5, 21.5, 24, 2);
}

// Same page and rules as drawElimina, plus a green down arrow at x 22.5 reaching from y 15.5 to
// 28.5.
void drawRiporta(QPainter& p) {
    page(p, QRectF(5.5, 3.5, 17, 23));
    textLines(p, 8.5, 18.5, 9.5, 4);
    arrowDown(p, QPointF(22.5, 15.5), QColor(0x23, 0x8E, 0x3A), QColor(0x11, 0x55, 0x20));
}

// The table is a function-local static, built once on the first call; the reference returned
// points into it. Its keys are the same ten names that toolbarPictureNames lists.
const std::function<void(QPainter&)>& drawer(const QString& name) {
    static const QHash<QString, std::function<void(QPainter&)>> drawers{
        {QStringLiteral("nuovo"), drawNuovo},
        {QStringLiteral("cerca"), drawCerca},
        {QStringLiteral("salva"), drawSalva},
        {QStringLiteral("elimina"), drawElimina},
        {QStringLiteral("stampa"), drawStampa},
        {QStringLiteral("primo"),
         [](QPainter& p) {
             // The second tip, 15.5, lands on the first triangle's base, so the two meet point to
             // base; ultimo mirrors this with bases at 5.5 and 16.5.
             triangle(p, 4.5, -1);
             triangle(p, 15.5, -1);
         }},
        {QStringLiteral("precedente"), [](QPainter& p) { triangle(p, 10, -1); }},
        {QStringLiteral("successivo"), [](QPainter& p) { triangle(p, 22, 1); }},
        {QStringLiteral("ultimo"),
         [](QPainter& p) {
             triangle(p, 16.5, 1);
             triangle(p, 27.5, 1);
         }},
        {QStringLiteral("riporta"), drawRiporta},
    };
    return *drawers.find(name);
}

}  // namespace

// The same ten names as the drawer table, in the order callers receive them.
QStringList toolbarPictureNames() {
    return {QStringLiteral("nuovo"),      QStringLiteral("cerca"),      QStringLiteral("salva"),
            QStringLiteral("elimina"),    QStringLiteral("stampa"),     QStringLiteral("primo"),
            QStringLiteral("precedente"), QStringLiteral("successivo"), QStringLiteral("ultimo"),
            QStringLiteral("riporta")};
}

QImage toolbarPicture(const QString& name, ToolLook look) {
    // The glyph is drawn once on its own so it can be placed twice: as the shadow source and as
    // the picture.
    QImage glyph(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        // The inner scope ends this painter before glyph is copied and drawn from below.
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        drawer(name)(p);
    }
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The plate is inset half a pixel so its 1-pixel border lies on pixel centres around the full
    // 32×32. Normal draws no plate.
    const QRectF plate(0.5, 0.5, kSize - 1, kSize - 1);
    if (look == ToolLook::Hover) {
        p.setPen(QPen(QColor(0x1B, 0x6E, 0xBB, 210), 1));
        p.setBrush(vertical(0, kSize, QColor(255, 255, 255, 235), QColor(0xD3, 0xE6, 0xFA, 235)));
        p.drawRoundedRect(plate, 5, 5);
    } else if (look == ToolLook::Down) {
        p.setPen(QPen(QColor(0x15, 0x58, 0x9A), 1));
        p.setBrush(vertical(0, kSize, QColor(0xA9, 0xC7, 0xE8), QColor(0xC9, 0xDD, 0xF2)));
        p.drawRoundedRect(plate, 5, 5);
    }
    // When Down, the glyph and its shadow move one pixel right and down, so the pressed button
    // looks pushed in.
    const QPoint shift = look == ToolLook::Down ? QPoint(1, 1) : QPoint(0, 0);
    // A faint shadow lifts the picture off the panel.
    QImage shadow = glyph;
    {
        QPainter s(&shadow);
        // SourceIn keeps the glyph's alpha and replaces its colour. Covered pixels become black at
        // 45/255 times their coverage, and transparent pixels stay transparent.
        s.setCompositionMode(QPainter::CompositionMode_SourceIn);
        s.fillRect(shadow.rect(), QColor(0, 0, 0, 45));
    }
    // The shadow goes one pixel further down-right and is painted first, so the glyph covers all
    // of it except a thin lower-right fringe.
    p.drawImage(shift + QPoint(1, 1), shadow);
    p.drawImage(shift, glyph);
    return img;
}

// Drawn directly at 16×16: a rounded card, a person as a head circle over a shoulder chord, and
// two rules to the right.
QImage listRowPicture() {
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(vertical(1, 15, Qt::white, QColor(0xE4, 0xEB, 0xF3)));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1B, 0x6E, 0xBB));
    p.drawEllipse(QRectF(3, 4.5, 4, 4));
    // Qt angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the ellipse; as
    // a chord, it makes rounded shoulders.
    p.drawChord(QRectF(2, 8.5, 6, 7), 0, 180 * 16);
    p.setPen(QPen(QColor(0xA4, 0xB4, 0xC6), 1));
    // Adding 0.5 centres the 1-pixel lines on pixel rows 6 and 9.
    for (int y : {6, 9}) p.drawLine(QPointF(9.5, y + 0.5), QPointF(13.5, y + 0.5));
    return img;
}
