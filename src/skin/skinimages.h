#pragma once

#include "skin/framelayout.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <optional>

namespace skin {

// The eight pictures of the window frame, in the order of the frame's picture list.
struct SkinImages {
    static constexpr const char* kCaptionLeft = "img_Caption_Left.bmp";
    static constexpr const char* kCaptionCenter = "img_Caption_Center.bmp";
    static constexpr const char* kCaptionRight = "img_Caption_Right.bmp";
    static constexpr const char* kClose = "img_Button_Close.gif";
    static constexpr const char* kRestore = "img_Button_Restore.gif";
    static constexpr const char* kMaximize = "img_Button_Maximize.gif";
    static constexpr const char* kMinimize = "img_Button_Minimize.gif";
    static constexpr const char* kBorders = "img_Borders.bmp";

    // Reads the pictures from a skin folder; nullopt when one of them is missing or unreadable.
    static std::optional<SkinImages> load(const QString& folder);
    // A plain frame drawn in the screen's own colours, used when the skin cannot be read.
    static SkinImages plain(const QColor& back, const QColor& text);

    FrameImageSizes sizes() const;

    QPixmap captionLeft;
    QPixmap captionCenter;
    QPixmap captionRight;
    QPixmap close;
    QPixmap restore;
    QPixmap maximize;
    QPixmap minimize;
    QPixmap borders;
    bool isPlain = false;
};

}  // namespace skin
