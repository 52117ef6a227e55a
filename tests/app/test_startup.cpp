/*
 * Tests app::InizializzaStato and the flag readers on a fresh program folder. They cover creating
 * the archive, reading the two print flags and offering to delete invoice lines whose invoice is
 * missing. They also cover refusing foreign, damaged, empty, locked, read-only or replaced
 * archives with Italian messages, recovering from a write cut short, and repairing a truncated
 * archive. ScriptedDialogs records each dialog shown and gives back the scripted answer, and
 * DbError carries the kind and description that each refusal is checked against. Helpers in
 * anonymous namespaces build archives, interrupt a writer in a child process, cut files short and
 * count rows.
 */
#include "app/startup.h"

#include "data/database.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <functional>

using testing_support::ProgramFolderFixture;

TEST(Startup, CreatesTheDatabaseAndReadsBothFlags) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    // On a folder with no archive, start-up creates fatturazione.mdb there and stores its path in
    // the app state.
    EXPECT_EQ(platform::appState().PathDatabase, folder.file(QStringLiteral("fatturazione.mdb")));
    EXPECT_TRUE(QFile::exists(platform::appState().PathDatabase));
    EXPECT_FALSE(platform::appState().StampaIntestazione);
    EXPECT_FALSE(platform::appState().StampaBanca);

    auto db = data::Database::open(platform::appState().PathDatabase);
    // After this update the next start-up reads StampaIntestazione as true while StampaBanca stays
    // false, so each flag is read on its own.
    db->execute(QStringLiteral("update Impostazione set imp_Stampa_Intestazione = -1"));
    db->close();
    app::InizializzaStato();
    EXPECT_TRUE(platform::appState().StampaIntestazione);
    EXPECT_FALSE(platform::appState().StampaBanca);
}

TEST(Startup, OffersToRemoveLinesLeftWithoutTheirDocument) {
    ProgramFolderFixture folder;
    testing_support::ScriptedDialogs dialogs;
    app::InizializzaStato();
    // A freshly created archive has no stray lines, so no dialog is shown.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    auto db = data::Database::open(platform::appState().PathDatabase);
    // A detail line whose invoice number 05-00004 has no Fattura row.
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione) "
                       "values ('05-00004', 'Rimasta')"));
    db->close();
    // The scripted Yes answers the one question start-up asks about the stray line.
    dialogs.answer(platform::Answer::Yes);
    app::InizializzaStato();
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The question names each invoice number with its count of lines.
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Fatture: 05-00004 (1 riga)")));
    db = data::Database::open(platform::appState().PathDatabase);
    // Answering Yes deleted the stray line.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura]")).toInt(), 0);
}

TEST(Startup, EmptySettingsTableGivesFalseFlags) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    auto db = data::Database::open(platform::appState().PathDatabase);
    // With no settings row, both readers return false rather than fail.
    db->execute(QStringLiteral("delete from Impostazione"));
    db->close();
    EXPECT_FALSE(app::LeggiStampaIntestazione());
    EXPECT_FALSE(app::LeggiStampaBanca());
}

TEST(Startup, RefusesAForeignFileAndLeavesItUntouched) {
    ProgramFolderFixture folder;
    const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed explicitly because the text holds an embedded NUL, where a C-string
    // write would stop.
    f.write("Standard Jet DB\0 not really", 27);
    f.close();
    try {
        app::InizializzaStato();
        ADD_FAILURE() << "a foreign file was accepted";
    } catch (const data::DbError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("non è un database di Tessaro")));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refused file is compared byte for byte: start-up wrote nothing to it.
    EXPECT_EQ(f.readAll(), QByteArray("Standard Jet DB\0 not really", 27));
}

namespace {

// Starts a write in a child process that ends without committing or closing, as a crash leaves it:
// the file half-changed and the engine's journal beside it.
void crashDuringAWrite(const QString& path) {
    // The write runs in a forked child so that it can end mid-transaction without disturbing the
    // test process.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // cache_size = 1 makes the engine spill changed pages into the file before any commit, and
        // 3000 rows with 500-digit notes make the transaction large enough to spill. The file is
        // then half-changed, and the rollback journal beside it holds the original pages.
        sqlite3_exec(
            db,
            "PRAGMA cache_size = 1; BEGIN; "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO Anagrafica (anag_Denominazione, anag_Nota) SELECT 'Perso', printf('%0500d', i) "
            "FROM n; UPDATE Impostazione SET imp_Denominazione = 'a metà';",
            nullptr, nullptr, nullptr);
        // _exit ends the child without committing, closing the connection or running destructors,
        // so the journal stays behind.
        _exit(0);
    }
    int status = 0;
    // Waiting for the child makes the journal exist before the test checks for it.
    waitpid(child, &status, 0);
}

}  // namespace

TEST(Startup, LetsTheEngineUndoAWriteACrashInterrupted) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    const QString path = platform::appState().PathDatabase;
    crashDuringAWrite(path);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));

    // An empty notice list means start-up finished without complaint; opening the file lets the
    // engine roll back from the leftover journal.
    EXPECT_TRUE(app::InizializzaStato().isEmpty());
    auto db = data::Database::open(path);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")));
    // Both the 3000 inserts and the settings update were undone.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Anagrafica")).toInt(), 0);
    EXPECT_TRUE(db->scalar(QStringLiteral("select imp_Denominazione from Impostazione")).isNull());
}

TEST(Startup, ASecondCopyOnTheSameArchiveIsRefusedUntilTheFirstEnds) {
    ProgramFolderFixture folder;
    const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
    // Another copy of the program: a process holding the archive's lock.
    QProcess other;
    // The flock utility holds a lock on the archive's .lock file for as long as it runs, which
    // stands for another running copy of the program.
    other.start(QStringLiteral("flock"), {QStringLiteral("-o"), path + QStringLiteral(".lock"),
                                          QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    // A short pause lets flock take the lock before start-up tries for it.
    QThread::msleep(300);
    try {
        app::InizializzaStato();
        ADD_FAILURE() << "a second copy started";
    } catch (const data::DbError& error) {
        // The refusal is of kind InUse, and its message names the archive's path.
        EXPECT_EQ(error.kind(), data::DbError::Kind::InUse);
        EXPECT_EQ(error.description(), QStringLiteral("L'archivio %1 è già aperto da Tessaro.").arg(path));
    }
    other.kill();  // kill -9: the lock goes with the process
    other.waitForFinished();
    // Once the holding process is gone, the lock is free and start-up succeeds.
    EXPECT_NO_THROW(app::InizializzaStato());
}

TEST(Startup, NamesTheTablesAndColumnsMissingFromTheArchive) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    const QString path = platform::appState().PathDatabase;
    {
        auto db = data::Database::open(path);
        // One whole table and one column of another table are removed; the single notice must name
        // both and mention no table that is still complete.
        db->execute(QStringLiteral("drop table Banche"));
        db->execute(QStringLiteral("alter table Fattura drop column fat_Nota"));
    }
    const QStringList notices = app::InizializzaStato();
    // All missing tables and columns are gathered into one notice, which also points to
    // "Ripristina Database".
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("la tabella Banche"))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("il campo fat_Nota della tabella Fattura")));
    EXPECT_TRUE(notices[0].contains(QStringLiteral("\"Ripristina Database\"")));
    EXPECT_FALSE(notices[0].contains(QStringLiteral("Pagamenti")));
}

TEST(Startup, AReadOnlyArchiveIsReadAndEveryWriteRefusedInItalian) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    // Start-up found the file or folder closed to writes (what it finds depends on the user, so
    // the finding is set here).
    platform::appState().ArchivioSolaLettura = true;
    // With the flag set, openMainDatabase still reads (a fresh archive holds 5 IVA rows) but
    // refuses every write with a ReadOnly error.
    auto db = data::openMainDatabase();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from IVA")).toInt(), 5);
    try {
        db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('Banca')"));
        ADD_FAILURE() << "written";
    } catch (const data::DbError& error) {
        EXPECT_EQ(error.kind(), data::DbError::Kind::ReadOnly);
        EXPECT_TRUE(error.description().contains(QStringLiteral("è di sola lettura")))
            << error.description().toStdString();
    }
    platform::appState().ArchivioSolaLettura = false;
    // Banche is still empty, so the refused insert left nothing behind.
    EXPECT_EQ(data::openMainDatabase()->scalar(QStringLiteral("select count(*) from Banche")).toInt(), 0);
}

namespace {

using platform::Answer;

// An archive of the program with invoices and their lines, each invoice on its own pages' worth of
// rows, as start-up made it.
QString archiveWithInvoices(int invoices) {
    // Start-up creates a fresh archive first, and the invoices are then added in bulk.
    app::InizializzaStato();
    const QString path = platform::appState().PathDatabase;
    auto db = data::Database::open(path);
    // All inserts run in one transaction, committed explicitly before the file is closed.
    auto guard = db->transaction();
    // The recursive CTE counts from 1 to invoices, and printf gives numbers such as 26-00001 and
    // 26-03000.
    db->execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                               "insert into Fattura (fat_Numero, fat_Data, fat_Imponibile, fat_Totale) "
                               "select printf('26-%05d', i), '2026-03-02', 100, 122 from n"),
                {invoices});
    // One line per invoice, each with a 200-digit description, so the lines take far more pages
    // than the invoices do.
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Importo) "
                       "select fat_Numero, printf('%0200d', 1), 100 from Fattura"));
    guard.commit();
    db->close();
    return path;
}

// Cuts a file to a share of its size, as a copy or a disk that stopped halfway leaves it.
void cutTo(const QString& path, qint64 tenths) {
    QFile file(path);
    // The size is multiplied before dividing by 10, e.g. a 1 000 000-byte file with tenths 6
    // becomes 600 000 bytes; dividing tenths by 10 first would give 0.
    ASSERT_TRUE(file.resize(file.size() * tenths / 10));
}

void cutToBytes(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.resize(size));
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qlonglong count(const QString& path, const QString& table) {
    // The table name is bracketed, so a name with a space such as Dettaglio Fattura works.
    return data::Database::open(path)
        ->scalar(QStringLiteral("select count(*) from [%1]").arg(table))
        .toLongLong();
}

struct FileCase {
    const char* name;
    std::function<void(const QString& path)> make;  // puts the file in the archive's place
    std::optional<Answer> answer;                   // to the one question start-up asks, if any
    // Whether start-up should finish without throwing a DbError.
    bool starts;
    QString said;  // in the question or in the refusal
};

}  // namespace

// What start-up says of each kind of file it finds in the archive's place: a foreign file is
// foreign, a file of the program it cannot read is damaged and offered to the repair, an empty one
// is made new only when the user says so.
TEST(Startup, NamesEachFileItFindsForWhatItIs) {
    const QString foreign = QStringLiteral("non è un database di Tessaro");
    const QString damaged = QStringLiteral("è danneggiato");
    const QString empty = QStringLiteral("è vuoto (0 byte)");
    // Six cases: two foreign files, two damaged archives with the repair declined, and an empty
    // file with a new archive declined and then accepted.
    const std::vector<FileCase> cases = {
        {"a text file",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write("Fatture 2026\nnon un archivio, solo un elenco di numeri e di importi\n");
         },
         {},
         false,
         foreign},
        {"a database of another program",
         [](const QString& path) {
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(path).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE note (testo TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         {},
         false,
         foreign},
        {"an archive cut short, repair declined", [](const QString&) { cutTo(archiveWithInvoices(3000), 6); },
         Answer::No, false, damaged},
        {"an archive cut inside its header", [](const QString&) { cutToBytes(archiveWithInvoices(10), 60); },
         Answer::No, false, damaged},
        {"an empty file, a new archive declined",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
         },
         Answer::No, false, empty},
        {"an empty file, a new archive accepted",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
         },
         Answer::Yes, true, empty},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolderFixture folder;
        testing_support::ScriptedDialogs dialogs;
        const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
        c.make(path);
        const QByteArray before = bytesOf(path);
        // Only cases that expect a question script an answer; the others expect no question at
        // all.
        if (c.answer) dialogs.answer(*c.answer);
        QString refusal;
        try {
            app::InizializzaStato();
        } catch (const data::DbError& error) {
            refusal = error.description();
        }
        // Only Yes/No dialogs count as questions; information messages shown along the way are
        // left out.
        const QStringList questions = [&] {
            QStringList asked;
            for (const auto& shown : dialogs.shown())
                if (shown.buttons == platform::Buttons::YesNo) asked << shown.text;
            return asked;
        }();
        EXPECT_EQ(questions.size(), c.answer ? 1 : 0) << questions.join(u'|').toStdString();
        // Questions and refusal are joined into one text, so a single contains check finds the
        // wording in either place.
        const QString said = questions.join(u'|') + u'|' + refusal;
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        // A file of the program, however damaged or empty, must never be called foreign.
        if (c.said != foreign) {
            EXPECT_FALSE(said.contains(foreign)) << said.toStdString();
        }
        if (c.said == damaged) {
            EXPECT_TRUE(said.contains(QStringLiteral("\"Ripristina Database\"")));
        }
        // Start-up throws exactly when the case expects it not to start.
        EXPECT_EQ(refusal.isEmpty(), c.starts) << refusal.toStdString();
        if (!c.starts) {
            // Every refused file is left byte-identical.
            EXPECT_EQ(bytesOf(path), before) << "the refused file was changed";
        }
    }
}

// Asked at start, the repair takes back from an archive cut short every invoice on the pages that
// are left, and the program starts on it.
TEST(Startup, RepairsAnArchiveCutShortWhenTheUserSaysSo) {
    ProgramFolderFixture folder;
    testing_support::ScriptedDialogs dialogs;
    const QString path = archiveWithInvoices(3000);
    // Cut to 60% of its size, as in the damaged case above, but this time the repair is accepted.
    cutTo(path, 6);
    dialogs.answer(Answer::Yes);

    EXPECT_NO_THROW(app::InizializzaStato());

    // The first dialog asks about the damage and the second reports the repair as completed.
    ASSERT_GE(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("è danneggiato")));
    EXPECT_TRUE(
        dialogs.shown()[1].text.startsWith(QStringLiteral("Il ripristino del database è stato completato.")))
        << dialogs.shown()[1].text.toStdString();
    // The invoices lie on the first pages, their lines (long descriptions) after them.
    const qlonglong invoices = count(path, QStringLiteral("Fattura"));
    const qlonglong lines = count(path, QStringLiteral("Dettaglio Fattura"));
    // The counts are printed for reading in the test output.
    std::printf("recovered %lld invoices and %lld lines of 3000 each from an archive cut to 60%%\n", invoices,
                lines);
    // The invoices lie on the first pages, so all 3000 survive; the lines after them are only
    // partly recovered, between 500 and 3000.
    EXPECT_EQ(invoices, 3000);
    EXPECT_GT(lines, 500);
    EXPECT_LT(lines, 3000);
    // The 5 IVA rows that start-up created also survive the repair.
    EXPECT_EQ(count(path, QStringLiteral("IVA")), 5);
    EXPECT_EQ(data::Database::open(path)->scalar(QStringLiteral("PRAGMA integrity_check")),
              QVariant(QStringLiteral("ok")));
}

// Another file put in the archive's place while the program runs is named for what happened, on
// the next screen opened and on the next write of a screen already open; nothing is written to
// either file.
TEST(Startup, AnArchiveReplacedWhileRunningIsNamedAsReplaced) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    const QString path = platform::appState().PathDatabase;
    // This handle is opened before the swap, so the later write goes through a connection made on
    // the old file.
    auto open = data::openMainDatabase();
    // Copying and then renaming over the path swaps the directory entry in one step, so the path
    // names a different file while open still uses the original.
    ASSERT_TRUE(QFile::copy(path, path + QStringLiteral(".altro")));
    ASSERT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".altro")).constData(),
                          QFile::encodeName(path).constData()),
              0);

    // Each step must fail with a DbError of kind Replaced whose message says the file was
    // replaced.
    const auto expectReplaced = [&](const std::function<void()>& step) {
        try {
            step();
            ADD_FAILURE() << "worked on the replaced archive";
        } catch (const data::DbError& error) {
            EXPECT_EQ(error.kind(), data::DbError::Kind::Replaced);
            EXPECT_TRUE(error.description().contains(QStringLiteral("è stato sostituito da un altro file")))
                << error.description().toStdString();
        }
    };
    // Opening a new connection on the replaced path is refused.
    expectReplaced([] { data::openMainDatabase(); });
    // Writing through the connection opened before the swap is refused as well.
    expectReplaced(
        [&] { open->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('Banca')")); });
}
