#pragma once

#include <QColor>

// The colours the pictures are drawn in.
namespace tint {
inline const QColor back{0xCE, 0xCE, 0xCE};
inline const QColor ink{0x00, 0x00, 0x40};
inline const QColor accent{0x1B, 0x6E, 0xBB};
inline const QColor accentDark{0x12, 0x4C, 0x85};
inline const QColor accentLight{0x5C, 0x9B, 0xDB};
inline const QColor key{0xFF, 0x00, 0xFF};  // see-through colour of the BMP pictures
}  // namespace tint
