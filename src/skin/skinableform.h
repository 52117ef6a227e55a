#pragma once

#include "skin/framelayout.h"
#include "skin/skinimages.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace skin {

class ImageButton;

// The design-time properties of a frame, as a screen stores them.
struct FrameSettings {
    QString caption = QStringLiteral("Caption");
    QString skinPath;  // empty: the program folder's "Skins/Titanium"
    QColor backColor = Qt::black;
    QColor foreColor = Qt::black;
    QColor captionColor = Qt::black;
    int captionTop = 195;
    bool maximizeBtn = true;
    bool minimizeBtn = true;
};

// The picture window frame every screen draws over itself: a caption bar with the title and the
// window buttons, and borders on the left, right and bottom, cut from the pictures of a skin
// folder. The frame covers only those parts of its host; the rest stays the host's.
//
// Properties set after creation are only recorded: the caption text in the bar keeps the value it
// was created with, and the next LoadSkin applies colours, skin folder and the host's caption.
class SkinableForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString SkinPath READ skinPath WRITE setSkinPath)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor CaptionColor READ captionColor WRITE setCaptionColor)
    Q_PROPERTY(int CaptionTop READ captionTop WRITE setCaptionTop)
    Q_PROPERTY(bool MaximizeBtn READ maximizeBtn WRITE setMaximizeBtn)
    Q_PROPERTY(bool MinimizeBtn READ minimizeBtn WRITE setMinimizeBtn)
public:
    explicit SkinableForm(const FrameSettings& settings, QWidget* parent = nullptr);

    // Lays the frame out over its host: size, background and caption of the host, then caption
    // pieces, window buttons and borders from the skin pictures (read again on every call).
    void LoadSkin(QWidget* host);

    QString caption() const { return m_settings.caption; }
    void setCaption(const QString& caption) { m_settings.caption = caption; }
    QString skinPath() const { return m_settings.skinPath; }
    void setSkinPath(const QString& path) { m_settings.skinPath = path; }
    QColor backColor() const { return m_settings.backColor; }
    void setBackColor(const QColor& colour) { m_settings.backColor = colour; }
    QColor foreColor() const { return m_settings.foreColor; }
    void setForeColor(const QColor& colour) { m_settings.foreColor = colour; }
    QColor captionColor() const { return m_settings.captionColor; }
    void setCaptionColor(const QColor& colour) { m_settings.captionColor = colour; }
    int captionTop() const { return m_settings.captionTop; }
    void setCaptionTop(int top) { m_settings.captionTop = top; }
    bool maximizeBtn() const { return m_settings.maximizeBtn; }
    void setMaximizeBtn(bool on) { m_settings.maximizeBtn = on; }
    bool minimizeBtn() const { return m_settings.minimizeBtn; }
    void setMinimizeBtn(bool on) { m_settings.minimizeBtn = on; }

    QWidget* host() const { return m_host; }
    const FrameLayout& frameLayout() const { return m_layout; }
    // The caption shown in the bar and its colour.
    QString captionText() const { return m_captionText; }
    QColor captionTextColor() const { return m_textColor; }
    // True when the skin could not be read and the frame draws itself plainly.
    bool isPlain() const { return m_images.isPlain; }
    ImageButton* closeButton() const { return m_close; }
    ImageButton* restoreButton() const { return m_restore; }
    ImageButton* maximizeButton() const { return m_maximize; }
    ImageButton* minimizeButton() const { return m_minimize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window the buttons and the dragging act on: the host's sub-window inside the main
    // window, or the host's own window.
    QWidget* activeScreen() const;
    void relayout();
    // Maximise or restore the screen, swap the two buttons and lay the frame out again.
    void setMaximized(bool maximized);

    FrameSettings m_settings;
    QString m_captionText;
    QColor m_textColor;
    QPointer<QWidget> m_host;
    SkinImages m_images;
    FrameLayout m_layout;
    ImageButton* m_close;
    ImageButton* m_restore;
    ImageButton* m_maximize;
    ImageButton* m_minimize;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

}  // namespace skin
