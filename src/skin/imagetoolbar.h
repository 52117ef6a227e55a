#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class QLineEdit;

namespace skin {

class ImageButton;

// The image toolbar of the editors: the panel "Frame10" with the picture buttons
// "imgToolbar1(1)" .. "imgToolbar1(N)", each with a normal, a hover and a pressed picture.
//
// Only one button shows its hover picture at a time: it keeps it until the pointer moves over
// the panel or over the screen's background (resetHover), even when the pointer went straight
// onto another button. A press shows the pressed picture, the release the normal one.
class ImageToolbar : public QFrame {
    Q_OBJECT
public:
    // The pictures of the document editors, in button order: new, search, save, delete, print,
    // first, previous, next, last.
    static QStringList documentPictures();
    // The hand-back button of the registry editor, tenth after the nine of the editors.
    static QString handBackPicture();

    // Left edge of button `index` (1-based) in twips, from the first button's left edge and the
    // width of the pictures in pixels.
    static int buttonLeftTwips(int firstLeftTwips, int index, int pictureWidth);

    explicit ImageToolbar(QWidget* parent = nullptr);

    // The three picture lists, in button order.
    void setPictures(const QList<QPixmap>& norm, const QList<QPixmap>& hover, const QList<QPixmap>& down);
    // Reads "tb_<name>.png", "tb_<name>_hover.png" and "tb_<name>_down.png" from a skin folder.
    void loadPictures(const QStringList& names, const QString& skinPath = QStringLiteral("tspix"));
    // Where the first button stands on the panel, in twips (as designed).
    void setFirstButtonPosition(int leftTwips, int topTwips);

    // Gives every button its normal picture and places buttons 2..N beside the first.
    void PopolaToolBar();

    // A control at the right end of the panel (the record position box of the editors).
    void setTrailingWidget(QWidget* widget);
    // The editors' read-only record position box "txtToolBar" at the right end of the panel.
    QLineEdit* addPositionBox(int width);

    int count() const { return m_buttons.size(); }
    // Button `index`, 1-based.
    ImageButton* button(int index) const;
    bool blnHover() const { return m_blnHover; }
    int intHover() const { return m_intHover; }

    QSize sizeHint() const override;

public Q_SLOTS:
    // The pointer crossed the panel or the screen's background: the hovered button goes back to
    // its normal picture.
    void resetHover();

Q_SIGNALS:
    void clicked(int index);
    void mouseDown(int index, Qt::MouseButton button);
    void mouseMove(int index);
    void mouseUp(int index, Qt::MouseButton button);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectButton(ImageButton* button, int index);
    void showPicture(int index, const QList<QPixmap>& list);
    QPixmap pictureOf(const QList<QPixmap>& list, int index) const;
    QSize trailingSize() const;
    void placeTrailing();

    QList<QPixmap> m_ilstNorm;
    QList<QPixmap> m_ilstHover;
    QList<QPixmap> m_ilstDown;
    QList<ImageButton*> m_buttons;
    QPointer<QWidget> m_trailing;
    int m_firstLeftTwips = 45;
    int m_firstTopTwips = 90;
    bool m_blnHover = false;
    int m_intHover = 0;
};

}  // namespace skin
