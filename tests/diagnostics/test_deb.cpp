/*
 * Tests the Deb logger singleton: text log lines from WriteLog and WriteErrLog, the standard error
 * box, records cut to column lengths in the log database, and the viewers that ReadLog and
 * ReadDbLog start. Each test builds its own program folder, scripted dialogs and fixed clock, so
 * file paths, times and dialog answers are known before the logger runs. The logger is reached
 * only through Deb::instance() and its static helpers dayFileName and logFolder, so anything set
 * on it, such as the viewer from setLogViewer, outlives the test and is reset at its end.
 */
#include "diagnostics/deb.h"

#include "data/database.h"
#include "data/recordset.h"
#include "support/fakeshell.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using diagnostics::Deb;
using namespace testing_support;

namespace {

// Answers "<missing>" rather than empty text when the file cannot be opened, so a missing log
// fails the comparison with a visible value instead of matching an expected empty text.
QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST(Deb, WriteLogCreatesTheFolderAndAppendsLines) {
    ProgramFolderFixture folder;
    FixedClock clock(QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9)));
    Deb::instance().WriteLog(Deb::dayFileName(), QStringLiteral("frmFattura.Aggiornagrid"), Deb::logFolder());
    // Moving the clock between the two calls gives each line its own time, which shows the second
    // call appends to the same day file.
    clock.set(QDateTime(QDate(2005, 3, 7), QTime(14, 6, 0)));
    Deb::instance().WriteLog(Deb::dayFileName(), QStringLiteral("frmAnagrafica.Load"), Deb::logFolder());
    // Each line is "hh:mm:ss: <text>" ending in CRLF, in call order; the file name is the
    // eight-digit yyyyMMdd day, here 20050307.log.
    EXPECT_EQ(readAll(folder.file("log/20050307.log")),
              QStringLiteral("14:05:09: <frmFattura.Aggiornagrid>\r\n14:06:00: <frmAnagrafica.Load>\r\n"));
}

TEST(Deb, EmptyNamesFallBackToTheSixDigitDayFileInTheLogFolder) {
    ProgramFolderFixture folder;
    FixedClock clock(QDateTime(QDate(2005, 3, 7), QTime(8, 0, 1)));
    // A name and folder made only of blanks count as empty: the logger falls back to a six-digit
    // yyMMdd name (050307.log) in the log folder, unlike the eight digits of dayFileName.
    Deb::instance().WriteLog(QStringLiteral("  "), QStringLiteral("nota"), QStringLiteral(" "));
    EXPECT_EQ(readAll(folder.file("log/050307.log")), QStringLiteral("08:00:01: <nota>\r\n"));
}

TEST(Deb, ErrorLinesWriteNumbersWithTheirBlanks) {
    ProgramFolderFixture folder;
    FixedClock clock(QDateTime(QDate(2005, 3, 7), QTime(9, 1, 2)));
    // The number is framed with a blank on each side when positive ("< 13 >"), while -2 gives "<-2
    // >", its sign in place of the leading blank; an empty note still writes "<>".
    Deb::instance().WriteErrLog(platform::Error(13, QStringLiteral("Tipo non corrispondente")), "x.log",
                                "frmFattura.Load", QString(), folder.path());
    Deb::instance().WriteErrLog(platform::Error(-2, QStringLiteral("d")), "x.log", "r", "n", folder.path());
    EXPECT_EQ(readAll(folder.file("x.log")),
              QStringLiteral("09:01:02: < 13 ><Tipo non corrispondente><frmFattura.Load><>\r\n"
                             "09:01:02: <-2 ><d><r><n>\r\n"));
}

TEST(Deb, StandardMessage) {
    ScriptedDialogs dialogs;
    // No folder fixture is needed: the standard message only shows a critical box titled "Errore",
    // with number and description on CRLF-separated lines.
    Deb::instance().WriteStandardMsg(platform::Error(3022, QStringLiteral("Valore duplicato")));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Errore"));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Critical);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Si è verificato un errore durante l'esecuzione del programma.\r\n"
                             "Errore numero: 3022\r\nDescrizione: Valore duplicato"));
}

TEST(Deb, DatabaseRecordsAreCutToTheirColumnLengths) {
    ProgramFolderFixture folder;
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9)));
    // Nothing is written, and the user is told, while the log database is missing.
    Deb::instance().WriteDbLog(QStringLiteral("frmFattura"), QStringLiteral("nota"));
    // While deb.mdb is missing, the record is dropped and a message titled "dbg.dll" is shown
    // instead.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Impossibile trovare il file deb.mdb nel percorso specificato"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("dbg.dll"));

    QDir().mkpath(folder.file("log"));
    // The database is created with the logger's own password, the same one joined as ";PWD=" to
    // open it below.
    data::createLogDatabase(folder.file("log/deb.mdb"), Deb::instance().password());
    Deb::instance().WriteDbLog(QStringLiteral("frmFattura"), QString(120, QLatin1Char('n')));
    // Each text is longer than its column: class 5 of 10, note 100 of 120, description 50 of 60,
    // routine 30 of 40.
    Deb::instance().WriteDbErrLog(platform::Error(94, QString(60, QLatin1Char('d'))),
                                  QStringLiteral("modPrincipale"), QString(40, QLatin1Char('r')), QString());
    auto db = data::Database::open(folder.file("log/deb.mdb"),
                                   QStringLiteral(";PWD=") + Deb::instance().password());
    // Ordering by deb_id puts the WriteDbLog record first and the error record second.
    auto rs = db->openRecordset(QStringLiteral("select * from debby order by deb_id"));
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->value("deb_Classe").toString(), QStringLiteral("frmFa"));
    // The stored date puts year, day, month: 050703 for 7 March 2005, then the time with dots.
    EXPECT_EQ(rs->value("deb_Data_Ora").toString(), QStringLiteral("050703 14.05.09"));
    EXPECT_EQ(rs->value("deb_Err_Nota").toString().size(), 100);
    rs->moveNext();
    EXPECT_EQ(rs->value("deb_Classe").toString(), QStringLiteral("modPr"));
    EXPECT_EQ(rs->value("deb_err_Numero").toInt(), 94);
    EXPECT_EQ(rs->value("deb_Err_Descrizione").toString().size(), 50);
    EXPECT_EQ(rs->value("deb_Err_Routine").toString().size(), 30);
    EXPECT_EQ(rs->value("deb_Err_Nota").toString(), QString());
}

TEST(Deb, ReadLogReportsWhenNoViewerCanBeStarted) {
    ScriptedDialogs dialogs;
    FakeShell shell;
    shell.canOpen = false;
    // With the fake shell refusing to open anything, ReadLog shows one message and records no
    // opened path.
    Deb::instance().ReadLog(QStringLiteral("/tmp/x.log"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Errore nell'esecuzione di ReadLog in Dbg.dll. Potrebbe essere "
                             "impossibile visualizzare il file log."));
    shell.canOpen = true;
    // Once the shell can open the file, no new message appears and the path reaches the shell
    // unchanged.
    Deb::instance().ReadLog(QStringLiteral("/tmp/x.log"));
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(shell.opened.last(), QStringLiteral("/tmp/x.log"));
}

// The viewer of the log database is reached only with a file it can open; anything else is a
// message that says what is wrong with the file.
TEST(Deb, ReadDbLogShowsTheViewerOnlyOnALogDatabaseItCanOpen) {
    ProgramFolderFixture folder;
    ScriptedDialogs dialogs;
    QStringList shown;
    // The test viewer opens the file as the program does, so a file ReadDbLog let through but
    // Database::open cannot read would throw here; only paths that opened are collected.
    Deb::instance().setLogViewer([&](const QString& path) {
        data::Database::open(path, QStringLiteral(";PWD=") + Deb::instance().password());
        shown << path;
    });
    const QString path = folder.file("log/deb.mdb");
    const QString unreadable = QStringLiteral("Impossibile aprire il registro errori \"%1\": ").arg(path);

    // Only the program's own register is created when missing; another folder's is reported.
    Deb::instance().ReadDbLog(folder.file("altrove"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Impossibile trovare il file deb.mdb nel percorso specificato"));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);

    QDir().mkpath(folder.file("log"));
    struct Case {
        const char* what;
        std::function<void()> make;
        QString message;
    };
    // An empty file and one full of bytes that are no database share one message; a register made
    // with another password gets the password message; both start with the quoted path.
    const QList<Case> cases = {
        {"empty file",
         [&] {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
         },
         unreadable + QStringLiteral("il file è vuoto, danneggiato o non è un registro errori di Tessaro.")},
        {"not a database",
         [&] {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'z'));
         },
         unreadable + QStringLiteral("il file è vuoto, danneggiato o non è un registro errori di Tessaro.")},
        {"another password", [&] { data::createLogDatabase(path, Deb::instance().password() + "altra"); },
         unreadable + QStringLiteral("la password del file non corrisponde a quella impostata nel file "
                                     "tessaro.ini.")},
    };
    for (const Case& c : cases) {
        // Each case starts from no file, so its own make step alone decides what ReadDbLog finds.
        QFile::remove(path);
        c.make();
        dialogs.clear();
        // A blank folder argument falls back to the program's log folder, which is where path
        // points.
        Deb::instance().ReadDbLog(QStringLiteral(" "));
        ASSERT_EQ(dialogs.shown().size(), 1) << c.what;
        EXPECT_EQ(dialogs.last().text, c.message) << c.what;
        EXPECT_EQ(dialogs.last().icon, platform::Icon::Critical);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Tessaro"));
    }
    // None of the unreadable files reached the viewer.
    EXPECT_TRUE(shown.isEmpty());

    QFile::remove(path);
    data::createLogDatabase(path, Deb::instance().password());
    dialogs.clear();
    // Naming the log folder explicitly reaches the same file, and this time the viewer gets it
    // with no message.
    Deb::instance().ReadDbLog(folder.file("log"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(shown, QStringList({path}));

    // A viewer that fails otherwise gets the logger's own message.
    Deb::instance().setLogViewer([](const QString&) { throw platform::Error(5, QStringLiteral("x")); });
    Deb::instance().ReadDbLog(QString());
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Errore nell'esecuzione di ReadLog in Dbg.dll. Potrebbe essere "
                             "impossibile visualizzare il file log."));
    // The singleton keeps the viewer, so it is reset with an empty function for the tests that
    // follow.
    Deb::instance().setLogViewer({});
}
