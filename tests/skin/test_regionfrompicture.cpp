/*
 * skin::regionFromPicture treats the colour of pixel (0, 0) as see-through and returns the region
 * covering every other pixel. The tests paint solid rectangles on a magenta ground and compare the
 * region pixel by pixel.
 */
#include "skin/regionfrompicture.h"

#include <gtest/gtest.h>
#include <QPainter>

namespace {

// RGB32 has no alpha, so only the colour decides what is cut out.
QImage picture(int w, int h, const QList<QRect>& solid) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter p(&img);
    for (const QRect& r : solid) p.fillRect(r, QColor(0x1B, 0x6E, 0xBB));
    return img;
}

TEST(RegionFromPicture, KeepsEveryPixelUnlikeTheCorner) {
    const QImage img = picture(20, 10, {QRect(2, 1, 5, 3), QRect(10, 2, 4, 4)});
    const QRegion r = skin::regionFromPicture(img);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            EXPECT_EQ(r.contains(QPoint(x, y)), img.pixel(x, y) != img.pixel(0, 0)) << x << "," << y;
}

TEST(RegionFromPicture, RunsReachingTheRightEdgeStayVisible) {
    // The shape runs to the last column, x = 11; the region must still include it, and its
    // bounding box is exactly the shape.
    const QImage img = picture(12, 6, {QRect(8, 0, 4, 6), QRect(11, 0, 1, 6)});
    const QRegion r = skin::regionFromPicture(img);
    EXPECT_TRUE(r.contains(QPoint(11, 3)));
    EXPECT_EQ(r.boundingRect(), QRect(8, 0, 4, 6));
}

TEST(RegionFromPicture, CornerColourAlsoInsideIsSeeThrough) {
    // A hole of the corner colour inside the shape is cut out too.
    QImage img = picture(10, 10, {QRect(1, 1, 8, 8)});
    img.setPixel(5, 5, img.pixel(0, 0));
    const QRegion r = skin::regionFromPicture(img);
    EXPECT_FALSE(r.contains(QPoint(5, 5)));
    EXPECT_TRUE(r.contains(QPoint(4, 5)));
    EXPECT_TRUE(r.contains(QPoint(6, 5)));
}

TEST(RegionFromPicture, PictureOfOneColourGivesNoRegion) {
    // A picture all of the corner colour and a null image both give an empty region.
    EXPECT_TRUE(skin::regionFromPicture(picture(8, 8, {})).isEmpty());
    EXPECT_TRUE(skin::regionFromPicture(QImage()).isEmpty());
}

}  // namespace
