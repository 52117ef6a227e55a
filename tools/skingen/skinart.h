#pragma once

#include <QImage>

// The pictures of the window frame, cut from one drawing of a whole frame so the pieces meet.
struct FrameArt {
    QImage captionLeft, captionCenter, captionRight;
    QImage close, restore, maximize, minimize;
    QImage borders;
};

FrameArt frameArt();
// "img_Buttons.bmp": normal, hover and pressed faces side by side on the see-through colour.
QImage buttonFaces();
