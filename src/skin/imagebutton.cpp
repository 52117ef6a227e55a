/*
 * A widget that paints one picture at its own size and turns Qt mouse events into signals. It adds
 * an optional hover and press tint that follows the picture's shape. It tracks the pointer being
 * over it and a set of pressed mouse buttons.
 */
#include "skin/imagebutton.h"

#include <QMouseEvent>
#include <QPainter>

namespace skin {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    // Tracking makes move events arrive without a button held. The toolbar uses these for its
    // hover pictures.
    setMouseTracking(true);
    // Stops mouse events from reaching the parent, so the toolbar's own mouseMoveEvent, which
    // resets the hover, fires only over the bare panel.
    setAttribute(Qt::WA_NoMousePropagation);
}

void ImageButton::setPicture(const QPixmap& picture) {
    m_picture = picture;
    // Dividing by the pixel ratio gives a high-DPI picture its logical size. A null picture keeps
    // the previous size.
    if (!picture.isNull()) setFixedSize(picture.size() / picture.devicePixelRatio());
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    if (!m_feedback || !(m_under || m_down)) return;
    // Tint only the picture's own pixels, so a round button stays round.
    QPixmap tint(m_picture.size());
    tint.fill(Qt::transparent);
    QPainter t(&tint);
    t.drawPixmap(0, 0, m_picture);
    t.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    t.fillRect(tint.rect(), m_down ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 70));
    t.end();
    p.drawPixmap(0, 0, tint);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    m_down |= event->button();
    update();
    Q_EMIT mouseDown(event->button());
}

void ImageButton::mouseMoveEvent(QMouseEvent*) {
    Q_EMIT mouseMove();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDown = m_down.testFlag(event->button());
    m_down &= ~event->button();
    update();
    const bool inside = rect().contains(event->position().toPoint());
    Q_EMIT mouseUp(event->button(), inside);
    // A click needs a left press on this button and a release still inside its rectangle.
    if (wasDown && inside && event->button() == Qt::LeftButton) Q_EMIT clicked();
}

void ImageButton::enterEvent(QEnterEvent*) {
    m_under = true;
    if (m_feedback) update();
}

void ImageButton::leaveEvent(QEvent*) {
    m_under = false;
    if (m_feedback) update();
}

}  // namespace skin
