#pragma once

#include <QImage>
#include <QString>

// Writes a picture as a GIF89a file: one frame, at most 255 colours (reduced by median cut when
// the picture has more) and one see-through index for the fully transparent pixels.
bool writeGif(const QImage& picture, const QString& path);
