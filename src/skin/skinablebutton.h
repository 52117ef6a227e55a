#pragma once

#include "skin/buttonface.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace skin {

// The skinned push button: a face of any width drawn from "img_Buttons.bmp" in three looks
// (normal, hover, pressed) with a centred bold caption.
//
// It never goes back to its normal look by itself: the screen that holds it calls Refresh when
// the pointer moves over the screen's background (SkinnedScreen does this for its buttons).
// The press is taken anywhere on the face; the release after a press gives Click wherever the
// pointer then is. It takes the keyboard focus and clicks on Space, Enter and its access key.
class SkinableButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString SkinPath READ skinPath WRITE setSkinPath)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
public:
    using State = ButtonFace::State;

    // The skin folder is "tspix", the one every screen uses.
    explicit SkinableButton(const QString& caption = QStringLiteral("Caption"), QWidget* parent = nullptr);

    // Back to the normal look, text in ForeColor.
    void Refresh();

    QString skinPath() const { return m_skinPath; }
    void setSkinPath(const QString& path);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour);

    State state() const { return m_state; }
    // The colour the caption is drawn in right now.
    QColor textColor() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    void MouseDown();
    void MouseMove();
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setState(State state);
    void loadFace();
    void updateShortcut();

    QString m_skinPath;
    QString m_caption;
    QColor m_foreColor;
    QPixmap m_face;
    State m_state = State::Normal;
    bool m_pressed = false;
    int m_shortcut = 0;
};

}  // namespace skin
