// The viewer of the log database, through the real screen.
#include "data/database.h"
#include "data/recordset.h"
#include "diagnostics/deb.h"
#include "diagnostics/frmdeb.h"
#include "diagnostics/trap.h"
#include "skin/imagebutton.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using diagnostics::Deb;
using diagnostics::frmDeb;
using namespace testing_support;

namespace {

// The information message shown when the log table holds no record.
const QString kNoData = QStringLiteral("Nessun dato disponibile.");

// Each test gets a program folder with the tspix resource, a log folder and an empty log database
// made with the logger's password, plus scripted dialogs and a clock fixed at 7 March 2005
// 14:05:09. Members are built in declaration order, so m_folder exists before m_path is taken from
// it.
class LogViewer : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.copyResource(QStringLiteral("tspix"));
        QDir().mkpath(m_folder.file(QStringLiteral("log")));
        data::createLogDatabase(m_path, Deb::instance().password());
    }
    // Tests that install frmDeb::showModal on the singleton would leave it for later tests without
    // this reset.
    void TearDown() override { Deb::instance().setLogViewer({}); }

    // Record i gets error number i, class "cls<i>" and note "nota <i>", written in order so the
    // viewer shows record i as the i-th; the tests below rely on cls1 being first.
    void addRecords(int count) {
        for (int i = 1; i <= count; ++i)
            Deb::instance().WriteDbErrLog(platform::Error(i, QStringLiteral("Errore %1").arg(i)),
                                          QStringLiteral("cls%1").arg(i), QStringLiteral("frmX.Routine"),
                                          QStringLiteral("nota %1").arg(i), m_path);
    }
    // Each call opens a new connection, so counts and values read what the viewer has written so
    // far.
    std::unique_ptr<data::Database> logDatabase() const {
        return data::Database::open(m_path, QStringLiteral(";PWD=") + Deb::instance().password());
    }
    qlonglong records() const {
        return logDatabase()->scalar(QStringLiteral("select count(*) from debby")).toLongLong();
    }

    // The viewer as ReadDbLog shows it, but not waited for.
    std::unique_ptr<frmDeb> open() {
        // The viewer is built on the path directly, so the checks ReadDbLog makes on the file are
        // skipped, and it is shown without a modal loop so the test keeps control.
        auto viewer = std::make_unique<frmDeb>(m_path);
        viewer->show();
        // Waiting for the window to be exposed lets geometry checks and mouse clicks act on a
        // laid-out window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        return viewer;
    }
    // Fields are found by object name; a missing one answers null.
    static QLineEdit* field(const frmDeb& viewer, const char* name) {
        return viewer.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // The position text has the form "Log Record N°i di n".
    static QString position(const frmDeb& viewer) { return field(viewer, "txtRecords")->text(); }
    static void click(frmDeb& viewer, int button) {
        // Toolbar buttons are child widgets named imgToolbar1(<index>); a mouse click goes through
        // the screen's own click handling.
        QWidget* picture = viewer.findChild<QWidget*>(QStringLiteral("imgToolbar1(%1)").arg(button));
        // A failed ASSERT here returns from click only, so the calling test goes on and reports
        // later failures too.
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, Qt::LeftButton);
    }

    ProgramFolderFixture m_folder;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9))};
    const QString m_path = m_folder.file(QStringLiteral("log/deb.mdb"));
};

TEST_F(LogViewer, AnEmptyTableSaysSoAndShowsAnEmptyFormThatMovesNowhere) {
    auto viewer = open();
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, kNoData);
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Information);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Tessaro"));
    // With no record, every field stays empty and disabled.
    for (const char* name : {"txtID", "txtClasse", "txtDataOra", "txtDescrizioneErrore", "txtNumeroErrore",
                             "txtRoutine", "txtNota"}) {
        EXPECT_TRUE(field(*viewer, name)->text().isEmpty()) << name;
        EXPECT_FALSE(field(*viewer, name)->isEnabled()) << name;
    }
    m_dialogs.clear();
    // Navigation and Print on the empty table show nothing and write nothing, as the unchanged
    // count shows.
    for (int button : {frmDeb::First, frmDeb::Previous, frmDeb::Next, frmDeb::Last, frmDeb::Print})
        click(*viewer, button);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(records(), 0);
}

TEST_F(LogViewer, MovesKeepToTheEndsAndTheFieldsShowTheRecord) {
    addRecords(5);
    auto viewer = open();
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    // The viewer opens on the first of the five records.
    EXPECT_EQ(position(*viewer), QStringLiteral("Log Record N°1 di 5"));
    // The whole position text shows inside the toolbar panel.
    EXPECT_TRUE(viewer->findChild<QWidget*>(QStringLiteral("Frame10"))
                    ->rect()
                    .contains(field(*viewer, "txtRecords")->geometry()));
    EXPECT_EQ(field(*viewer, "txtClasse")->text(), QStringLiteral("cls1"));
    // The date is the one the fixed clock gave when the records were written, in year-day-month
    // form.
    EXPECT_EQ(field(*viewer, "txtDataOra")->text(), QStringLiteral("050703 14.05.09"));
    EXPECT_EQ(field(*viewer, "txtRoutine")->text(), QStringLiteral("frmX.Routine"));

    const struct {
        int button;
        const char* position;
        const char* classe;
    } steps[] = {
        {frmDeb::Previous, "Log Record N°1 di 5", "cls1"}, {frmDeb::Next, "Log Record N°2 di 5", "cls2"},
        {frmDeb::Last, "Log Record N°5 di 5", "cls5"},     {frmDeb::Next, "Log Record N°5 di 5", "cls5"},
        {frmDeb::Previous, "Log Record N°4 di 5", "cls4"}, {frmDeb::First, "Log Record N°1 di 5", "cls1"},
    };
    for (const auto& step : steps) {
        click(*viewer, step.button);
        EXPECT_EQ(position(*viewer), QString::fromUtf8(step.position)) << step.button;
        EXPECT_EQ(field(*viewer, "txtClasse")->text(), QString::fromLatin1(step.classe)) << step.button;
    }
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(LogViewer, DeleteAsksFirstAndNoKeepsTheRecord) {
    addRecords(5);
    auto viewer = open();
    click(*viewer, frmDeb::Next);
    click(*viewer, frmDeb::Delete);
    // The scripted default answer to the Yes/No warning keeps the record: the count stays at 5 and
    // the viewer stays on record 2.
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Cancellare definitivamente dato Log corrente?"));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(m_dialogs.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(records(), 5);
    EXPECT_EQ(position(*viewer), QStringLiteral("Log Record N°2 di 5"));

    // With Yes scripted, deleting record 2 leaves four records and the viewer goes back to the
    // first.
    m_dialogs.answer(platform::Answer::Yes);
    click(*viewer, frmDeb::Delete);
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(logDatabase()->scalar(QStringLiteral("select count(*) from debby where deb_Classe = 'cls2'")),
              QVariant(0LL));
    EXPECT_EQ(position(*viewer), QStringLiteral("Log Record N°1 di 4"));
}

TEST_F(LogViewer, ChangesAreSavedAndRefuseTheOtherActionsUntilThen) {
    addRecords(2);
    auto viewer = open();
    QLineEdit* nota = field(*viewer, "txtNota");
    nota->setFocus();
    // End moves the cursor past the existing text, so the typed words are appended to "nota 1".
    QTest::keyClick(nota, Qt::Key_End);
    QTest::keyClicks(nota, QStringLiteral(" rivista"));
    const QString notSaved = QStringLiteral("I dati non sono stati salvati. Salvare prima di ");
    const struct {
        int button;
        QString refusal;
    } refused[] = {
        {frmDeb::New, notSaved + QStringLiteral("inserire un nuovo Log.")},
        {frmDeb::Search, notSaved + QStringLiteral("cercare un Log.")},
        {frmDeb::Delete, notSaved + QStringLiteral("cancellare un dato log.")},
    };
    // While the change is unsaved, New, Search and Delete each give one information message and do
    // nothing else.
    for (const auto& action : refused) {
        m_dialogs.clear();
        click(*viewer, action.button);
        ASSERT_EQ(m_dialogs.shown().size(), 1) << action.button;
        EXPECT_EQ(m_dialogs.last().text, action.refusal);
        EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Information);
    }
    m_dialogs.clear();
    click(*viewer, frmDeb::Save);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Il Log è stato salvato"));
    // The saved note belongs to record 1, the one shown when the change was typed.
    EXPECT_EQ(logDatabase()->scalar(QStringLiteral("select deb_Err_Nota from debby where deb_id = 1")),
              QVariant(QStringLiteral("nota 1 rivista")));

    // A new record is written, shown as the last one and confirmed.
    m_dialogs.clear();
    click(*viewer, frmDeb::New);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    // A new, unsaved record counts as number 0 of the two that exist.
    EXPECT_EQ(position(*viewer), QStringLiteral("Log Record N°0 di 2"));
    QTest::keyClicks(field(*viewer, "txtClasse"), QStringLiteral("manu"));
    click(*viewer, frmDeb::Save);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Inserimento eseguito"));
    // Once saved, the new record is counted and shown as the last one, and the viewer stays open.
    EXPECT_EQ(position(*viewer), QStringLiteral("Log Record N°3 di 3"));
    EXPECT_EQ(field(*viewer, "txtClasse")->text(), QStringLiteral("manu"));
    EXPECT_EQ(records(), 3);
    EXPECT_TRUE(viewer->isVisible());
}

// The logger shows the viewer modally on a file it can read, and says why when it cannot.
TEST_F(LogViewer, ReadDbLogShowsTheRealViewerModallyUntilItIsClosed) {
    addRecords(3);
    // The real viewer replaces any test viewer, so ReadDbLog blocks in its modal loop until the
    // window is closed.
    Deb::instance().setLogViewer(&frmDeb::showModal);
    QString shownPosition;
    bool modal = false;
    // Looks for the viewer until it is up, since nothing returns before it is closed.
    QTimer closer;
    closer.setInterval(10);
    // The timer fires inside that modal loop; it reads the position and modality, then closes the
    // window so ReadDbLog returns.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* viewer = qobject_cast<frmDeb*>(window);
            if (!viewer || !viewer->isVisible()) continue;
            // Stopping first keeps a later tick from reading a window that is already closing.
            closer.stop();
            shownPosition = position(*viewer);
            modal = viewer->isModal();
            viewer->close();
        }
    });
    closer.start();
    Deb::instance().ReadDbLog(QString());
    EXPECT_EQ(shownPosition, QStringLiteral("Log Record N°1 di 3"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // A log database without its table: a message, and no window waits to be closed.
    logDatabase()->execute(QStringLiteral("drop table debby"));
    // The file opens but its table is gone, so only the message is expected; the timer is stopped,
    // so a viewer shown here would block the test.
    Deb::instance().ReadDbLog(QString());
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(
        QStringLiteral("Impossibile aprire il registro errori \"%1\": ").arg(m_path)));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Critical);
}

// "Registro errori" on a program that has never logged a failure opens an empty register; once a
// handled failure has been recorded, the register shows it.
TEST_F(LogViewer, TheRegisterIsCreatedWhenFirstNeededAndShowsHandledFailures) {
    // Removes the register SetUp made, so ReadDbLog must create it.
    ASSERT_TRUE(QFile::remove(m_path));
    Deb::instance().setLogViewer(&frmDeb::showModal);
    QStringList seen;
    QTimer closer;
    closer.setInterval(10);
    // This timer is never stopped: each viewer shown while it runs adds one line with position,
    // number, description and routine, then is closed.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* viewer = qobject_cast<frmDeb*>(window);
            if (!viewer || !viewer->isVisible()) continue;
            seen << position(*viewer) + " | " + field(*viewer, "txtNumeroErrore")->text() + " | " +
                        field(*viewer, "txtDescrizioneErrore")->text() + " | " +
                        field(*viewer, "txtRoutine")->text();
            viewer->close();
        }
    });
    closer.start();
    Deb::instance().ReadDbLog(QString());
    // The register is created by this call, and its empty table gives the no-data message before
    // the empty viewer shows.
    ASSERT_TRUE(QFile::exists(m_path));
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, kNoData);

    diagnostics::Trap trap{QStringLiteral("frmFattura.cmdStampa_Click")};
    // The trap records the thrown error in the log database as a handled failure.
    trap.step([] { throw platform::Error(91, QStringLiteral("La fattura è stata chiusa")); });
    closer.start();
    Deb::instance().ReadDbLog(QString());
    ASSERT_EQ(seen.size(), 2);
    // The routine column keeps only the part of the trap name after the dot; seen[0] is the empty
    // viewer of the first call.
    EXPECT_EQ(seen[1],
              QStringLiteral("Log Record N°1 di 1 | 91 | La fattura è stata chiusa | cmdStampa_Click"));
}

}  // namespace
