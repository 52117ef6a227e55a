#pragma once

#include <QImage>
#include <QRegion>

namespace skin {

// The window region of a shaped window: every pixel of the picture whose colour differs from the
// pixel at (0, 0), gathered row by row in runs. Empty when no pixel differs.
QRegion regionFromPicture(const QImage& picture);

}  // namespace skin
