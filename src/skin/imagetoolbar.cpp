/*
 * Builds and runs the editors' picture toolbar. The three picture lists are loaded or set first.
 * The first button's position is set next. PopolaToolBar then rebuilds buttons 2..N from the
 * normal list. Each button's raw mouse signals are wired to swap its picture and re-emitted with
 * its 1-based index. Hover state is shared in m_blnHover and m_intHover, and is cleared only by
 * resetHover or a rebuild. An optional trailing widget is kept right-aligned on every rebuild and
 * resize.
 */
#include "skin/imagetoolbar.h"

#include "skin/colours.h"
#include "skin/imagebutton.h"
#include "skin/skinfolder.h"
#include "skin/skinlog.h"
#include "skin/twips.h"

#include "ui/background.h"

#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace skin {

namespace {

constexpr int kPictureSize = 32;
// Twips per pixel of picture width between two buttons: 608 twips for 32-pixel pictures.
constexpr int kSpacingTwips = 19;
constexpr int kMarginPixels = 6;

// Button names are 1-based, matching the indices the signals carry.
QString buttonName(int index) {
    return QStringLiteral("imgToolbar1(%1)").arg(index);
}

// A stand-in for a picture the skin folder lacks: the button stays visible and usable.
QPixmap missingPicture(int index) {
    QPixmap p(kPictureSize, kPictureSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(0x1B, 0x6E, 0xBB));
    g.setBrush(QColor(0xF4, 0xF7, 0xFB));
    g.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 4, 4);
    g.drawText(p.rect(), Qt::AlignCenter, QString::number(index));
    return p;
}

}  // namespace

QStringList ImageToolbar::documentPictures() {
    return {QStringLiteral("nuovo"),      QStringLiteral("cerca"),      QStringLiteral("salva"),
            QStringLiteral("elimina"),    QStringLiteral("stampa"),     QStringLiteral("primo"),
            QStringLiteral("precedente"), QStringLiteral("successivo"), QStringLiteral("ultimo")};
}

QString ImageToolbar::handBackPicture() {
    return QStringLiteral("riporta");
}

int ImageToolbar::buttonLeftTwips(int firstLeftTwips, int index, int pictureWidth) {
    // Button 1 sits at firstLeftTwips. For a first left of 45 and 32-pixel pictures, button 3 is
    // at 45 + 2 × 32 × 19 = 1261 twips.
    return firstLeftTwips + (index - 1) * pictureWidth * kSpacingTwips;
}

ImageToolbar::ImageToolbar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame10"));
    setMouseTracking(true);
    // A sunken panel in the screens' grey.
    ui::paintBackground(this, kBackColor);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // Button 1 exists from the start, as placed when the screen was designed.
    auto* first = new ImageButton(this);
    first->setObjectName(buttonName(1));
    first->setFixedSize(kPictureSize, kPictureSize);
    first->move(twipsToPixels(m_firstLeftTwips), twipsToPixels(m_firstTopTwips));
    m_buttons << first;
    connectButton(first, 1);
}

void ImageToolbar::setPictures(const QList<QPixmap>& norm, const QList<QPixmap>& hover,
                               const QList<QPixmap>& down) {
    // The lists are only stored. Nothing is repainted until PopolaToolBar or a later mouse event
    // calls showPicture.
    m_ilstNorm = norm;
    m_ilstHover = hover;
    m_ilstDown = down;
}

void ImageToolbar::loadPictures(const QStringList& names, const QString& skinPath) {
    const QDir folder(resolveSkinFolder(skinPath));
    QList<QPixmap> norm, hover, down;
    const auto read = [&](const QString& file) {
        QPixmap p(folder.filePath(file));
        if (p.isNull()) qCWarning(lcSkin) << "toolbar picture not readable:" << folder.filePath(file);
        return p;
    };
    for (const QString& name : names) {
        // Every name adds one entry to each list, even when the file is unreadable, so indices
        // stay aligned. pictureOf later replaces a null entry.
        norm << read(QStringLiteral("tb_%1.png").arg(name));
        hover << read(QStringLiteral("tb_%1_hover.png").arg(name));
        down << read(QStringLiteral("tb_%1_down.png").arg(name));
    }
    setPictures(norm, hover, down);
}

void ImageToolbar::setFirstButtonPosition(int leftTwips, int topTwips) {
    m_firstLeftTwips = leftTwips;
    m_firstTopTwips = topTwips;
    // Only the first button moves. The others take their place from m_firstLeftTwips in
    // PopolaToolBar, so this call must come before it.
    m_buttons.first()->move(twipsToPixels(leftTwips), twipsToPixels(topTwips));
}

void ImageToolbar::PopolaToolBar() {
    while (m_buttons.size() > 1) delete m_buttons.takeLast();
    m_blnHover = false;
    m_intHover = 0;
    ImageButton* first = m_buttons.first();
    first->setPicture(pictureOf(m_ilstNorm, 1));
    // The button count follows the normal list. With an empty list only button 1 remains, showing
    // a numbered picture.
    for (int i = 2; i <= m_ilstNorm.size(); ++i) {
        auto* b = new ImageButton(this);
        b->setObjectName(buttonName(i));
        b->setPicture(pictureOf(m_ilstNorm, i));
        // Each button is spaced by its own picture width and aligned to the first button's top.
        b->move(twipsToPixels(buttonLeftTwips(m_firstLeftTwips, i, b->width())), first->y());
        b->show();
        m_buttons << b;
        connectButton(b, i);
    }
    // The size hint depends on the last button, so the layout must ask again.
    updateGeometry();
    placeTrailing();
}

void ImageToolbar::setTrailingWidget(QWidget* widget) {
    m_trailing = widget;
    // m_trailing is a QPointer, so if the widget is deleted elsewhere the pointer becomes null and
    // the toolbar stops placing it.
    widget->setParent(this);
    widget->show();
    placeTrailing();
}

QLineEdit* ImageToolbar::addPositionBox(int width) {
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("txtToolBar"));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(width);
    setTrailingWidget(box);
    return box;
}

ImageButton* ImageToolbar::button(int index) const {
    // Returns null outside 1..count, which showPicture relies on to ignore stale indices.
    return index >= 1 && index <= m_buttons.size() ? m_buttons.at(index - 1) : nullptr;
}

QSize ImageToolbar::sizeHint() const {
    const ImageButton* first = m_buttons.first();
    const ImageButton* last = m_buttons.last();
    // The first button's left offset is repeated as the right margin, and its top offset as the
    // bottom margin.
    int width = last->geometry().right() + 1 + first->x();
    if (m_trailing) width += trailingSize().width() + kMarginPixels;
    return {width, first->y() * 2 + first->height()};
}

void ImageToolbar::resetHover() {
    if (!m_blnHover) return;
    showPicture(m_intHover, m_ilstNorm);
    m_blnHover = false;
}

void ImageToolbar::mouseMoveEvent(QMouseEvent* event) {
    resetHover();
    // Because buttons do not pass mouse events up, this runs only when the pointer is over the
    // panel itself.
    QFrame::mouseMoveEvent(event);
}

void ImageToolbar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeTrailing();
}

void ImageToolbar::connectButton(ImageButton* button, int index) {
    connect(button, &ImageButton::mouseMove, this, [this, index] {
        // While a hover is active, moving onto another button neither swaps pictures nor updates
        // m_intHover. The signal is still sent with the new index.
        if (!m_blnHover) {
            showPicture(index, m_ilstHover);
            m_blnHover = true;
            m_intHover = index;
        }
        Q_EMIT mouseMove(index);
    });
    connect(button, &ImageButton::mouseDown, this, [this, index](Qt::MouseButton b) {
        // Other mouse buttons are reported but show no pressed picture.
        if (b == Qt::LeftButton || b == Qt::RightButton) showPicture(index, m_ilstDown);
        Q_EMIT mouseDown(index, b);
    });
    connect(button, &ImageButton::mouseUp, this, [this, index](Qt::MouseButton b, bool) {
        // The normal picture returns even when the pointer is still on the button. m_blnHover
        // stays set, so no button shows a hover picture again until resetHover.
        showPicture(index, m_ilstNorm);
        Q_EMIT mouseUp(index, b);
    });
    connect(button, &ImageButton::clicked, this, [this, index] { Q_EMIT clicked(index); });
}

void ImageToolbar::showPicture(int index, const QList<QPixmap>& list) {
    // setPicture also resizes the button, so hover and pressed pictures of another size change the
    // button's size.
    if (ImageButton* b = button(index)) b->setPicture(pictureOf(list, index));
}

QPixmap ImageToolbar::pictureOf(const QList<QPixmap>& list, int index) const {
    const QPixmap p = index >= 1 && index <= list.size() ? list.at(index - 1) : QPixmap();
    // The fallback is numbered with the index, so each missing picture stays distinguishable.
    return p.isNull() ? missingPicture(index) : p;
}

QSize ImageToolbar::trailingSize() const {
    // A box given a fixed width keeps it, whatever its own hint says.
    return m_trailing->sizeHint().expandedTo(m_trailing->minimumSize()).boundedTo(m_trailing->maximumSize());
}

void ImageToolbar::placeTrailing() {
    if (!m_trailing) return;
    const QSize hint = trailingSize();
    // The widget is right-aligned with a 6-pixel margin and centred vertically. For example, a
    // 300×40 panel and a 60×20 hint give x = 234 and y = 10.
    m_trailing->setGeometry(width() - hint.width() - kMarginPixels, (height() - hint.height()) / 2,
                            hint.width(), hint.height());
}

}  // namespace skin
