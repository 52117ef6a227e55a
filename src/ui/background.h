#pragma once

class QColor;
class QWidget;

namespace ui {

// Fills a widget's background with a plain colour (panels, bands, the screens' grey).
void paintBackground(QWidget* widget, const QColor& colour);

}  // namespace ui
