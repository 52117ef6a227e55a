/*
 * Tests SkinnedScreen through ProvaScreen, which fills body() with a toolbar, a label and a button
 * and counts its load() calls. SetUp turns on the wait cursor before the screen is shown through
 * ui::Screens, and the first test expects it to be gone once the screen is up. The tests check
 * that load runs once with the title already set, that the frame gets its settings and its skin,
 * that the body lies inside the caption and borders, and that moving the mouse over the background
 * clears the hover state of the button and the toolbar.
 */
#include "skin/imagebutton.h"
#include "skin/imagetoolbar.h"
#include "skin/skinablebutton.h"
#include "skin/skinableform.h"
#include "skin/skinnedscreen.h"
#include "skintesthelpers.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

using skin::SkinableButton;
using skin::SkinnedScreen;

class ProvaScreen : public SkinnedScreen {
public:
    // The caption "Prova" is the window title that load() records.
    ProvaScreen() : SkinnedScreen(QStringLiteral("frmProva"), QStringLiteral("Prova"), true) {
        resize(500, 320);
        auto* layout = new QVBoxLayout(body());
        toolbar = new skin::ImageToolbar(body());
        toolbar->setMinimumHeight(44);
        QPixmap norm(32, 32), hover(32, 32);
        norm.fill(Qt::gray);
        hover.fill(Qt::yellow);
        // The first and third picture lists are grey and the second is yellow; a later test
        // expects grey once the hover ends.
        toolbar->setPictures({norm, norm}, {hover, hover}, {norm, norm});
        toolbar->PopolaToolBar();
        label = new QLabel(QStringLiteral("Numero"), body());
        label->setMinimumHeight(40);
        button = new SkinableButton(QStringLiteral("Chiudi"), body());
        button->setObjectName(QStringLiteral("cmdChiudi"));
        layout->addWidget(toolbar);
        layout->addWidget(label);
        layout->addWidget(button);
        layout->addStretch();
    }
    int loads = 0;
    QString titleWhileLoading;
    skin::ImageToolbar* toolbar;
    QLabel* label;
    SkinableButton* button;

protected:
    // Counts calls and records the title seen during load, so tests can check that loading runs
    // once and after the title is set.
    void load() override {
        ++loads;
        titleWhileLoading = windowTitle();
    }
};

class SkinnedScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.copied());
        m_area.resize(900, 700);
        m_area.show();
        // The wait cursor is shown before the screen opens; TearDown turns it off even when a test
        // fails.
        ui::CursoreAttesa();
        m_screen = new ProvaScreen;
        m_screens.show(m_screen);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_area));
    }
    void TearDown() override { ui::CursoreNormale(); }

    skin_testing::SkinFolder m_folder;
    QMdiArea m_area;
    ui::Screens m_screens{&m_area};
    ProvaScreen* m_screen = nullptr;
};

TEST_F(SkinnedScreenTest, LoadsOnceWithItsSkinAndGivesBackThePointer) {
    EXPECT_EQ(m_screen->loads, 1);
    EXPECT_EQ(m_screen->titleWhileLoading, QStringLiteral("Prova"));
    EXPECT_FALSE(ui::isWaitCursorShown());
    // Showing the screen keeps the 500 by 320 size the constructor gave it.
    EXPECT_EQ(m_screen->size(), QSize(500, 320));  // the size the screen gave itself
    skin::SkinableForm* frame = m_screen->frame();
    EXPECT_EQ(frame->objectName(), QStringLiteral("ctrl_SkinableForm1"));
    EXPECT_EQ(frame->host(), m_screen);
    EXPECT_FALSE(frame->isPlain());
    EXPECT_EQ(frame->backColor(), QColor(0xCE, 0xCE, 0xCE));
    EXPECT_EQ(frame->captionColor(), QColor(0x00, 0x00, 0x40));
    EXPECT_EQ(frame->skinPath(), QStringLiteral("tspix"));
    EXPECT_TRUE(frame->maximizeBtn());
    EXPECT_FALSE(frame->minimizeBtn());

    // Hiding and showing the screen again must not run load a second time.
    m_screen->hide();
    m_screen->show();
    EXPECT_EQ(m_screen->loads, 1);
}

TEST_F(SkinnedScreenTest, BodyLiesBelowTheCaptionAndInsideTheBorders) {
    const QRect body = m_screen->body()->geometry();
    // The body starts 48 pixels down and 10 pixels in. Because right() and bottom() are inclusive,
    // width - 11 leaves a 10-pixel border on the right, and height - 11 does the same at the
    // bottom.
    EXPECT_EQ(body.top(), 48);
    EXPECT_EQ(body.left(), 10);
    EXPECT_EQ(body.right(), m_screen->width() - 11);
    EXPECT_EQ(body.bottom(), m_screen->height() - 11);
    // The frame's mask must not overlap the body, so body widgets receive their own clicks.
    EXPECT_FALSE(m_screen->frame()->mask().intersects(body));
}

TEST_F(SkinnedScreenTest, MovingOverTheBackgroundPutsTheButtonsBack) {
    // (10, 3) lies inside the button, which puts it in the Hover state.
    QTest::mouseMove(m_screen->button, QPoint(10, 3));
    EXPECT_EQ(m_screen->button->state(), SkinableButton::State::Hover);
    EXPECT_TRUE(m_screen->blnHover());

    // A label is part of the background.
    QTest::mouseMove(m_screen->label, QPoint(5, 5));
    EXPECT_EQ(m_screen->button->state(), SkinableButton::State::Normal);
    EXPECT_FALSE(m_screen->blnHover());

    QTest::mouseMove(m_screen->button, QPoint(10, 3));
    // The bottom-left corner of the body lies below the stretch, on bare background.
    QTest::mouseMove(m_screen->body(), QPoint(2, m_screen->body()->height() - 2));
    EXPECT_EQ(m_screen->button->state(), SkinableButton::State::Normal);
}

TEST_F(SkinnedScreenTest, MovingOverTheBackgroundEndsTheToolbarHover) {
    // Hovering toolbar button 1 sets the toolbar's hover flag; moving onto the label clears it and
    // brings back the grey normal picture.
    skin::ImageButton* first = m_screen->toolbar->button(1);
    QTest::mouseMove(first, QPoint(5, 5));
    EXPECT_TRUE(m_screen->toolbar->blnHover());
    QTest::mouseMove(m_screen->label, QPoint(5, 5));
    EXPECT_FALSE(m_screen->toolbar->blnHover());
    EXPECT_EQ(first->picture().toImage().pixelColor(3, 3), QColor(Qt::gray));
}

}  // namespace
