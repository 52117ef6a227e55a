/*
 * Tests the skinned frame that a screen lays over its host widget. LoadSkin copies the caption and
 * back colour onto the host, sizes the frame to the host, shows only the caption buttons the
 * settings allow, and masks the frame so that only caption and borders belong to it. Values set
 * after a load reach the host only at the next LoadSkin. A missing folder or picture gives a plain
 * frame that is still drawn and still has buttons. FrameInArea wraps the host in an MDI sub-window
 * through ui::Screens and checks maximise, restore, caption drag and close against that
 * sub-window.
 */
#include "skin/imagebutton.h"
#include "skin/skinableform.h"
#include "skin/skinfolder.h"
#include "skintesthelpers.h"
#include "ui/screens.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

using skin::FrameSettings;
using skin::SkinableForm;
using skin_testing::waitFor;

// Builds the settings every test starts from, with the caption and the colours the assertions
// compare against; the skin folder is the relative name "tspix", and only the maximise button
// varies between tests.
FrameSettings screenSettings(bool maximize) {
    FrameSettings s;
    s.caption = QStringLiteral("Fatture");
    s.skinPath = QStringLiteral("tspix");
    s.backColor = QColor(0xCE, 0xCE, 0xCE);
    s.foreColor = QColor(0x00, 0x00, 0x40);
    s.captionColor = QColor(0x00, 0x00, 0x40);
    s.captionTop = 0;
    s.maximizeBtn = maximize;
    s.minimizeBtn = false;
    return s;
}

class SkinableFormTest : public testing::Test {
protected:
    // An assertion in SetUp stops the test before its body runs, so no test ever works on a skin
    // folder that failed to copy.
    void SetUp() override { ASSERT_TRUE(m_folder.copied()); }
    skin_testing::SkinFolder m_folder;
};

TEST_F(SkinableFormTest, LoadSkinLaysTheFrameOverItsHost) {
    QWidget host;
    host.resize(600, 400);
    host.setWindowTitle(QStringLiteral("frmFattura"));
    auto* frame = new SkinableForm(screenSettings(false), &host);
    frame->LoadSkin(&host);

    EXPECT_FALSE(frame->isPlain());
    // The frame must cover the whole host, here 600 by 400 from the origin.
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Fatture"));
    EXPECT_EQ(host.palette().color(QPalette::Window), QColor(0xCE, 0xCE, 0xCE));
    EXPECT_EQ(frame->captionTextColor(), QColor(0x00, 0x00, 0x40));
    // The caption pieces must reach the right edge: the middle piece's left plus its width plus
    // the right piece's width must equal the host width of 600.
    EXPECT_EQ(frame->frameLayout().captionMiddle.left() + frame->frameLayout().captionMiddle.width() +
                  frame->frameLayout().captionRight.width(),
              600);
    // Without maximise button neither maximise nor restore shows; no screen has minimise.
    EXPECT_TRUE(frame->closeButton()->isVisibleTo(&host));
    EXPECT_FALSE(frame->maximizeButton()->isVisibleTo(&host));
    EXPECT_FALSE(frame->restoreButton()->isVisibleTo(&host));
    EXPECT_FALSE(frame->minimizeButton()->isVisibleTo(&host));
    // The close button is placed exactly on the rectangle that frameLayout computed for it.
    EXPECT_EQ(frame->closeButton()->geometry(), frame->frameLayout().closeButton);

    // The frame covers caption and borders only; the client area is the host's.
    EXPECT_TRUE(frame->mask().contains(QPoint(300, 20)));
    EXPECT_FALSE(frame->mask().contains(QPoint(300, 200)));
}

// LoadSkin copies caption and back colour to the host when it runs; the setters only store the
// values, so the host keeps the first values until the skin is loaded again.
TEST_F(SkinableFormTest, PropertiesSetLaterWaitForTheNextLoadSkin) {
    QWidget host;
    host.resize(400, 300);
    auto* frame = new SkinableForm(screenSettings(true), &host);
    frame->LoadSkin(&host);
    frame->setCaption(QStringLiteral("Altro"));
    frame->setBackColor(Qt::white);
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Fatture"));
    EXPECT_EQ(host.palette().color(QPalette::Window), QColor(0xCE, 0xCE, 0xCE));

    // The title is changed by hand first, to show that the second LoadSkin overwrites whatever the
    // screen set in the meantime.
    host.setWindowTitle(QStringLiteral("impostato dallo schermo"));
    frame->LoadSkin(&host);
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Altro"));
    EXPECT_EQ(host.palette().color(QPalette::Window), QColor(Qt::white));
    // The text in the bar keeps the caption the frame was created with.
    EXPECT_EQ(frame->captionText(), QStringLiteral("Fatture"));
}

// The host is shown before the resize; the frame then follows the new size, and its 10-pixel
// bottom border starts at 380 - 10 = 370.
TEST_F(SkinableFormTest, FrameFollowsItsHostsSize) {
    QWidget host;
    host.resize(400, 300);
    auto* frame = new SkinableForm(screenSettings(false), &host);
    frame->LoadSkin(&host);
    host.show();
    host.resize(520, 380);
    EXPECT_EQ(frame->size(), QSize(520, 380));
    EXPECT_EQ(frame->frameLayout().bottomBorder, QRect(0, 370, 520, 10));
}

// Both paths must fall back: a folder that does not exist, and the real skin folder with one
// picture removed.
TEST(SkinableFormFallback, MissingSkinGivesAPlainFrame) {
    testing_support::ProgramFolderFixture folder;
    // No folder at all, and a folder that lacks one picture.
    ASSERT_TRUE(folder.copyResource(QStringLiteral("tspix")));
    // Removing a single picture is enough to make the skin count as missing.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("tspix/img_Borders.bmp"))));
    for (const QString& path : {QStringLiteral("nessuna_cartella"), QStringLiteral("tspix")}) {
        SCOPED_TRACE(path.toStdString());
        QWidget host;
        host.resize(400, 300);
        FrameSettings s = screenSettings(true);
        s.skinPath = path;
        auto* frame = new SkinableForm(s, &host);
        frame->LoadSkin(&host);
        EXPECT_TRUE(frame->isPlain());
        EXPECT_EQ(host.windowTitle(), QStringLiteral("Fatture"));
        // Even the plain frame gives its buttons pictures, so they are never drawn empty.
        EXPECT_FALSE(frame->closeButton()->picture().isNull());
        EXPECT_FALSE(frame->maximizeButton()->picture().isNull());
        // The close button must fit inside the 400-pixel-wide host.
        EXPECT_TRUE(frame->frameLayout().closeButton.right() < 400);
        // The rendered host is sampled in the caption (200, 10) and on the left border (0, 200);
        // neither pixel may show the screen's grey back colour.
        const QImage drawn = host.grab().toImage();
        // A solid caption bar and a border, not the grey of the screen.
        EXPECT_NE(drawn.pixelColor(200, 10), QColor(0xCE, 0xCE, 0xCE));
        EXPECT_NE(drawn.pixelColor(0, 200), QColor(0xCE, 0xCE, 0xCE));
    }
}

// The current folder is changed for the test and put back at the end; the program folder holds no
// skin folder at all.
TEST(SkinFolder, RelativeFolderIsLookedUpInTheWorkingFolderFirst) {
    testing_support::ProgramFolderFixture program;
    QTemporaryDir working;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // With no folder of that name in the working folder, the program folder's path comes back even
    // though nothing exists there.
    EXPECT_EQ(skin::resolveSkinFolder(QStringLiteral("tspix")), program.file(QStringLiteral("tspix")));
    QDir(working.path()).mkdir(QStringLiteral("tspix"));
    // Canonical paths are compared so that a relative result and an absolute one count as equal.
    EXPECT_EQ(QDir(skin::resolveSkinFolder(QStringLiteral("tspix"))).canonicalPath(),
              QDir(working.path() + QStringLiteral("/tspix")).canonicalPath());
    QDir::setCurrent(before);
    // An absolute path is returned unchanged.
    EXPECT_EQ(skin::resolveSkinFolder(QStringLiteral("/opt/skin")), QStringLiteral("/opt/skin"));
}

// A screen inside the main window's area, as the program shows every screen.
class FrameInArea : public SkinableFormTest {
protected:
    // The order matters: the area is shown, the host gets its close filter and frame, Screens
    // wraps the host in a sub-window, and the test waits until the sub-window is resized and the
    // host really is 400 by 300. Only then does LoadSkin run, so the layout is computed from the
    // final host size.
    void SetUp() override {
        SkinableFormTest::SetUp();
        m_area.resize(900, 700);
        m_area.show();
        m_host = new QWidget;
        m_host->setObjectName(QStringLiteral("frmProva"));
        m_host->resize(400, 300);
        // Each Close event that reaches the host is counted, so the test can check that closing
        // passes through the host.
        m_host->installEventFilter(&m_closeCounter);
        m_frame = new SkinableForm(screenSettings(true), m_host);
        m_screens.show(m_host);
        m_sub = qobject_cast<QMdiSubWindow*>(m_host->parentWidget());
        ASSERT_NE(m_sub, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_area));
        m_sub->resize(400, 300);
        ASSERT_TRUE(waitFor([&] { return m_host->size() == QSize(400, 300); }));
        m_frame->LoadSkin(m_host);
    }

    // The filter returns false, so every event still reaches the host.
    struct CloseCounter : QObject {
        int closes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Close) ++closes;
            return false;
        }
    };

    // Presses, moves and releases in the frame's own coordinates, offsetting by `by`.
    void drag(QPoint from, QPoint by) {
        QTest::mousePress(m_frame, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_frame, from + by);
        QTest::mouseRelease(m_frame, Qt::LeftButton, {}, from + by);
    }

    QMdiArea m_area;
    // Declared after m_area, so Screens is built after the area it points to and destroyed before
    // it.
    ui::Screens m_screens{&m_area};
    CloseCounter m_closeCounter;
    QWidget* m_host = nullptr;
    SkinableForm* m_frame = nullptr;
    QMdiSubWindow* m_sub = nullptr;
};

// The viewport size is taken before maximising. Maximise must fill it exactly, and restore must
// return to the 400 by 300 size set in SetUp.
TEST_F(FrameInArea, MaximiseThenRestoreFitsTheAreaThenTheEarlierSize) {
    const QSize viewport = m_area.viewport()->size();
    QTest::mouseClick(m_frame->maximizeButton(), Qt::LeftButton);
    EXPECT_TRUE(m_sub->isMaximized());
    // The resize arrives through events, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return m_frame->size() == viewport; }));
    EXPECT_EQ(m_frame->frameLayout().host, viewport);
    EXPECT_TRUE(m_frame->restoreButton()->isVisibleTo(m_host));
    EXPECT_FALSE(m_frame->maximizeButton()->isVisibleTo(m_host));

    QTest::mouseClick(m_frame->restoreButton(), Qt::LeftButton);
    EXPECT_FALSE(m_sub->isMaximized());
    ASSERT_TRUE(waitFor([&] { return m_frame->size() == QSize(400, 300); }));
    EXPECT_TRUE(m_frame->maximizeButton()->isVisibleTo(m_host));
    EXPECT_FALSE(m_frame->restoreButton()->isVisibleTo(m_host));
}

TEST_F(FrameInArea, DraggingTheCaptionMovesTheScreen) {
    const QPoint start = m_sub->pos();
    // A drag that starts in the middle caption piece moves the sub-window by the same offset, 30
    // by 20.
    drag(m_frame->frameLayout().captionMiddle.center(), QPoint(30, 20));
    EXPECT_EQ(m_sub->pos(), start + QPoint(30, 20));

    // The left piece does not take the drag.
    drag(QPoint(5, 20), QPoint(40, 40));
    EXPECT_EQ(m_sub->pos(), start + QPoint(30, 20));
}

// A maximised screen keeps its position when its caption is dragged.
TEST_F(FrameInArea, DraggingAMaximisedScreenDoesNothing) {
    QTest::mouseClick(m_frame->maximizeButton(), Qt::LeftButton);
    const QPoint at = m_sub->pos();
    drag(m_frame->frameLayout().captionMiddle.center(), QPoint(30, 20));
    EXPECT_EQ(m_sub->pos(), at);
}

// The QPointer becomes null once the sub-window is deleted. One click must send exactly one Close
// to the host, remove the sub-window and leave no open screens.
TEST_F(FrameInArea, CloseRunsTheScreensClosingHandler) {
    QPointer<QMdiSubWindow> sub = m_sub;
    QTest::mouseClick(m_frame->closeButton(), Qt::LeftButton);
    EXPECT_EQ(m_closeCounter.closes, 1);
    EXPECT_TRUE(waitFor([&] { return sub.isNull(); }));
    EXPECT_TRUE(m_screens.openScreens().isEmpty());
}

}  // namespace
