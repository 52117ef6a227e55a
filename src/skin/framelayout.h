#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

namespace skin {

// Sizes of the skin pictures the frame is laid out from.
struct FrameImageSizes {
    QSize captionLeft;
    QSize captionCenter;
    QSize captionRight;
    QSize close;
    QSize restore;
    QSize maximize;
    QSize minimize;
};

// Where every piece of the window frame goes on a host of a given outer size, in the frame's
// own pixels. Kept free of pictures so the arithmetic can be checked on its own.
struct FrameLayout {
    static constexpr int kCaptionHeight = 48;
    static constexpr int kBorderSize = 10;
    // The middle caption piece repeats a block of this width.
    static constexpr int kCaptionPattern = 50;
    // Tile widths of the borders strip: side tiles are square, the bottom tile 9 pixels wide.
    static constexpr int kBorderTile = 10;
    static constexpr int kBottomTile = 9;
    // Window buttons: distance from the top of the right piece and from its right edge.
    static constexpr int kButtonTop = 3;
    static constexpr int kButtonMargin = 5;
    // The caption text: from the left edge of the middle piece and from the top.
    static constexpr int kTextLeft = 8;
    static constexpr int kTextTop = 24;

    static FrameLayout compute(QSize host, const FrameImageSizes& sizes);

    // What the frame covers: the caption bar and the three borders; the rest is the host's.
    QRegion region() const;

    QSize host;
    QRect captionLeft;
    QRect captionMiddle;
    QRect captionRight;
    int middleCopies = 0;  // copies of the 50-pixel pattern after the first
    QRect captionText;
    QRect closeButton;
    QRect restoreButton;
    QRect maximizeButton;
    QRect minimizeButton;
    QRect leftBorder;
    QRect rightBorder;
    QRect bottomBorder;
    int sideTiles = 0;    // tiles down each side border
    int bottomTiles = 0;  // last index of the bottom tiles (0..bottomTiles are drawn)
};

}  // namespace skin
