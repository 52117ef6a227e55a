/*
 * Wraps every screen's controls in a skinned frame and runs each screen's loading once, on first
 * show. The constructor pads the layout by the border and caption sizes so the body sits inside
 * the painted frame. showEvent calls ensureLoaded, which lays out the skin, runs the subclass's
 * load and wires hover tracking, and then hooks the sub-window's activation. Hover takes two
 * paths: a skinned button's MouseMove sets m_blnHover, and a move over the screen or a filtered
 * background child clears it again.
 */
#include "skin/skinnedscreen.h"

#include "skin/colours.h"
#include "skin/framelayout.h"
#include "skin/imagetoolbar.h"
#include "skin/skinablebutton.h"
#include "skin/skinableform.h"
#include "ui/datagrid.h"
#include "ui/waitcursor.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace skin {

namespace {

FrameSettings screenFrame(const QString& caption, bool maximizeButton) {
    FrameSettings s;
    s.caption = caption;
    s.skinPath = QLatin1String(kSkinFolder);
    s.backColor = kBackColor;
    s.foreColor = kCaptionColor;
    s.captionColor = kCaptionColor;
    s.captionTop = 0;
    // Every screen gets caption top 0 and no minimise button; only the maximise button is the
    // caller's choice.
    s.maximizeBtn = maximizeButton;
    s.minimizeBtn = false;
    return s;
}

// Controls that keep their own mouse handling: the pointer over them is not the background.
bool ownsItsMouse(const QWidget* w) {
    // Any widget that takes focus counts too, so edits and check boxes stay out of the background
    // tracking along with their children.
    return qobject_cast<const SkinableButton*>(w) || qobject_cast<const ImageToolbar*>(w) ||
           qobject_cast<const SkinableForm*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kCaptionColor);
    label->setPalette(palette);
    return label;
}

SkinnedScreen::SkinnedScreen(const QString& name, const QString& caption, bool maximizeButton,
                             QWidget* parent)
    : QWidget(parent),
      m_frame(new SkinableForm(screenFrame(caption, maximizeButton), this)),
      m_body(new QWidget) {
    setObjectName(name);
    setWindowTitle(caption);
    m_body->setObjectName(QStringLiteral("body"));
    auto* layout = new QVBoxLayout(this);
    // Left, right and bottom margins equal the border width and the top margin equals the caption
    // height, so nothing of the body is drawn over the frame.
    layout->setContentsMargins(FrameLayout::kBorderSize, FrameLayout::kCaptionHeight,
                               FrameLayout::kBorderSize, FrameLayout::kBorderSize);
    layout->addWidget(m_body);
    // With tracking on, the screen gets moves with no button pressed, which is what
    // backgroundMouseMove needs.
    setMouseTracking(true);
}

SkinnedScreen::~SkinnedScreen() {
    for (ui::DataGrid* grid : findChildren<ui::DataGrid*>()) delete grid;
}

void SkinnedScreen::ensureLoaded() {
    // The flag is set before the work, so a show that happens again during load returns here at
    // once.
    if (m_loaded) return;
    m_loaded = true;
    m_frame->LoadSkin(this);
    m_blnHover = false;
    load();
    // Tracking comes after load so that the controls load created are covered.
    trackHover(this);
    ui::CursoreNormale();
}

void SkinnedScreen::load() {}

void SkinnedScreen::activated() {}

void SkinnedScreen::watchActivation() {
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Runs once, and only when the screen sits in a sub-window of an MDI area; shown any other
    // way, activated is never called.
    if (m_watchingActivation || !window || !window->mdiArea()) return;
    m_watchingActivation = true;
    connect(window->mdiArea(), &QMdiArea::subWindowActivated, this, [this, window](QMdiSubWindow* active) {
        if (active == window) activated();
    });
    // A window activated while it was being shown has already passed the signal by.
    if (window->mdiArea()->activeSubWindow() == window) activated();
}

QSize SkinnedScreen::sizeHint() const {
    // WA_Resized is set once resize has been called; for example, the 460 by 380 given by the code
    // table editor is kept.
    return testAttribute(Qt::WA_Resized) ? size() : QWidget::sizeHint();
}

void SkinnedScreen::trackHover(QWidget* widget) {
    // Walks the widget tree depth first with an explicit list. A skinned button is connected
    // without double connections on repeated calls, and its children are not visited. A control
    // that owns its mouse is skipped with its whole subtree. The screen itself needs no filter
    // because its own mouseMoveEvent covers it.
    QList<QWidget*> pending{widget};
    while (!pending.isEmpty()) {
        QWidget* w = pending.takeLast();
        if (auto* button = qobject_cast<SkinableButton*>(w)) {
            connect(button, &SkinableButton::MouseMove, this, &SkinnedScreen::buttonHovered,
                    Qt::UniqueConnection);
            continue;
        }
        if (w != this && ownsItsMouse(w)) continue;
        if (w != this) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        for (QObject* child : w->children())
            if (child->isWidgetType()) pending << static_cast<QWidget*>(child);
    }
}

void SkinnedScreen::showEvent(QShowEvent* event) {
    ensureLoaded();
    watchActivation();
    QWidget::showEvent(event);
}

void SkinnedScreen::mouseMoveEvent(QMouseEvent* event) {
    backgroundMouseMove();
    QWidget::mouseMoveEvent(event);
}

bool SkinnedScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) backgroundMouseMove();
    // The filter only watches: the event still goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

void SkinnedScreen::buttonHovered() {
    m_blnHover = true;
}

void SkinnedScreen::backgroundMouseMove() {
    // Buttons are refreshed only after a button hover, so plain moves do not repaint them all.
    // Toolbars are reset on every move.
    if (m_blnHover) {
        for (SkinableButton* button : findChildren<SkinableButton*>()) button->Refresh();
        m_blnHover = false;
    }
    for (ImageToolbar* toolbar : findChildren<ImageToolbar*>()) toolbar->resetHover();
}

void SkinnedScreen::showAndWait() {
    QEventLoop loop;
    // A screen closed while it is being shown, before the loop runs, must not leave it waiting.
    bool hasClosed = false;
    connect(this, &SkinnedScreen::closed, &loop, [&] {
        hasClosed = true;
        loop.quit();
    });
    show();
    activateWindow();
    // If the close already happened during show, exec would wait for a signal that has passed, so
    // it is skipped.
    if (!hasClosed) loop.exec();
}

void SkinnedScreen::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A close that was ignored leaves the screen open, and showAndWait keeps waiting.
    if (event->isAccepted()) Q_EMIT closed();
}

}  // namespace skin
