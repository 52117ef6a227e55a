#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

// The program's mark: a tile of nine tesserae whose white ones draw a "T".
void drawMark(QPainter& p, const QRectF& box, bool onDark);

QImage splashPicture();
QImage aboutPicture();
QImage programIcon();
QImage backgroundPicture();
