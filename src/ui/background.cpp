/*
 * Sets the widget palette's Window colour and turns on auto-fill, so Qt paints that colour behind
 * the widget.
 */
#include "ui/background.h"

#include <QPalette>
#include <QWidget>

namespace ui {

void paintBackground(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

}  // namespace ui
