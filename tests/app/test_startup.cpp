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

using testing_support::ProgramFolderFixture;

TEST(Startup, CreatesTheDatabaseAndReadsBothFlags) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    EXPECT_EQ(platform::appState().PathDatabase, folder.file(QStringLiteral("fatturazione.mdb")));
    EXPECT_TRUE(QFile::exists(platform::appState().PathDatabase));
    EXPECT_FALSE(platform::appState().StampaIntestazione);
    EXPECT_FALSE(platform::appState().StampaBanca);

    auto db = data::Database::open(platform::appState().PathDatabase);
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
    EXPECT_TRUE(dialogs.shown().isEmpty());
    auto db = data::Database::open(platform::appState().PathDatabase);
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione) "
                       "values ('05-00004', 'Rimasta')"));
    db->close();
    dialogs.answer(platform::Answer::Yes);
    app::InizializzaStato();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Fatture: 05-00004 (1 riga)")));
    db = data::Database::open(platform::appState().PathDatabase);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura]")).toInt(), 0);
}

TEST(Startup, EmptySettingsTableGivesFalseFlags) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    auto db = data::Database::open(platform::appState().PathDatabase);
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
    f.write("Standard Jet DB\0 not really", 27);
    f.close();
    try {
        app::InizializzaStato();
        ADD_FAILURE() << "a foreign file was accepted";
    } catch (const data::DbError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("non è un database di Tessaro")));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Standard Jet DB\0 not really", 27));
}

namespace {

// Starts a write in a child process that ends without committing or closing, as a crash leaves it:
// the file half-changed and the engine's journal beside it.
void crashDuringAWrite(const QString& path) {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(
            db,
            "PRAGMA cache_size = 1; BEGIN; "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO Anagrafica (anag_Denominazione, anag_Nota) SELECT 'Perso', printf('%0500d', i) "
            "FROM n; UPDATE Impostazione SET imp_Denominazione = 'a metà';",
            nullptr, nullptr, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

TEST(Startup, LetsTheEngineUndoAWriteACrashInterrupted) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    const QString path = platform::appState().PathDatabase;
    crashDuringAWrite(path);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));

    EXPECT_TRUE(app::InizializzaStato().isEmpty());
    auto db = data::Database::open(path);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Anagrafica")).toInt(), 0);
    EXPECT_TRUE(db->scalar(QStringLiteral("select imp_Denominazione from Impostazione")).isNull());
}

TEST(Startup, ASecondCopyOnTheSameArchiveIsRefusedUntilTheFirstEnds) {
    ProgramFolderFixture folder;
    const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
    // Another copy of the program: a process holding the archive's lock.
    QProcess other;
    other.start(QStringLiteral("flock"), {QStringLiteral("-o"), path + QStringLiteral(".lock"),
                                          QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    QThread::msleep(300);
    try {
        app::InizializzaStato();
        ADD_FAILURE() << "a second copy started";
    } catch (const data::DbError& error) {
        EXPECT_EQ(error.kind(), data::DbError::Kind::InUse);
        EXPECT_EQ(error.description(), QStringLiteral("L'archivio %1 è già aperto da Tessaro.").arg(path));
    }
    other.kill();  // kill -9: the lock goes with the process
    other.waitForFinished();
    EXPECT_NO_THROW(app::InizializzaStato());
}

TEST(Startup, NamesTheTablesAndColumnsMissingFromTheArchive) {
    ProgramFolderFixture folder;
    app::InizializzaStato();
    const QString path = platform::appState().PathDatabase;
    {
        auto db = data::Database::open(path);
        db->execute(QStringLiteral("drop table Banche"));
        db->execute(QStringLiteral("alter table Fattura drop column fat_Nota"));
    }
    const QStringList notices = app::InizializzaStato();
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
    EXPECT_EQ(data::openMainDatabase()->scalar(QStringLiteral("select count(*) from Banche")).toInt(), 0);
}
