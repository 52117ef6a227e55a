/*
 * Draws a push button from a shared strip of three faces and turns mouse, key and access-key input
 * into its Click signal. The strip comes from the skin folder's button picture, or is painted in
 * code when that picture cannot be read. It is cached in QPixmapCache under the picture path, so
 * buttons of one folder share one pixmap. The state field picks which face is painted: mouse
 * events move it between normal, hover and pressed, and a resize or an enabled change puts it back
 * to normal. The caption's access key is grabbed as a shortcut, and grabbed again whenever the
 * caption changes.
 */
#include "skin/skinablebutton.h"

#include "skin/fonts.h"
#include "skin/skinfolder.h"
#include "skin/skinlog.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>

namespace skin {

namespace {

constexpr const char* kButtonsPicture = "img_Buttons.bmp";

// The three looks drawn in code, at the places the skin picture uses, for a skin folder
// without a readable "img_Buttons.bmp".
QImage plainFaces() {
    // Width 218 covers the last look, which starts at 144 and is 74 wide.
    QImage img(218, ButtonFace::kHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const struct {
        int x, w;
        QColor fill, edge;
    } looks[] = {{0, 71, QColor(0xEE, 0xEE, 0xEE), QColor(0x8C, 0x8C, 0x8C)},
                 {72, 72, QColor(0xFF, 0xFF, 0xFF), QColor(0x1B, 0x6E, 0xBB)},
                 {144, 74, QColor(0x1B, 0x6E, 0xBB), QColor(0x12, 0x4C, 0x85)}};
    for (const auto& l : looks) {
        p.setPen(l.edge);
        p.setBrush(l.fill);
        p.drawRoundedRect(QRectF(l.x + 0.5, 0.5, l.w - 1, ButtonFace::kHeight - 1), 3, 3);
    }
    return img;
}

// The strip with the colour of its top-left pixel made see-through, so the rounded face sits on
// whatever background the screen has.
QPixmap loadFaces(const QString& folder) {
    const QString path = QDir(folder).filePath(QLatin1String(kButtonsPicture));
    QPixmap cached;
    // The key is the full picture path, so each folder's strip is built once and then reused while
    // the cache holds it.
    if (QPixmapCache::find(path, &cached)) return cached;
    QImage img(path);
    if (img.isNull()) {
        qCWarning(lcSkin) << "button picture not readable, drawing plain buttons:" << path;
        img = plainFaces();
    }
    // ARGB32 adds an alpha channel, so writing 0 makes a pixel fully transparent; every pixel
    // equal to the top-left one is cleared this way.
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key) line[x] = 0;
    }
    QPixmap faces = QPixmap::fromImage(img);
    // The drawn fallback is cached under the same path, so later calls reuse it without trying to
    // read the file again while the entry lasts.
    QPixmapCache::insert(path, faces);
    return faces;
}

}  // namespace

SkinableButton::SkinableButton(const QString& caption, QWidget* parent)
    : QWidget(parent),
      m_skinPath(QStringLiteral("tspix")),
      m_caption(caption),
      m_foreColor(0x00, 0x00, 0x40) {
    // StrongFocus lets Tab and clicks give the button focus, which keyPressEvent needs for Space
    // and Enter.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers move events with no button held, which is how the hover look gets set.
    setMouseTracking(true);
    // Mouse events stop here, so the screen behind does not see the pointer moving over the button
    // and does not Refresh it.
    setAttribute(Qt::WA_NoMousePropagation);
    setFixedHeight(ButtonFace::kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    loadFace();
    updateShortcut();
}

void SkinableButton::Refresh() {
    setState(State::Normal);
}

void SkinableButton::setSkinPath(const QString& path) {
    m_skinPath = path;
    loadFace();
    update();
}

void SkinableButton::setCaption(const QString& caption) {
    m_caption = caption;
    updateShortcut();
    updateGeometry();
    update();
}

void SkinableButton::setForeColor(const QColor& colour) {
    m_foreColor = colour;
    update();
}

QColor SkinableButton::textColor() const {
    if (!isEnabled()) return QColor(0x80, 0x80, 0x80);
    return m_state == State::Pressed ? QColor(Qt::white) : m_foreColor;
}

QSize SkinableButton::sizeHint() const {
    QFontMetrics fm(buttonFont());
    // The ampersand only marks the access key and is not drawn, so it is removed before measuring;
    // any result below 83 is raised to 83.
    const int text = fm.horizontalAdvance(QString(m_caption).remove(QLatin1Char('&')));
    return {qMax(83, text + 2 * ButtonFace::kCapWidth + 8), ButtonFace::kHeight};
}

void SkinableButton::loadFace() {
    m_face = loadFaces(resolveSkinFolder(m_skinPath));
}

void SkinableButton::updateShortcut() {
    // The old shortcut is released first, so a renamed caption does not keep its former access
    // key.
    if (m_shortcut) releaseShortcut(m_shortcut);
    m_shortcut = 0;
    // A caption with no access-key marker gives an empty sequence and leaves the button with no
    // shortcut.
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (!key.isEmpty()) m_shortcut = grabShortcut(key);
}

void SkinableButton::setState(State state) {
    m_state = state;
    update();
}

void SkinableButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A disabled button always shows the normal face, whatever its last state.
    const ButtonFace::State look = isEnabled() ? m_state : State::Normal;
    const ButtonFace::Source src = ButtonFace::source(look);
    const ButtonFace face = ButtonFace::forWidth(width());
    const int h = ButtonFace::kHeight;
    // The face is built from the left cap, then middle tiles repeated from one tile width onward,
    // then the right cap at the position forWidth computed; each piece is cut from the strip at
    // the columns of the current look.
    p.drawPixmap(0, 0, m_face, src.leftCap, 0, ButtonFace::kCapWidth, h);
    for (int i = 1; i <= face.middleTiles; ++i)
        p.drawPixmap(ButtonFace::kTileWidth * i, 0, m_face, src.middle, 0, ButtonFace::kTileWidth, h);
    p.drawPixmap(face.rightCapX, 0, m_face, src.rightCap, 0, ButtonFace::kRightCapWidth, h);

    // The caption is as wide as the button less 20 twips, about one pixel.
    const QRect text(0, src.textTop, width() - 1, h - src.textTop);
    p.setFont(buttonFont());
    p.setPen(textColor());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, m_caption);
    if (hasFocus()) {
        QColor ring = textColor();
        ring.setAlpha(110);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(4, 3, width() - 9, h - 7));
    }
}

void SkinableButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    setState(State::Pressed);
    Q_EMIT MouseDown();
}

void SkinableButton::mouseMoveEvent(QMouseEvent*) {
    // While a press is held, the face stays pressed as the pointer moves, so dragging off the
    // button never shows hover.
    if (m_pressed) return;
    setState(State::Hover);
    Q_EMIT MouseMove();
}

void SkinableButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    // The click comes even when the pointer has left the button, as the press owns the release.
    QPointer<SkinableButton> alive(this);
    setState(State::Hover);
    Q_EMIT MouseMove();
    if (alive) Q_EMIT MouseUp();
    if (alive) Q_EMIT Click();
}

void SkinableButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Auto-repeat is ignored, so holding the key down gives a single click.
    if (!event->isAutoRepeat() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Q_EMIT Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkinableButton::resizeEvent(QResizeEvent*) {
    setState(State::Normal);
}

void SkinableButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Clearing the press keeps a release that arrives after re-enabling from clicking a button
        // that was disabled mid-press.
        m_pressed = false;
        setState(State::Normal);
    }
    QWidget::changeEvent(event);
}

bool SkinableButton::event(QEvent* event) {
    // The access key focuses the button and clicks it; a disabled button passes the event on to
    // QWidget instead.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        setFocus(Qt::ShortcutFocusReason);
        Q_EMIT Click();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace skin
