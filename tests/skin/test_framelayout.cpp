/*
 * Checks FrameLayout::compute, which turns a host size and the seven skin piece sizes into caption
 * pieces, window buttons, borders, tile counts and the frame's region. It also checks the twips
 * and rounded-division helpers that the sizes rely on.
 */
#include "skin/framelayout.h"
#include "skin/twips.h"

#include <gtest/gtest.h>

namespace {

using skin::FrameImageSizes;
using skin::FrameLayout;

// Pieces in order: left, middle and right caption, all 48 high with a middle 100 wide; then close
// at closeW×16 and three more buttons at otherW×16.
FrameImageSizes sizes(int left, int right, int closeW = 31, int otherW = 25) {
    return {QSize(left, 48),   QSize(100, 48),    QSize(right, 48), QSize(closeW, 16),
            QSize(otherW, 16), QSize(otherW, 16), QSize(otherW, 16)};
}

TEST(FrameLayout, MiddlePieceFillsBetweenTheEndPieces) {
    const FrameLayout l = FrameLayout::compute(QSize(600, 400), sizes(80, 96));
    EXPECT_EQ(l.captionLeft, QRect(0, 0, 80, 48));
    // The right piece sits at 600 - 96 = 504, and the middle takes 600 - 80 - 96 = 424.
    EXPECT_EQ(l.captionRight, QRect(504, 0, 96, 48));
    EXPECT_EQ(l.captionMiddle, QRect(80, 0, 424, 48));
    EXPECT_EQ(l.middleCopies, 8);  // 424 / 50 = 8.48
    // The caption text starts 8 pixels past the left piece at half the caption's height.
    EXPECT_EQ(l.captionText.topLeft(), QPoint(88, 24));
    EXPECT_EQ(l.captionText.width(), 424);
}

TEST(FrameLayout, WindowButtonsSitInsideTheRightPiece) {
    const FrameLayout l = FrameLayout::compute(QSize(600, 400), sizes(80, 96, 20, 18));
    // right piece at 504; close = 96 - 20 - 5, restore/maximise = 96 - 18 - 20 - 5, minimise one more to the
    // left
    EXPECT_EQ(l.closeButton, QRect(504 + 71, 3, 20, 16));
    EXPECT_EQ(l.maximizeButton, QRect(504 + 53, 3, 18, 16));
    // Restore and maximise share one rectangle.
    EXPECT_EQ(l.restoreButton, l.maximizeButton);
    EXPECT_EQ(l.minimizeButton, QRect(504 + 35, 3, 18, 16));
}

TEST(FrameLayout, BordersAndTheirTileCounts) {
    struct Case {
        QSize host;
        int sideTiles;
        int bottomTiles;
    };
    // Traced: 600×400 gives (400-48)/10 = 35.2 → 35 side tiles and 600/9 = 66.7 → 67 bottom tiles;
    // 94×52 gives 0.4 → 0 and 10.4 → 10.
    for (const Case c : {Case{{600, 400}, 35, 67}, Case{{300, 100}, 5, 33}, Case{{94, 52}, 0, 10}}) {
        SCOPED_TRACE(testing::Message() << c.host.width() << "x" << c.host.height());
        const FrameLayout l = FrameLayout::compute(c.host, sizes(40, 96));
        EXPECT_EQ(l.sideTiles, c.sideTiles);      // (H - 48) / 10, rounded
        EXPECT_EQ(l.bottomTiles, c.bottomTiles);  // W / 9, rounded
        EXPECT_EQ(l.leftBorder, QRect(0, 48, 10, c.host.height() - 48));
        EXPECT_EQ(l.rightBorder, QRect(c.host.width() - 10, 48, 10, c.host.height() - 48));
        EXPECT_EQ(l.bottomBorder, QRect(0, c.host.height() - 10, c.host.width(), 10));
        // The bottom tiles cover the whole width.
        EXPECT_GE((l.bottomTiles + 1) * FrameLayout::kBottomTile, c.host.width());
    }
}

TEST(FrameLayout, RegionLeavesTheClientAreaToTheHost) {
    const FrameLayout l = FrameLayout::compute(QSize(300, 200), sizes(40, 96));
    const QRegion r = l.region();
    EXPECT_TRUE(r.contains(QPoint(150, 10)));   // caption
    EXPECT_TRUE(r.contains(QPoint(5, 100)));    // left border
    EXPECT_TRUE(r.contains(QPoint(295, 100)));  // right border
    EXPECT_TRUE(r.contains(QPoint(150, 195)));  // bottom border
    EXPECT_FALSE(r.contains(QPoint(150, 100)));
    // (10, 48) is just below the caption and right of the 10-pixel left border, so it is the
    // client's first pixel.
    EXPECT_FALSE(r.contains(QPoint(10, 48)));
}

TEST(FrameLayout, NarrowHostGivesNoNegativeMiddle) {
    // The end pieces need 40 + 96 = 136 pixels on a 100-pixel host, and the middle clamps to zero
    // instead of going negative.
    const FrameLayout l = FrameLayout::compute(QSize(100, 60), sizes(40, 96));
    EXPECT_EQ(l.captionMiddle.width(), 0);
    EXPECT_EQ(l.middleCopies, 0);
}

TEST(Twips, RoundToTheNearestPixel) {
    // At 15 twips per pixel: 7/15 ≈ 0.47 rounds to 0 and 8/15 ≈ 0.53 rounds to 1;
    // roundedQuotient(83, 15) = 5.53 → 6.
    EXPECT_EQ(skin::twipsToPixels(45), 3);
    EXPECT_EQ(skin::twipsToPixels(90), 6);
    EXPECT_EQ(skin::twipsToPixels(5517), 368);  // 367.8
    EXPECT_EQ(skin::twipsToPixels(7), 0);
    EXPECT_EQ(skin::twipsToPixels(8), 1);
    EXPECT_EQ(skin::roundedQuotient(83, 15), 6);
    EXPECT_EQ(skin::roundedQuotient(424, 50), 8);
}

}  // namespace
