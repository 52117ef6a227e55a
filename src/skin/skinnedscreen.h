#pragma once

#include <QWidget>

class QLabel;

namespace skin {

class SkinableForm;

// A label in the screens' caption colour.
QLabel* captionLabel(const QString& text, QWidget* parent = nullptr);

// The base of every screen of the main window: a borderless widget carrying the skinned frame
// "ctrl_SkinableForm1" (grey #CECECE, caption colour #000040, skin "tspix", no minimise button).
// Show it with ui::Screens::show, which wraps it in a frameless sub-window.
//
// A screen puts its own controls into body(), the client area below the caption bar and inside
// the borders, and does its loading in load(), which runs once just before the screen is first
// shown: after the skin is laid out and before the normal pointer comes back.
//
// The screen keeps the hover flag blnHover of its skinned buttons: a button's MouseMove sets it,
// and a move of the pointer over the screen's background (labels, frames and other controls that
// take no focus count as background) puts every skinned button and image toolbar back to its
// normal look.
class SkinnedScreen : public QWidget {
    Q_OBJECT
public:
    SkinnedScreen(const QString& name, const QString& caption, bool maximizeButton,
                  QWidget* parent = nullptr);
    // The screen's grids go first, closing any open cell editor without a word, so that nothing
    // typed into them calls back into a screen that is half gone.
    ~SkinnedScreen() override;

    SkinableForm* frame() const { return m_frame; }
    QWidget* body() const { return m_body; }
    bool blnHover() const { return m_blnHover; }

    // Runs the loading (skin, load(), hover tracking, normal pointer) if it has not run yet.
    void ensureLoaded();
    // Makes controls created after loading take part in the hover tracking.
    void trackHover(QWidget* widget);

    // A screen given a size keeps it when it is first shown; otherwise its layout decides.
    QSize sizeHint() const override;

    // Shows the screen as a window of its own and returns once it has closed.
    void showAndWait();

Q_SIGNALS:
    // The screen has closed (a close it refused does not count).
    void closed();

protected:
    // The screen's own loading; the skin is already laid out.
    virtual void load();
    // Each time the screen's window becomes the active child window of the main window.
    virtual void activated();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void buttonHovered();

private:
    void backgroundMouseMove();
    void watchActivation();

    SkinableForm* m_frame;
    QWidget* m_body;
    bool m_blnHover = false;
    bool m_loaded = false;
    bool m_watchingActivation = false;
};

}  // namespace skin
