#pragma once

#include <QPixmap>
#include <QWidget>

namespace skin {

// A picture that acts as a button: the window buttons of the frame and the buttons of the image
// toolbar. It reports the raw mouse events; what they change is up to its owner.
class ImageButton : public QWidget {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    // Shows a picture; the button takes its size.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    // Lightens the picture under the pointer and darkens it while pressed (window buttons).
    void setHoverFeedback(bool on) { m_feedback = on; }

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button);
    void mouseMove();
    // Sent on every release; `inside` says whether the pointer was still on the button.
    void mouseUp(Qt::MouseButton button, bool inside);
    // A left press and release on the button.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_picture;
    bool m_feedback = false;
    bool m_under = false;
    Qt::MouseButtons m_down;
};

}  // namespace skin
