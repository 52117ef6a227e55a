/*
 * Builds a window mask from a picture: each row is scanned for runs of pixels whose colour differs
 * from the top-left key pixel, and each run is added as a rectangle one pixel high.
 */
#include "skin/regionfrompicture.h"

namespace skin {

QRegion regionFromPicture(const QImage& picture) {
    if (picture.isNull()) return {};
    // RGB32 makes every scanline an array of QRgb, so pixels compare as whole words.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    const QRgb see = img.pixel(0, 0);
    QRegion region;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int start = -1;
        for (int x = 0; x < w; ++x) {
            if (line[x] != see) {
                if (start < 0) start = x;
            } else if (start >= 0) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
        // A run reaching the right edge closes there, so the last column stays visible.
        if (start >= 0) region += QRect(start, y, w - start, 1);
    }
    return region;
}

}  // namespace skin
