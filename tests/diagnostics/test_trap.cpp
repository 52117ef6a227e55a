#include "diagnostics/trap.h"

#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace testing_support;

TEST(Trap, FirstFailureShowsOneBoxWritesOneLineAndTheRunGoesOn) {
    ProgramFolderFixture folder;
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2005, 12, 31), QTime(23, 59, 59)));
    diagnostics::Trap trap{QStringLiteral("frmFattura.Aggiornagrid")};
    QStringList ran;
    EXPECT_TRUE(trap.step([&] { ran << "1"; }));
    EXPECT_FALSE(trap.step([&] {
        // The box stays open across midnight: the line goes into the new day's file.
        clock.set(QDateTime(QDate(2006, 1, 1), QTime(0, 0, 5)));
        throw platform::Error(11, QStringLiteral("Divisione per zero"));
    }));
    EXPECT_TRUE(trap.step([&] { ran << "3"; }));
    EXPECT_EQ(ran, (QStringList{"1", "3"}));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Errore numero: 11")));
    QFile log(folder.file("log/20060101.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("00:00:05: <frmFattura.Aggiornagrid>\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file("log/20051231.log")));
}

TEST(Trap, ALaterFailureInTheSameRunIsLoggedWithoutASecondBox) {
    ProgramFolderFixture folder;
    ScriptedDialogs dialogs;
    FixedClock clock;
    diagnostics::Trap trap{QStringLiteral("frmAnagrafica.Load")};
    trap.step([] { throw platform::Error(1, QStringLiteral("a")); });
    trap.step([] { throw std::runtime_error("b"); });
    EXPECT_TRUE(trap.tripped());
    EXPECT_EQ(dialogs.shown().size(), 1);
    QFile log(folder.file("log/" + clock.today().toString("yyyyMMdd") + ".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 2);
    // The next run of the handler starts with the trap on again.
    diagnostics::Trap next{QStringLiteral("frmAnagrafica.Load")};
    next.step([] { throw platform::Error(1, QStringLiteral("a")); });
    EXPECT_EQ(dialogs.shown().size(), 2);
}
