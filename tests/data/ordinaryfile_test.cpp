// The archive is an ordinary SQLite file: the sqlite3 shell reads, sorts and writes every table of
// it, and files of the previous version are brought to that form in place.
#include "data/connection.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "datafixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using data::DbError;
using testing_support::fileBytes;
using testing_support::rawExec;
using testing_support::rawScalar;

namespace {

// Runs a script in the sqlite3 shell on the file; its output, or a failure with its errors.
QString shell(const QString& path, const QString& script) {
    // The script is written to standard input, and the write channel is then closed, so the shell
    // sees the end of its input and exits. With -bail the shell stops at the first failing
    // statement, so errors cannot be followed by output that hides them.
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path});
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    // Trimming drops the trailing newline. Without it, splitting the output would give an empty
    // last line instead of the last result.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

struct Column {
    QString name;
    QString type;
};

QList<Column> columnsOf(data::Database& db, const QString& table) {
    QList<Column> columns;
    auto rs = db.openRecordset(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
    for (; !rs->eof(); rs->moveNext())
        columns.append(
            {rs->value(QStringLiteral("name")).toString(), rs->value(QStringLiteral("type")).toString()});
    return columns;
}

class OrdinaryFile : public testing_support::DataFixture {};

TEST_F(OrdinaryFile, TheShellWritesAndSortsEveryTableAndTheProgramReadsItBack) {
    seed();
    QStringList tables;
    auto rs = m_db->openRecordset(QStringLiteral(
        "select name from sqlite_master where type = 'table' and name not like 'sqlite*' order by name"));
    for (; !rs->eof(); rs->moveNext()) tables << rs->value(QStringLiteral("name")).toString();
    // Guards against an empty or partial schema, which would let the loops below pass without
    // checking anything.
    ASSERT_GE(tables.size(), 16);

    QString script;
    for (const QString& table : tables) {
        QStringList names, values;
        for (const Column& column : columnsOf(*m_db, table)) {
            // The _id suffix matches in any case.
            if (column.name.endsWith(QStringLiteral("_id"), Qt::CaseInsensitive) ||
                column.name.contains(QStringLiteral("Contatore")) || column.name == u"IVA_Codice" ||
                column.name == u"imp_Id" || column.name == u"df_Id_Dettaglio")
                continue;  // counters the engine fills in
            names << u'[' + column.name + u']';
            const QString type = column.type.toUpper();
            // The declared type picks the value, and the first matching check wins. A type
            // containing TEXT gets an accented text, INT gets 99, DATE gets an ISO date, and any
            // other type gets 1.5.
            values << (type.contains(QStringLiteral("TEXT"))   ? QStringLiteral("'Àncora dal terminale'")
                       : type.contains(QStringLiteral("INT"))  ? QStringLiteral("99")
                       : type.contains(QStringLiteral("DATE")) ? QStringLiteral("'2026-12-13'")
                                                               : QStringLiteral("1.5"));
            // Ordering by every column makes the shell resolve each column's collation. A
            // collation the shell lacks would then fail, and -bail would stop the script.
            script += QStringLiteral("SELECT count(*) FROM [%1] ORDER BY [%2];\n").arg(table, column.name);
        }
        script += QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3);\n")
                      .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        // The unique text keys stay unique without regard to case for the shell as well (the shell
        // folds plain letters only).
        if (table == u"Banche")
            script += QStringLiteral("INSERT OR IGNORE INTO Banche VALUES ('ÀNCORA DAL TERMINALE');\n");
    }
    // These two statements come last, so the last two output lines are the Banche count and the
    // integrity result.
    script += QStringLiteral("SELECT count(*) FROM Banche;\nPRAGMA integrity_check;\n");
    // The program's connection is closed, so the shell is the only one with the file open while it
    // writes.
    m_db->close();
    const QStringList output = shell(m_path, script).split(u'\n');
    EXPECT_EQ(output.last(), QStringLiteral("ok"));
    EXPECT_EQ(output[output.size() - 2], QStringLiteral("1"));  // the banks: one, as the shell sees it

    // Reopening through openMain: every table must now hold at least the row the shell inserted.
    m_db = data::openMain(m_path);
    for (const QString& table : tables) {
        EXPECT_GE(m_db->openRecordset(QStringLiteral("select * from [%1]").arg(table))->recordCount(), 1)
            << table.toStdString();
    }
    EXPECT_EQ(m_db->openRecordset(
                      QStringLiteral("select * from Articoli where art_Descrizione = 'ancora DAL terminale'"))
                  ->recordCount(),
              0);  // accents count, case does not
    EXPECT_EQ(m_db->openRecordset(
                      QStringLiteral("select * from Articoli where art_Descrizione = 'àNCORA DAL terminale'"))
                  ->recordCount(),
              1);
    // What the program writes keeps the file sound for the shell.
    m_db->execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Nota) values ('26-00001', 'Città')"));
    // Rewrites a key with an accented capital, one the shell's case folding does not cover.
    m_db->execute(QStringLiteral("update Articoli set art_Codice = 'ÉCO' where art_Codice = 'A1'"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")));
    m_db->close();
    EXPECT_EQ(shell(m_path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    // The collation name appears nowhere in the file's bytes, so the stored schema names no
    // collation that the shell would have to know.
    EXPECT_FALSE(fileBytes(m_path).contains("FOLD"));
}

// A file as the previous version of the program wrote it, with data in every kind of column.
class PreviousVersion : public ::testing::Test {
protected:
    // Builds the previous version's schema with upgradeMain from 0 to 1 on a fresh file. Deleting
    // 'alfa', the third customer inserted, leaves a gap in the counters, so the next insert shows
    // whether a counter is reused.
    void SetUp() override {
        auto connection = data::Connection::openFile(m_path, data::Connection::Access::Create,
                                                     data::Connection::Reuse::Fresh);
        data::schema::upgradeMain(*connection, 0, 1);
        for (const char* sql :
             {"INSERT INTO Impostazione (imp_Denominazione, imp_Stampa_Banca) VALUES ('Ditta Àlfa', -1)",
              "INSERT INTO Anagrafica (anag_Denominazione) VALUES ('Zeta'), ('Ètna'), ('alfa')",
              "DELETE FROM Anagrafica WHERE anag_Denominazione = 'alfa'",
              "INSERT INTO Fattura (fat_Numero, fat_Codice_Cliente, fat_Totale) VALUES ('05-00001', 1, 122)",
              "INSERT INTO [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione) VALUES ('05-00001', "
              "'Viti')"})
            connection->exec(QString::fromUtf8(sql));
        connection->close();
        // Confirms the file stands at version 1 before each test opens it.
        ASSERT_EQ(rawScalar(m_path, QStringLiteral("PRAGMA user_version")), 1);
    }

    QTemporaryDir m_dir;
    // m_dir is declared before m_path, so the directory already exists when its filePath is taken.
    QString m_path = m_dir.filePath(QStringLiteral("fatturazione.mdb"));
};

TEST_F(PreviousVersion, IsUpgradedInPlaceKeepingRowsCountersAndOrder) {
    auto db = data::openMain(m_path);
    // Opening through openMain upgrades the file in place to the current version.
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), data::schema::mainVersion());
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")));
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from sqlite_master where sql like '%FOLD%'")).toInt(), 0);

    auto settings = db->openRecordset(QStringLiteral("select * from Impostazione"));
    EXPECT_EQ(settings->value(QStringLiteral("imp_Denominazione")), QVariant(QStringLiteral("Ditta Àlfa")));
    EXPECT_EQ(settings->value(QStringLiteral("imp_Stampa_Banca")), QVariant(-1));
    EXPECT_GT(settings->value(QStringLiteral("imp_Id")).toLongLong(), 0);
    // Editing still works after the upgrade, with the row found through imp_Id.
    settings->edit();  // written back by its key
    settings->setValue(QStringLiteral("imp_Denominazione"), QStringLiteral("Ditta Beta"));
    settings->update();
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Denominazione from Impostazione")),
              QVariant(QStringLiteral("Ditta Beta")));

    auto registry = db->openRecordset(QStringLiteral("select * from Anagrafica order by anag_Denominazione"));
    // Ètna comes before Zeta. Under plain byte order the UTF-8 bytes of È would sort after Z, so
    // this shows the folding order survived the upgrade.
    EXPECT_EQ(registry->value(QStringLiteral("anag_Denominazione")), QVariant(QStringLiteral("Ètna")));
    // The counter goes on after the deleted customer, as it did before.
    db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values ('Nuovo')"));
    // If the three first customers took 1, 2 and 3, the new row gets 4 rather than reusing the
    // deleted 3.
    EXPECT_EQ(db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica")).toInt(), 4);
    EXPECT_EQ(db->scalar(QStringLiteral("select df_Descrizione from [Dettaglio Fattura] where "
                                        "df_Numero_Fattura = '05-00001'")),
              QVariant(QStringLiteral("Viti")));
}

// The view refers to a table that does not exist, Scomparsa.
TEST_F(PreviousVersion, AMigrationFailingHalfWayLeavesTheFileAsItWas) {
    // A view the engine cannot check stops the rebuild at its first renamed table.
    rawExec(m_path, QStringLiteral("CREATE VIEW Riepilogo AS SELECT * FROM Scomparsa"));
    const QByteArray before = fileBytes(m_path);
    // The failed upgrade must leave identical bytes, no extra file in the folder, and version 1.
    EXPECT_THROW(data::openMain(m_path), DbError);
    EXPECT_EQ(fileBytes(m_path), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fatturazione.mdb")});
    EXPECT_EQ(rawScalar(m_path, QStringLiteral("PRAGMA user_version")), 1);

    // Once the view is gone, the same file upgrades and its single invoice is readable.
    rawExec(m_path, QStringLiteral("DROP VIEW Riepilogo"));
    EXPECT_EQ(data::openMain(m_path)->scalar(QStringLiteral("select count(*) from Fattura")).toInt(), 1);
}

}  // namespace
