/*
 * Tests ButtonFace's width arithmetic and SkinableButton, which paints its face from the skin
 * folder and moves between Normal, Hover and Pressed states on mouse and key input. It reports
 * MouseMove, MouseDown, MouseUp and Click signals, and draws a plain button when the skin picture
 * is missing.
 */
#include "skin/buttonface.h"
#include "skin/skinablebutton.h"
#include "skintesthelpers.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {

using skin::ButtonFace;
using skin::SkinableButton;
using State = SkinableButton::State;

TEST(ButtonFace, MiddleTilesAndRightCapFollowTheWidth) {
    struct Case {
        int width, tiles, rightCap;
    };
    // In every case the right cap sits at width - 16 (83 → 67, 31 → 15). The tile counts match
    // width/15 rounded (83 → 6, 31 → 2).
    for (const Case c : {Case{83, 6, 67}, Case{90, 6, 74}, Case{60, 4, 44}, Case{31, 2, 15}}) {
        SCOPED_TRACE(c.width);
        const ButtonFace f = ButtonFace::forWidth(c.width);
        EXPECT_EQ(f.middleTiles, c.tiles);
        EXPECT_EQ(f.rightCapX, c.rightCap);
        // The right cap always covers the end of the last middle tile.
        EXPECT_LE(f.rightCapX, ButtonFace::kTileWidth * (f.middleTiles + 1));
    }
}

class SkinableButtonTest : public testing::Test {
protected:
    // Copying the skin is a precondition. An 83-pixel width puts the face in the first ButtonFace
    // case.
    void SetUp() override {
        ASSERT_TRUE(m_folder.copied());
        m_parent.resize(300, 100);
        m_button = new SkinableButton(QStringLiteral("Stampa"), &m_parent);
        m_button->setObjectName(QStringLiteral("cmdStampa"));
        m_button->setGeometry(20, 20, 83, 24);
        // Each signal appends its own name, so the tests can check the order of events.
        const auto note = [this](const char* name) {
            return [this, name] { m_events << QLatin1String(name); };
        };
        QObject::connect(m_button, &SkinableButton::Click, note("Click"));
        QObject::connect(m_button, &SkinableButton::MouseDown, note("MouseDown"));
        QObject::connect(m_button, &SkinableButton::MouseMove, note("MouseMove"));
        QObject::connect(m_button, &SkinableButton::MouseUp, note("MouseUp"));
        m_parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }

    skin_testing::SkinFolder m_folder;
    QWidget m_parent;
    SkinableButton* m_button = nullptr;
    QStringList m_events;
};

TEST_F(SkinableButtonTest, HoverPressAndReleaseThenOnlyRefreshGoesBackToNormal) {
    EXPECT_EQ(m_button->state(), State::Normal);
    QTest::mouseMove(m_button, QPoint(40, 2));
    EXPECT_EQ(m_button->state(), State::Hover);
    EXPECT_EQ(m_button->textColor(), QColor(0x00, 0x00, 0x40));

    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(m_button->state(), State::Pressed);
    EXPECT_EQ(m_button->textColor(), QColor(Qt::white));

    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(m_button->state(), State::Hover);
    // Press and release each report a MouseMove before MouseDown and MouseUp, and Click comes
    // last.
    EXPECT_EQ(m_events, (QStringList{"MouseMove", "MouseDown", "MouseMove", "MouseUp", "Click"}));

    // Leaving the button changes nothing by itself.
    QTest::mouseMove(&m_parent, QPoint(250, 80));
    EXPECT_EQ(m_button->state(), State::Hover);
    // Only Refresh returns the button from Hover to Normal.
    m_button->Refresh();
    EXPECT_EQ(m_button->state(), State::Normal);
}

TEST_F(SkinableButtonTest, ReleaseAfterDraggingOffTheButtonStillClicks) {
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(40, 12));
    // Dragging off keeps the button Pressed, so the release still clicks once.
    QTest::mouseMove(m_button, QPoint(200, 60));
    EXPECT_EQ(m_button->state(), State::Pressed);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_EQ(m_events.count(QStringLiteral("Click")), 1);
    EXPECT_EQ(m_events.last(), QStringLiteral("Click"));
}

TEST_F(SkinableButtonTest, DisabledButtonIsGreyAndReactsToNothing) {
    m_button->setEnabled(false);
    // A disabled button turns its text grey and ignores the mouse and the Space key; once enabled,
    // it clicks again.
    EXPECT_EQ(m_button->textColor(), QColor(0x80, 0x80, 0x80));
    QTest::mouseMove(m_button, QPoint(40, 2));
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(40, 12));
    QTest::keyClick(m_button, Qt::Key_Space);
    EXPECT_EQ(m_button->state(), State::Normal);
    EXPECT_TRUE(m_events.isEmpty());

    m_button->setEnabled(true);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(m_events.count(QStringLiteral("Click")), 1);
}

TEST_F(SkinableButtonTest, KeyboardClicks) {
    m_button->setFocus();
    // Space, Return and Enter each click; other keys, such as A, do not.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(m_button, key);
    EXPECT_EQ(m_events.count(QStringLiteral("Click")), 3);
    QTest::keyClick(m_button, Qt::Key_A);
    EXPECT_EQ(m_events.count(QStringLiteral("Click")), 3);
}

TEST_F(SkinableButtonTest, AccessKeyOfTheCaptionClicks) {
    auto* info = new SkinableButton(QStringLiteral("&System Info..."), &m_parent);
    int clicks = 0;
    QObject::connect(info, &SkinableButton::Click, [&] { ++clicks; });
    info->show();
    m_parent.activateWindow();
    // The & in the caption makes Alt+S, sent to the parent window, click the button.
    QTest::keyClick(&m_parent, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SkinableButtonTest, ResizeRepaintsTheNormalFace) {
    QTest::mouseMove(m_button, QPoint(40, 2));
    // Resizing a hovered button puts it back to Normal.
    m_button->resize(120, 24);
    EXPECT_EQ(m_button->state(), State::Normal);
}

TEST_F(SkinableButtonTest, FaceIsDrawnFromTheSkinWithSeeThroughCorners) {
    const QImage face = m_button->grab().toImage();
    // The corner of the picture is its see-through colour: it never shows.
    EXPECT_NE(face.pixelColor(0, 0), QColor(0xFF, 0x00, 0xFF));
    // Inside the face, the skin's light normal face.
    EXPECT_GT(face.pixelColor(40, 2).lightness(), 200);
}

TEST(SkinableButtonFallback, MissingPictureDrawsAPlainButton) {
    // An empty program folder has no skin pictures, but the button still paints an opaque face and
    // clicks.
    testing_support::ProgramFolderFixture empty;
    QWidget parent;
    auto* b = new SkinableButton(QStringLiteral("Chiudi"), &parent);
    b->resize(83, 24);
    int clicks = 0;
    QObject::connect(b, &SkinableButton::Click, [&] { ++clicks; });
    const QImage face = b->grab().toImage();
    EXPECT_NE(face.pixelColor(40, 1), QColor(Qt::transparent));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
