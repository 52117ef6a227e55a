/*
 * Tests frmSplash against a program folder whose splash.bmp is drawn in SetUp: a background fill
 * with a blue rectangle that reaches the image's last column. They check that a new splash takes
 * its picture's size, frameless splash-screen flags, a mask and a running one-second timer. They
 * check that the fourth Timer_Timer call hides it and emits closed, and that a key closes it while
 * a click does not. They also check that a key sent during the Show event still lets showModal
 * return, and that showModal returns at once when the folder holds no picture.
 */
#include "app/frmsplash.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using app::frmSplash;

class SplashTest : public testing::Test {
protected:
    void SetUp() override {
        // A rounded splash whose right-most column is solid from top to bottom.
        QImage img(60, 40, QImage::Format_RGB32);
        // This fill covers the whole image first; the point (5, 20) lies only in it, and the test
        // below expects that point outside the mask.
        img.fill(QColor(0xFF, 0x00, 0xFF));
        QPainter p(&img);
        // fillRect(10, 5, 50, 30) covers x 10 to 59 and y 5 to 34, so it reaches the last column
        // of the 60-pixel-wide image; (59, 20) checked below lies inside it.
        p.fillRect(10, 5, 50, 30, QColor(0x1B, 0x6E, 0xBB));
        p.end();
        // The file goes into the fixture's folder, which is where the splash finds its picture, as
        // hasPicture() in the first test shows; a failed save aborts the test before any splash is
        // built.
        ASSERT_TRUE(img.save(m_folder.file(QStringLiteral("splash.bmp"))));
    }
    // Members are constructed before SetUp runs, so the folder already exists when SetUp writes
    // the bitmap into it.
    testing_support::ProgramFolderFixture m_folder;
};

TEST_F(SplashTest, ShapedFromItsPictureAndTimed) {
    frmSplash splash;
    ASSERT_TRUE(splash.hasPicture());
    // The window takes the bitmap's 60 x 40 size, and so does the picMainSkin label checked below.
    EXPECT_EQ(splash.size(), QSize(60, 40));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("picMainSkin"))->size(), QSize(60, 40));
    // (59, 20) lies in the blue rectangle and is kept; (5, 20) lies only in the background fill
    // and is cut away.
    EXPECT_TRUE(splash.mask().contains(QPoint(59, 20)));
    EXPECT_FALSE(splash.mask().contains(QPoint(5, 20)));
    auto* timer = splash.findChild<QTimer*>(QStringLiteral("Timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->isActive());
    // No tick has run yet, so the counter is still 0.
    EXPECT_EQ(splash.SecondiTrascorsi(), 0);
}

TEST_F(SplashTest, ClosesOnTheFourthTick) {
    frmSplash splash;
    splash.show();
    QSignalSpy closed(&splash, &frmSplash::closed);
    for (int tick = 1; tick <= 3; ++tick) {
        // Calling the slot directly drives each tick without waiting out the 1000 ms interval.
        splash.Timer_Timer();
        EXPECT_EQ(splash.SecondiTrascorsi(), tick);
        EXPECT_TRUE(splash.isVisible());
    }
    // The fourth tick hides the window and emits closed exactly once.
    splash.Timer_Timer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(SplashTest, AnyKeyClosesAtOnceAClickDoesNot) {
    frmSplash splash;
    splash.show();
    // The window must be mapped before synthesized mouse and key events reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(splash.isVisible());
    // Any key closes the splash, while the click on the picture above did not.
    QTest::keyClick(&splash, Qt::Key_X);
    EXPECT_FALSE(splash.isVisible());
}

// Presses a key on the splash while it is being shown, before its wait has begun.
class KeyWhileShowing : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter is installed on the application, so it sees events for every object;
        // qobject_cast picks out the splash as it becomes visible.
        if (event->type() == QEvent::Show && qobject_cast<frmSplash*>(watched)) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QCoreApplication::sendEvent(watched, &key);
        }
        // Returning false lets the Show event go on to the splash as usual.
        return false;
    }
};

TEST_F(SplashTest, AKeyBeforeTheWaitBeginsStillEndsIt) {
    KeyWhileShowing presser;
    qApp->installEventFilter(&presser);
    // Without the fix the wait never ends: close the forgotten splash once more to get out.
    bool rescued = false;
    QObject guard;
    // After 3000 ms this closes any splash still open so that showModal returns; rescued records
    // that it had to. Tying the timer to guard drops it when the test ends, so it cannot fire in
    // later tests.
    QTimer::singleShot(3000, &guard, [&rescued] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<frmSplash*>(w)) {
                rescued = true;
                splash->close();
            }
    });
    QElapsedTimer clock;
    clock.start();
    frmSplash::showModal();
    // The filter is removed before presser is destroyed at the end of the test.
    qApp->removeEventFilter(&presser);
    EXPECT_FALSE(rescued);
    // Ending well under 1000 ms shows that the key ended the wait, before even the first timer
    // tick.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(SplashWithoutPicture, ShowModalReturnsAtOnce) {
    // This fixture's folder holds no splash.bmp.
    testing_support::ProgramFolderFixture empty;
    frmSplash::showModal();
    frmSplash splash;
    EXPECT_FALSE(splash.hasPicture());
}

}  // namespace
