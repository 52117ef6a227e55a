/*
 * Tests ImageToolbar, which holds a row of numbered ImageButtons built by PopolaToolBar from three
 * picture lists (normal, hover, down). Flat-coloured pictures let each test read which picture a
 * button shows. Hover belongs to one button at a time and ends only when the pointer crosses the
 * panel itself. A left click emits clicked with the button's 1-based index.
 */
#include "skin/imagebutton.h"
#include "skin/imagetoolbar.h"
#include "skintesthelpers.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QTest>

namespace {

using skin::ImageButton;
using skin::ImageToolbar;

TEST(ImageToolbarArithmetic, ButtonsStand608TwipsApart) {
    // Each later button adds 608 twips: button 10 is 9 × 608 = 5472 twips past the first.
    EXPECT_EQ(ImageToolbar::buttonLeftTwips(45, 1, 32), 45);
    EXPECT_EQ(ImageToolbar::buttonLeftTwips(45, 2, 32), 45 + 608);
    EXPECT_EQ(ImageToolbar::buttonLeftTwips(45, 10, 32), 45 + 5472);
    EXPECT_EQ(ImageToolbar::buttonLeftTwips(90, 10, 32), 90 + 5472);
}

// Three pictures per button, each a flat colour so a test can tell which one shows.
QPixmap flat(QRgb colour) {
    QPixmap p(32, 32);
    p.fill(QColor(colour));
    return p;
}
// Button i gets base + (i - 1), so one pixel tells both the state and the button.
constexpr QRgb kNorm = 0xFF102030, kHover = 0xFF405060, kDown = 0xFF708090;

class ImageToolbarTest : public testing::Test {
protected:
    // The screen is shown and exposed before any test, so synthetic mouse events reach the
    // buttons.
    void SetUp() override {
        m_toolbar = new ImageToolbar(&m_screen);
        m_toolbar->setGeometry(0, 0, 500, 48);
        QList<QPixmap> norm, hover, down;
        for (int i = 0; i < 10; ++i) {
            norm << flat(kNorm + i);
            hover << flat(kHover + i);
            down << flat(kDown + i);
        }
        m_toolbar->setPictures(norm, hover, down);
        m_toolbar->PopolaToolBar();
        QObject::connect(m_toolbar, &ImageToolbar::clicked, [this](int i) { m_clicks << i; });
        m_screen.resize(520, 100);
        m_screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_screen));
    }

    // Buttons are indexed from 1, and pixel (5, 5) of a flat picture is its colour.
    QRgb shown(int index) const { return m_toolbar->button(index)->picture().toImage().pixel(5, 5); }
    ImageButton* button(int index) const { return m_toolbar->button(index); }

    QWidget m_screen;
    ImageToolbar* m_toolbar = nullptr;
    QList<int> m_clicks;
};

TEST_F(ImageToolbarTest, PopolaToolBarPlacesTheButtonsInARow) {
    ASSERT_EQ(m_toolbar->count(), 10);
    EXPECT_EQ(m_toolbar->objectName(), QStringLiteral("Frame10"));
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(button(i)->objectName(), QStringLiteral("imgToolbar1(%1)").arg(i));
        EXPECT_EQ(button(i)->size(), QSize(32, 32));
        EXPECT_EQ(button(i)->y(), 6);
        EXPECT_EQ(shown(i), kNorm + i - 1);
        EXPECT_TRUE(button(i)->toolTip().isEmpty());
    }
    // 45 twips at 15 per pixel is 3 pixels.
    EXPECT_EQ(button(1)->x(), 3);
    EXPECT_EQ(button(10)->x(), 368);  // (45 + 5472) twips = 367.8 pixels

    // Building again gives the same row, not a second one.
    m_toolbar->PopolaToolBar();
    EXPECT_EQ(m_toolbar->count(), 10);
    // The old buttons are gone, not just hidden behind new ones.
    EXPECT_EQ(m_toolbar->findChildren<ImageButton*>().size(), 10);
}

// Moving straight from one button to another keeps the hover on the first; only a move over the
// panel clears it.
TEST_F(ImageToolbarTest, OneButtonHoversUntilThePanelIsCrossed) {
    QTest::mouseMove(button(2), QPoint(10, 10));
    EXPECT_EQ(shown(2), kHover + 1);
    EXPECT_TRUE(m_toolbar->blnHover());
    EXPECT_EQ(m_toolbar->intHover(), 2);

    // Straight onto the next button, with no move reported over the panel between them.
    QTest::mouseMove(button(3), QPoint(10, 10));
    EXPECT_EQ(shown(2), kHover + 1);
    EXPECT_EQ(shown(3), kNorm + 2);

    QTest::mouseMove(m_toolbar, QPoint(490, 40));
    EXPECT_EQ(shown(2), kNorm + 1);
    EXPECT_FALSE(m_toolbar->blnHover());
    QTest::mouseMove(button(3), QPoint(10, 10));
    EXPECT_EQ(shown(3), kHover + 2);
}

// After a click, the button stays on the normal picture while the pointer remains on it, until the
// panel is crossed.
TEST_F(ImageToolbarTest, PressShowsDownReleaseShowsNormalAndClicks) {
    QTest::mouseMove(button(5), QPoint(10, 10));
    QTest::mousePress(button(5), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(shown(5), kDown + 4);
    QTest::mouseRelease(button(5), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(shown(5), kNorm + 4);
    EXPECT_EQ(m_clicks, QList<int>{5});

    // The pointer stays on the button: it keeps the normal picture until the panel is crossed.
    QTest::mouseMove(button(5), QPoint(12, 12));
    EXPECT_EQ(shown(5), kNorm + 4);
    QTest::mouseMove(m_toolbar, QPoint(490, 40));
    QTest::mouseMove(button(5), QPoint(12, 12));
    EXPECT_EQ(shown(5), kHover + 4);
}

// The right button shows the down picture too, but only the left button emits clicked.
TEST_F(ImageToolbarTest, RightButtonShowsDownButDoesNotClick) {
    QTest::mousePress(button(1), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(shown(1), kDown);
    QTest::mouseRelease(button(1), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(shown(1), kNorm);
    EXPECT_TRUE(m_clicks.isEmpty());
}

TEST(ImageToolbarPictures, SkinPicturesAndMissingOnes) {
    skin_testing::SkinFolder folder;
    ASSERT_TRUE(folder.copied());
    QWidget screen;
    auto* toolbar = new ImageToolbar(&screen);
    QStringList names = ImageToolbar::documentPictures();
    // "mancante" is not in the skin folder; it becomes the 11th button.
    names << ImageToolbar::handBackPicture() << QStringLiteral("mancante");
    toolbar->loadPictures(names);
    toolbar->PopolaToolBar();
    ASSERT_EQ(toolbar->count(), 11);
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toolbar->button(i)->picture().size(), QSize(32, 32));
    }
    // A picture the folder lacks still gives a visible, usable button.
    const QImage missing = toolbar->button(11)->picture().toImage();
    // The missing picture is still drawn with a visible pixel at (16, 3), not left fully
    // transparent.
    EXPECT_GT(qAlpha(missing.pixel(16, 3)), 0);
}

}  // namespace
