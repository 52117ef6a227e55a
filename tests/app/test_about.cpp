/*
 * Tests the about box against a scratch program folder, scripted message boxes and a fake shell.
 * Each test builds a fresh box only after the folder holds the images and the archive path points
 * into it, so the labels and the picture come from that folder. The tests cover the frame,
 * captions and labels; OK closing the box; the system-info button starting a tool or showing a
 * message; and buttons returning from hover.
 */
#include "app/frmabout.h"
#include "platform/appstate.h"
#include "skin/skinablebutton.h"
#include "skin/skinableform.h"
#include "support/fakeshell.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {

using app::frmAbout;
using skin::SkinableButton;

class AboutTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.copyResource(QStringLiteral("tspix")));
        ASSERT_TRUE(m_folder.copyResource(QStringLiteral("about.png")));
        // Set before the box is built, so its archive label shows this path, as the first test
        // checks.
        platform::appState().PathDatabase = m_folder.file(QStringLiteral("fatturazione.mdb"));
        m_box = std::make_unique<frmAbout>();
        m_box->show();
        // Waiting until the box is exposed lets the simulated mouse clicks and moves reach its
        // buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_box.get()));
    }
    QString label(int index) const {
        // Labels are found by their indexed object names, as label 0 to label 4.
        return m_box->findChild<QLabel*>(QStringLiteral("lblDescription(%1)").arg(index))->text();
    }
    SkinableButton* button(const char* name) const {
        return m_box->findChild<SkinableButton*>(QLatin1String(name));
    }

    testing_support::ProgramFolderFixture m_folder;
    testing_support::ScriptedDialogs m_dialogs;
    testing_support::FakeShell m_shell;
    std::unique_ptr<frmAbout> m_box;
};

TEST_F(AboutTest, ShowsTheProgramInItsSkinnedFrame) {
    EXPECT_EQ(m_box->windowTitle(), QStringLiteral("Informazioni su Tessaro"));
    EXPECT_EQ(m_box->frame()->caption(), QStringLiteral("Informazioni sul programma "));
    EXPECT_FALSE(m_box->frame()->isPlain());
    EXPECT_EQ(label(2), QStringLiteral("Tessaro pro"));
    EXPECT_EQ(label(3), QStringLiteral("versione: Tessaro pro 1.0.1"));
    EXPECT_EQ(label(0), QStringLiteral("web: https://www.tessaro.it"));
    EXPECT_EQ(label(1), QStringLiteral("e-mail: assistenza@tessaro.it"));
    EXPECT_EQ(label(4), QStringLiteral("archivio: ") + m_folder.file(QStringLiteral("fatturazione.mdb")));
    EXPECT_TRUE(m_box->findChild<QLabel*>(QStringLiteral("lblDescription(2)"))->font().bold());
    EXPECT_FALSE(m_box->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
    EXPECT_EQ(button("cmdOK")->caption(), QStringLiteral("OK"));
    EXPECT_EQ(button("cmdSysInfo")->caption(), QStringLiteral("&System Info..."));
    EXPECT_EQ(m_box->body()->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(AboutTest, OkCloses) {
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(m_box->isVisible());
}

TEST_F(AboutTest, SystemInfoStartsTheInstalledTool) {
    // The fake shell resolves the tool's name to this path, and the test expects that path to be
    // started with no message shown.
    m_shell.installed.insert(QStringLiteral("kinfocenter"), QStringLiteral("/usr/bin/kinfocenter"));
    QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
    EXPECT_EQ(m_shell.started, QStringList{QStringLiteral("/usr/bin/kinfocenter")});
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(AboutTest, SystemInfoWithoutAToolOrFailingToStartShowsTheMessage) {
    // Two cases share one message: no tool is installed at all, and a tool is installed but the
    // fake shell refuses to start it.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        // The scripted dialogs are cleared before each case, so each case must show exactly one
        // message.
        m_dialogs.clear();
        if (installed) {
            m_shell.installed.insert(QStringLiteral("hardinfo"), QStringLiteral("/usr/bin/hardinfo"));
            m_shell.canStart = false;
        }
        QTest::mouseClick(button("cmdSysInfo"), Qt::LeftButton);
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.last().text,
                  QStringLiteral("Le informazioni sul sistema non sono disponibili in questa fase"));
        EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Tessaro"));
        EXPECT_EQ(m_dialogs.last().buttons, platform::Buttons::Ok);
    }
}

TEST_F(AboutTest, MovingOverTheBoxPutsTheButtonsBack) {
    SkinableButton* ok = button("cmdOK");
    // A move over the button puts it in its hover state; a move over the body of the box must set
    // it back to normal.
    QTest::mouseMove(ok, QPoint(10, 3));
    EXPECT_EQ(ok->state(), SkinableButton::State::Hover);
    QTest::mouseMove(m_box->body(), QPoint(5, 5));
    EXPECT_EQ(ok->state(), SkinableButton::State::Normal);
}

}  // namespace
