/*
 * Turns the host's outer size and the sizes of the skin pictures into a rectangle for each frame
 * piece, and the region those pieces cover. compute anchors the caption pieces to the left and
 * right edges, places the window buttons relative to the right piece, and lays the borders below
 * and around the caption. region then joins those rectangles. Nothing is drawn here; a painter
 * reads the rectangles and tile counts.
 */
#include "skin/framelayout.h"

#include "skin/twips.h"

#include <algorithm>

namespace skin {

FrameLayout FrameLayout::compute(QSize host, const FrameImageSizes& sizes) {
    FrameLayout l;
    const int w = host.width();
    const int h = host.height();
    l.host = host;

    l.captionLeft = QRect(QPoint(0, 0), sizes.captionLeft);
    // Anchored to the right edge. On a host narrower than the left and right pieces together, the
    // middle width is clamped to 0 and the two end pieces overlap.
    l.captionRight = QRect(QPoint(w - sizes.captionRight.width(), 0), sizes.captionRight);
    const int middleWidth = std::max(0, w - sizes.captionLeft.width() - sizes.captionRight.width());
    l.captionMiddle = QRect(sizes.captionLeft.width(), 0, middleWidth, sizes.captionCenter.height());
    l.middleCopies = roundedQuotient(middleWidth, kCaptionPattern);
    l.captionText =
        QRect(l.captionMiddle.left() + kTextLeft, kTextTop, middleWidth, kCaptionHeight - kTextTop);

    // Buttons sit inside the right piece; restore and maximise share a place, and minimise stays
    // left of that place even when the screen has no maximise button.
    const int rightWidth = sizes.captionRight.width();
    const int closeLeft = rightWidth - sizes.close.width() - kButtonMargin;
    const int restoreLeft = rightWidth - sizes.restore.width() - sizes.close.width() - kButtonMargin;
    const int maximizeLeft = rightWidth - sizes.maximize.width() - sizes.close.width() - kButtonMargin;
    // Minimise is placed using the maximise width, not the restore width, so it does not move when
    // restore replaces maximise. For example, with a right piece of 100 and buttons of 20, close
    // is at 75, maximise and restore at 55, and minimise at 35, all 3 pixels below the piece's
    // top.
    const int minimizeLeft =
        rightWidth - sizes.minimize.width() - sizes.maximize.width() - sizes.close.width() - kButtonMargin;
    const QPoint right = l.captionRight.topLeft() + QPoint(0, kButtonTop);
    l.closeButton = QRect(right + QPoint(closeLeft, 0), sizes.close);
    l.restoreButton = QRect(right + QPoint(restoreLeft, 0), sizes.restore);
    l.maximizeButton = QRect(right + QPoint(maximizeLeft, 0), sizes.maximize);
    l.minimizeButton = QRect(right + QPoint(minimizeLeft, 0), sizes.minimize);

    // The left border starts below the caption height, but the right border starts below the right
    // piece's picture, which may be of a different height. Both heights are clamped so a short
    // host gives empty rectangles, not negative ones.
    l.leftBorder = QRect(0, kCaptionHeight, kBorderSize, std::max(0, h - kCaptionHeight));
    const int rightTop = sizes.captionRight.height();
    l.rightBorder = QRect(w - kBorderSize, rightTop, kBorderSize, std::max(0, h - rightTop));
    l.sideTiles = roundedQuotient(h - kCaptionHeight, kBorderTile);
    l.bottomBorder = QRect(0, h - kBorderSize, w, kBorderSize);
    l.bottomTiles = roundedQuotient(w, kBottomTile);
    return l;
}

QRegion FrameLayout::region() const {
    // The full-width caption strip is included even where the caption pictures are shorter than
    // 48, so no gap opens in the caption bar.
    QRegion r(QRect(0, 0, host.width(), kCaptionHeight));
    for (const QRect& piece :
         {captionLeft, captionMiddle, captionRight, leftBorder, rightBorder, bottomBorder})
        r += piece;
    return r;
}

}  // namespace skin
