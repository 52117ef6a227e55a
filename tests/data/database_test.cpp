/*
 * Tests how the main and log databases are opened and guarded. A new or empty file receives the
 * first contents. Files that are not ours, or that are newer, are refused with a typed DbError and
 * left byte-for-byte unchanged with nothing written beside them, while older files of ours are
 * migrated. Recordsets report inserted keys, duplicate keys and closed connections, and
 * transaction guards roll back unless committed, nested ones included. The log database opens only
 * with its exact password, even while a connection to it waits in the pool.
 */
#include "data/dberror.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "datafixture.h"

#include <QDir>
#include <QFile>

using data::DbError;
using testing_support::fileBytes;
using testing_support::rawExec;

namespace {

class MainDatabase : public testing_support::DataFixture {
protected:
    // Row count of a query run on the fixture's connection.
    int count(const QString& sql) { return m_db->openRecordset(sql)->recordCount(); }

    // Opens the file with openMain and expects the refusal, the file unchanged and nothing beside it.
    void expectRefused(const QString& path, DbError::Kind kind) {
        // The file bytes and the folder listing are taken before any opening. A refusal that wrote
        // to the file, truncated it or left a journal or side file would then show up in the
        // comparisons below.
        const QByteArray before = fileBytes(path);
        const QStringList folderBefore = QDir(m_dir.path()).entryList(QDir::Files);
        try {
            data::openMain(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), kind) << error.description().toStdString();
            EXPECT_FALSE(error.description().isEmpty());
        }
        // The plain Database::open must refuse the same file too, not only openMain.
        EXPECT_THROW(data::Database::open(path), DbError);
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), folderBefore);
    }
};

TEST_F(MainDatabase, NewFileHoldsTheFirstContents) {
    auto settings = m_db->openRecordset(QStringLiteral("select * from impostazione"));
    ASSERT_EQ(settings->recordCount(), 1);
    // Both print flags start at 0 and the company name is null in the single settings row.
    EXPECT_EQ(settings->value(QStringLiteral("imp_Stampa_Intestazione")), QVariant(0));
    EXPECT_EQ(settings->value(QStringLiteral("imp_Stampa_Banca")), QVariant(0));
    EXPECT_TRUE(settings->value(QStringLiteral("imp_Denominazione")).isNull());

    // The VAT table holds five rates, read highest first, each with a positive code.
    auto vat = m_db->openRecordset(QStringLiteral("select * from IVA order by IVA_Aliquota desc"));
    QList<double> rates;
    for (; !vat->eof(); vat->moveNext()) {
        rates << vat->value(QStringLiteral("IVA_Aliquota")).toDouble();
        EXPECT_GT(vat->value(QStringLiteral("IVA_Codice")).toLongLong(), 0);
    }
    EXPECT_EQ(rates, (QList<double>{22, 10, 5, 4, 0}));
    EXPECT_EQ(count(QStringLiteral("select * from IVA where IVA_Descrizione = 'Aliquota ordinaria 22%'")), 1);
    for (const char* payment : {"Rimessa diretta", "Bonifico bancario 30 gg", "Ri.Ba. 30/60 gg"}) {
        EXPECT_EQ(m_db->openRecordset(QStringLiteral("select * from Pagamenti where pag_Descrizione = ?"),
                                      {QString::fromUtf8(payment)})
                      ->recordCount(),
                  1)
            << payment;
    }
    EXPECT_EQ(count(QStringLiteral("select * from Banche")), 0);
    EXPECT_EQ(count(QStringLiteral("select * from Fattura")), 0);
}

TEST_F(MainDatabase, ReopeningKeepsTheDataAndAddsNothing) {
    m_db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('Banca del Monte')"));
    m_db->close();
    // Reopening through openMain must not seed the first contents again: IVA stays at five rows
    // and settings at one, beside the inserted bank.
    m_db = data::openMain(m_path);
    EXPECT_EQ(count(QStringLiteral("select * from IVA")), 5);
    EXPECT_EQ(count(QStringLiteral("select * from Impostazione")), 1);
    EXPECT_EQ(count(QStringLiteral("select * from Banche")), 1);
}

TEST_F(MainDatabase, EmptyFileIsCreatedMissingFileOnlyByOpenMain) {
    const QString empty = file(QStringLiteral("empty.mdb"));
    // Opening for writing creates a zero-length file, and openMain treats it as new and fills it.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(data::openMain(empty)->openRecordset(QStringLiteral("select * from IVA"))->recordCount(), 5);

    const QString missing = file(QStringLiteral("missing.mdb"));
    try {
        // Database::open creates nothing: a missing path fails with NotFound and no file appears.
        data::Database::open(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::NotFound);
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(MainDatabase, RefusesFilesOfOtherProgramsUntouched) {
    const QString text = file(QStringLiteral("text.mdb"));
    // A text file, a database with foreign tables and our own log database are all refused as
    // NotADatabase.
    testing_support::writeFile(text, "Standard Jet DB: not ours\r\nsome text\r\n");
    expectRefused(text, DbError::Kind::NotADatabase);

    const QString foreign = file(QStringLiteral("foreign.mdb"));
    rawExec(foreign, QStringLiteral("create table clienti (id integer primary key, nome text); "
                                    "insert into clienti (nome) values ('x')"));
    expectRefused(foreign, DbError::Kind::NotADatabase);

    // Our own log database is not a main database either.
    const QString log = file(QStringLiteral("deb.mdb"));
    data::createLogDatabase(log, QStringLiteral("pw"));
    expectRefused(log, DbError::Kind::NotADatabase);
}

TEST_F(MainDatabase, RefusesAFileOfANewerVersionUntouched) {
    m_db->close();
    // The version stamp is set one above the program's schema version, so the file claims a layout
    // newer than this program.
    rawExec(m_path, QStringLiteral("PRAGMA user_version = %1").arg(data::schema::mainVersion() + 1));
    expectRefused(m_path, DbError::Kind::NewerVersion);
}

TEST_F(MainDatabase, BringsAnOlderFileOfOursUpToDate) {
    // A file stamped as ours at version 0 (before the first migration) gets the whole schema.
    const QString old = file(QStringLiteral("old.mdb"));
    // Setting only the application id marks the file as ours at user_version 0, and openMain then
    // brings it to mainVersion.
    rawExec(old, QStringLiteral("PRAGMA application_id = %1").arg(data::schema::kMainApplicationId));
    auto db = data::openMain(old);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), data::schema::mainVersion());
    EXPECT_EQ(db->openRecordset(QStringLiteral("select * from Anagrafica"))->recordCount(), 0);
}

TEST_F(MainDatabase, NewRegisterRecordGetsACounterAboveZero) {
    // Asking for counter 0 gives an empty recordset ready for an addition. After update, the
    // assigned counter is read both from lastInsertedKey and from the current row.
    auto empty = m_db->openRecordset(QStringLiteral("select * from anagrafica where anag_Contatore =0"));
    ASSERT_TRUE(empty->isEmpty());
    empty->addNew();
    empty->setValue(QStringLiteral("anag_Denominazione"), QStringLiteral("Nuovo cliente"));
    empty->update();
    const qlonglong counter = empty->lastInsertedKey().toLongLong();
    EXPECT_GT(counter, 0);
    EXPECT_EQ(empty->value(QStringLiteral("anag_Contatore")).toLongLong(), counter);
    EXPECT_EQ(count(QStringLiteral("select * from anagrafica where anag_Contatore =0")), 0);
}

TEST_F(MainDatabase, DuplicateKeyIsRecognisedByTheEnginesCode) {
    auto articles = m_db->openRecordset(QStringLiteral("select * from Articoli"));
    for (int i = 0; i < 2; ++i) {
        articles->addNew();
        // The two codes differ only in case, yet the second write is refused as a duplicate.
        articles->setValue(QStringLiteral("art_Codice"),
                           i == 0 ? QStringLiteral("VITE") : QStringLiteral("vite"));
        // Only the first addition is written here. The second stays pending for the update inside
        // the try.
        if (i == 0) articles->update();
    }
    try {
        articles->update();
        ADD_FAILURE() << "duplicate accepted";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.isDuplicateKey());
        // The program's own number, not the engine's code.
        EXPECT_EQ(error.number(), DbError::DuplicateKeyNumber);
        EXPECT_TRUE(error.description().contains(QStringLiteral("già presente")));
        // The engine's own (English) text stays in the log.
        EXPECT_FALSE(error.description().contains(QStringLiteral("UNIQUE")));
    }
    // The refused addition is still pending, to be corrected or cancelled.
    EXPECT_EQ(articles->editMode(), data::EditMode::Adding);
    // The pending addition, corrected, is written without a new addNew.
    articles->setValue(QStringLiteral("art_Codice"), QStringLiteral("BULLONE"));
    articles->update();
    EXPECT_EQ(articles->recordCount(), 2);
}

// The first guard leaves scope without commit and is rolled back. Inside the outer transaction, an
// uncommitted inner guard loses only its own insert and a committed inner guard keeps it. The
// outer commit then makes "kept" and "inner kept" permanent.
TEST_F(MainDatabase, TransactionGuardRollsBackUnlessCommitted) {
    const QString insert = QStringLiteral("insert into Banche (ba_Descrizione) values (?)");
    {
        auto guard = m_db->transaction();
        m_db->execute(insert, {QStringLiteral("lost")});
    }
    {
        auto outer = m_db->transaction();
        m_db->execute(insert, {QStringLiteral("kept")});
        {
            auto inner = m_db->transaction();
            m_db->execute(insert, {QStringLiteral("inner lost")});
        }
        {
            auto inner = m_db->transaction();
            m_db->execute(insert, {QStringLiteral("inner kept")});
            inner.commit();
        }
        outer.commit();
    }
    // A separate connection reads only what was committed.
    auto other = data::Database::open(m_path);
    auto banks = other->openRecordset(QStringLiteral("select * from Banche order by ba_Descrizione"));
    QStringList names;
    for (; !banks->eof(); banks->moveNext())
        names << banks->value(QStringLiteral("ba_Descrizione")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("inner kept"), QStringLiteral("kept")}));
}

TEST_F(MainDatabase, ClosedConnectionFailsCleanly) {
    auto set = m_db->openRecordset(QStringLiteral("select * from IVA"));
    m_db->close();
    // After close, reading a value or executing fails with DbError. After the Database object is
    // destroyed, moving the recordset still throws DbError.
    EXPECT_THROW(set->value(QStringLiteral("IVA_Codice")), DbError);
    EXPECT_THROW(m_db->execute(QStringLiteral("delete from IVA")), DbError);
    m_db.reset();
    EXPECT_THROW(set->moveNext(), DbError);
}

// A statement prepared by one connection stays cached with the engine's handle when the connection
// closes and the handle waits for reuse; failing later under the next connection, it is reported.
TEST_F(MainDatabase, AStatementFailingAfterItsHandleWasReusedIsReported) {
    const QString select = QStringLiteral("select * from Banche");
    // Three connections are opened in turn. The first prepares the select and closes. The second
    // drops the table. The third must report the statement for the missing table as Damaged.
    m_db.reset();
    data::Database::open(m_path)->openRecordset(select)->close();
    data::Database::open(m_path)->execute(QStringLiteral("drop table Banche"));
    auto again = data::Database::open(m_path);
    try {
        again->openRecordset(select);
        ADD_FAILURE() << "a missing table was read";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Damaged);
    }
}

TEST(LogDatabase, PasswordIsChecked) {
    QTemporaryDir dir;
    // The log subfolder does not exist in the fresh temporary folder, so createLogDatabase has to
    // make it.
    const QString path = dir.filePath(QStringLiteral("log/deb.mdb"));
    data::createLogDatabase(path, QStringLiteral("KAMBERLO"));
    // The password text must not appear in clear anywhere in the file.
    EXPECT_FALSE(fileBytes(path).contains("KAMBERLO"));

    // The password goes in a connect string of the form ";PWD=…".
    auto db = data::Database::open(path, QStringLiteral(";PWD=KAMBERLO"));
    auto log = db->openRecordset(QStringLiteral("select * from debby where deb_id = 0"));
    EXPECT_TRUE(log->isEmpty());
    log->addNew();
    log->setValue(QStringLiteral("deb_Classe"), QStringLiteral("frmFa"));
    log->setValue(QStringLiteral("deb_err_Numero"), 13);
    log->update();
    EXPECT_GT(log->lastInsertedKey().toLongLong(), 0);

    // A different password, an empty one, the right one in lower case and no connect string at all
    // are each refused as BadPassword, with the same Italian message.
    for (const char* connect : {";PWD=lirva", ";PWD=", ";PWD=kamberlo", ""}) {
        try {
            data::Database::open(path, QString::fromUtf8(connect));
            ADD_FAILURE() << "opened with " << connect;
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::BadPassword);
            EXPECT_EQ(error.description(), QStringLiteral("Password non valida."));
        }
    }
    // Creating over an existing log database fails, and the one row written above survives it.
    EXPECT_THROW(data::createLogDatabase(path, QStringLiteral("other")), DbError);
    EXPECT_EQ(data::Database::open(path, QStringLiteral(";PWD=KAMBERLO"))
                  ->openRecordset(QStringLiteral("select * from debby"))
                  ->recordCount(),
              1);
}

// A connection that waits in the pool after a right password does not let a wrong one in: the file
// is checked once per password, not once per file.
TEST(LogDatabase, PooledConnectionStillRefusesAWrongPassword) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deb.mdb"));
    data::createLogDatabase(path, QStringLiteral("KAMBERLO"));
    // In each round, a connection opened with the right password is closed and left to wait. A
    // wrong password must still be refused afterwards, and the right one still opens at the end.
    for (int round = 0; round < 2; ++round) {
        data::Database::open(path, QStringLiteral(";PWD=KAMBERLO"))->close();
        EXPECT_THROW(data::Database::open(path, QStringLiteral(";PWD=lirva")), DbError) << round;
    }
    EXPECT_TRUE(data::Database::open(path, QStringLiteral(";PWD=KAMBERLO"))->isOpen());
}

}  // namespace
