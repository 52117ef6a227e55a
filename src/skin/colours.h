#pragma once

#include <QColor>

namespace skin {

// The colours of the program's screens.
inline const QColor kBackColor{0xCE, 0xCE, 0xCE};     // screen background
inline const QColor kCaptionColor{0x00, 0x00, 0x40};  // caption, labels and button text
inline const QColor kAccentColor{0x1B, 0x6E, 0xBB};   // blue bands and highlights

// The skin folder every screen uses, relative to the working folder or the program folder.
inline constexpr const char* kSkinFolder = "tspix";

}  // namespace skin
