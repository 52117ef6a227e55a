/*
 * Paints a skinned window frame over a host widget and handles its window buttons and dragging by
 * the caption. LoadSkin attaches the frame to a host through an event filter and applies the
 * settings' colours and title. It then reads the skin pictures, falling back to plain ones, and
 * lays the frame out; each later resize of the host lays it out again through the filter. relayout
 * computes the rectangles of the pieces, masks the frame to them and moves the four buttons.
 * Button clicks and drags act on activeScreen: the host's MDI sub-window when it has one,
 * otherwise its top-level window.
 */
#include "skin/skinableform.h"

#include "platform/programfolder.h"
#include "skin/fonts.h"
#include "skin/imagebutton.h"
#include "skin/skinfolder.h"
#include "ui/screens.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

namespace skin {

namespace {

ImageButton* windowButton(QWidget* frame, const char* name) {
    auto* b = new ImageButton(frame);
    b->setObjectName(QLatin1String(name));
    b->setHoverFeedback(true);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

}  // namespace

SkinableForm::SkinableForm(const FrameSettings& settings, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_close(windowButton(this, "closeButton")),
      m_restore(windowButton(this, "restoreButton")),
      m_maximize(windowButton(this, "maximizeButton")),
      m_minimize(windowButton(this, "minimizeButton")) {
    setObjectName(QStringLiteral("ctrl_SkinableForm1"));
    // An empty skin path falls back to the Titanium skin in the program's resource folder.
    if (m_settings.skinPath.isEmpty())
        m_settings.skinPath = platform::resourcePath(QStringLiteral("Skins/Titanium"));
    // The window buttons and the caption text are settled once, when the frame is created.
    m_maximize->setVisible(m_settings.maximizeBtn);
    // Restore starts hidden because the screen starts unmaximised; setMaximized swaps it with
    // Maximize.
    m_restore->setVisible(false);
    m_minimize->setVisible(m_settings.minimizeBtn);
    m_captionText = m_settings.caption;
    // ForeColor is replaced by CaptionColor at once, so only the latter is ever seen.
    m_textColor = m_settings.captionColor;

    // Close hands the host to ui::Screens::close rather than closing the frame widget itself.
    connect(m_close, &ImageButton::clicked, this, [this] { ui::Screens::close(m_host); });
    connect(m_maximize, &ImageButton::clicked, this, [this] { setMaximized(true); });
    connect(m_restore, &ImageButton::clicked, this, [this] { setMaximized(false); });
    connect(m_minimize, &ImageButton::clicked, this, [this] {
        if (QWidget* screen = activeScreen()) screen->showMinimized();
    });
    // The frame stays hidden until LoadSkin gives it a host to lie over.
    hide();
}

void SkinableForm::LoadSkin(QWidget* host) {
    // Changing hosts moves the event filter, so only the current host's resizes lay the frame out,
    // and the same host is never filtered twice.
    if (m_host != host) {
        if (m_host) m_host->removeEventFilter(this);
        m_host = host;
        if (host) host->installEventFilter(this);
    }
    // A null host only removes the old filter and leaves the frame as it was.
    if (!host) return;

    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, m_settings.backColor);
    host->setPalette(pal);
    // Filling the background makes the host paint the back colour wherever the masked frame leaves
    // it uncovered.
    host->setAutoFillBackground(true);
    host->setWindowTitle(m_settings.caption);

    // When load gives no images, the plain set is built from the back and caption colours.
    m_images = SkinImages::load(resolveSkinFolder(m_settings.skinPath))
                   .value_or(SkinImages::plain(m_settings.backColor, m_settings.captionColor));
    m_close->setPicture(m_images.close);
    m_restore->setPicture(m_images.restore);
    m_maximize->setPicture(m_images.maximize);
    m_minimize->setPicture(m_images.minimize);
    m_textColor = m_settings.captionColor;
    relayout();
    // raise keeps the frame above its sibling widgets, so its pieces are not painted over.
    show();
    raise();
}

void SkinableForm::relayout() {
    if (!m_host) return;
    m_layout = FrameLayout::compute(m_host->size(), m_images.sizes());
    setGeometry(QRect(QPoint(0, 0), m_host->size()));
    // The mask limits the frame to its pieces, so clicks and painting anywhere else reach the host
    // beneath.
    setMask(m_layout.region());
    m_close->move(m_layout.closeButton.topLeft());
    m_restore->move(m_layout.restoreButton.topLeft());
    m_maximize->move(m_layout.maximizeButton.topLeft());
    m_minimize->move(m_layout.minimizeButton.topLeft());
    update();
}

void SkinableForm::paintEvent(QPaintEvent*) {
    if (!m_host) return;
    QPainter p(this);
    const FrameLayout& l = m_layout;
    p.drawPixmap(l.captionLeft.topLeft(), m_images.captionLeft);

    // The middle piece repeats the first 50 columns of its picture across the whole bar.
    p.save();
    p.setClipRect(l.captionMiddle);
    // The repeat width is capped by the picture width: a picture 30 columns wide is tiled every
    // 30, and an empty one draws nothing.
    const int pattern = qMin(FrameLayout::kCaptionPattern, m_images.captionCenter.width());
    if (pattern > 0)
        for (int x = 0; x < l.captionMiddle.width(); x += pattern)
            p.drawPixmap(l.captionMiddle.left() + x, 0, m_images.captionCenter, 0, 0, pattern,
                         m_images.captionCenter.height());
    p.restore();
    p.drawPixmap(l.captionRight.topLeft(), m_images.captionRight);

    const int tile = FrameLayout::kBorderTile;
    p.save();
    p.setClipRect(l.leftBorder);
    // The side borders stack square tiles down their rectangles, and the clip trims the last tile.
    for (int i = 0; i < l.sideTiles; ++i)
        p.drawPixmap(0, l.leftBorder.top() + tile * i, m_images.borders, 0, 0, tile, tile);
    p.setClipRect(l.rightBorder);
    for (int i = 0; i < l.sideTiles; ++i)
        p.drawPixmap(l.rightBorder.left(), l.rightBorder.top() + tile * i, m_images.borders, 30, 0, tile,
                     tile);
    p.setClipRect(l.bottomBorder);
    const int bottom = l.bottomBorder.top();
    // The loop runs to bottomTiles inclusive, so a partial width at the end is still covered; the
    // clip trims the excess.
    for (int i = 0; i <= l.bottomTiles; ++i)
        p.drawPixmap(FrameLayout::kBottomTile * i, bottom, m_images.borders, 20, 0, FrameLayout::kBottomTile,
                     tile);
    // The two bottom corners are drawn after the tiles, so they cover the tiles at both ends.
    p.drawPixmap(0, bottom, m_images.borders, 10, 0, tile, tile);
    p.drawPixmap(l.host.width() - tile, bottom, m_images.borders, 40, 0, tile, tile);
    p.restore();

    p.setFont(captionFont());
    p.setPen(m_textColor);
    QRect text = l.captionText;
    // The width shrinks by kTextLeft but never below 0, and longer text is elided with a trailing
    // ellipsis.
    text.setWidth(qMax(0, text.width() - FrameLayout::kTextLeft));
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               p.fontMetrics().elidedText(m_captionText, Qt::ElideRight, text.width()));
}

void SkinableForm::mousePressEvent(QMouseEvent* event) {
    // Only a left press on the middle of the caption or on its text starts a drag; the press point
    // is kept in frame coordinates.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton &&
        (m_layout.captionMiddle.contains(at) || m_layout.captionText.contains(at))) {
        m_dragging = true;
        m_dragFrom = at;
    }
}

void SkinableForm::mouseMoveEvent(QMouseEvent* event) {
    QWidget* screen = activeScreen();
    // A maximised screen is never moved, and moves are ignored once the left button is no longer
    // held.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !screen || screen->isMaximized()) return;
    // The frame moves with the screen, so shifting the screen by the pointer's offset from the
    // press point keeps the grabbed spot under the pointer.
    screen->move(screen->pos() + event->position().toPoint() - m_dragFrom);
}

void SkinableForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_dragging = false;
}

bool SkinableForm::eventFilter(QObject* watched, QEvent* event) {
    // The frame always fits its host, whoever resizes it.
    if (watched == m_host && event->type() == QEvent::Resize) relayout();
    // The event always goes on to the host; the filter only watches for resizes.
    return QWidget::eventFilter(watched, event);
}

QWidget* SkinableForm::activeScreen() const {
    if (!m_host) return nullptr;
    // A host inside a QMdiSubWindow moves and resizes through that sub-window; any other host acts
    // through its top-level window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_host->parentWidget())) return sub;
    return m_host->window();
}

void SkinableForm::setMaximized(bool maximized) {
    QWidget* screen = activeScreen();
    if (!screen) return;
    if (maximized)
        screen->showMaximized();
    else
        screen->showNormal();
    m_maximize->setVisible(!maximized);
    m_restore->setVisible(maximized);
    // LoadSkin reads the skin pictures again and lays the frame out at the screen's new size.
    LoadSkin(m_host);
}

}  // namespace skin
