/*
 * Tests diagnostics::Trap, which runs the steps of a handler named "form.routine" and catches what
 * they throw. The first failure of a Trap shows the standard box, writes a line to the day's text
 * log and adds a record to the log database; later failures of the same Trap are logged with no
 * box, and a new Trap starts with the box on again. step answers false for a step that threw and
 * true otherwise, and the run goes on with the next step.
 */
#include "data/database.h"
#include "data/recordset.h"
#include "diagnostics/deb.h"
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
    // Only the steps that did not throw add to ran, and step answers true for them.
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
    // The file name is the eight-digit yyyyMMdd day at the time the line is written.
    QFile log(folder.file("log/20060101.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(),
              QString("00:00:05: < 11 ><Divisione per zero><frmFattura.Aggiornagrid>\r\n").toUtf8());
    EXPECT_FALSE(QFile::exists(folder.file("log/20051231.log")));

    // The same failure is a record of the log database, which the failure created.
    auto db = data::Database::open(folder.file("log/deb.mdb"),
                                   QStringLiteral(";PWD=") + diagnostics::Deb::instance().password());
    auto rs = db->openRecordset(QStringLiteral("select * from debby"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value("deb_err_Numero").toInt(), 11);
    EXPECT_EQ(rs->value("deb_Err_Descrizione").toString(), QStringLiteral("Divisione per zero"));
    // The routine column holds the part after the dot, while the note keeps the whole trap name.
    EXPECT_EQ(rs->value("deb_Err_Routine").toString(), QStringLiteral("Aggiornagrid"));
    EXPECT_EQ(rs->value("deb_Err_Nota").toString(), QStringLiteral("frmFattura.Aggiornagrid"));
    EXPECT_EQ(rs->value("deb_Data_Ora").toString(), QStringLiteral("060101 00.00.05"));
}

TEST(Trap, ALaterFailureInTheSameRunIsLoggedWithoutASecondBox) {
    ProgramFolderFixture folder;
    ScriptedDialogs dialogs;
    FixedClock clock;
    diagnostics::Trap trap{QStringLiteral("frmAnagrafica.Load")};
    trap.step([] { throw platform::Error(1, QStringLiteral("a")); });
    // A standard exception is caught and logged too, not only platform::Error.
    trap.step([] { throw std::runtime_error("b"); });
    EXPECT_TRUE(trap.tripped());
    EXPECT_EQ(dialogs.shown().size(), 1);
    QFile log(folder.file("log/" + clock.today().toString("yyyyMMdd") + ".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One line for each of the two failures, and below one record each.
    EXPECT_EQ(log.readAll().count('\n'), 2);
    EXPECT_EQ(data::Database::open(folder.file("log/deb.mdb"),
                                   QStringLiteral(";PWD=") + diagnostics::Deb::instance().password())
                  ->scalar(QStringLiteral("select count(*) from debby"))
                  .toInt(),
              2);
    // The next run of the handler starts with the trap on again.
    diagnostics::Trap next{QStringLiteral("frmAnagrafica.Load")};
    // A fresh Trap with the same name shows a box again: the count of boxes rises to two.
    next.step([] { throw platform::Error(1, QStringLiteral("a")); });
    EXPECT_EQ(dialogs.shown().size(), 2);
}
