// Compaction and repair of the main database file.
#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "maintenance/databasefiles.h"
#include "maintenancefixture.h"
#include "platform/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>

namespace maintenance_test {
namespace {

using data::RepairReport;

// Two file names in the program folder: the compaction's temporary file and the name a repair
// gives the damaged file it keeps.
class DatabaseFiles : public MaintenanceFixture {
protected:
    QString temporary() const { return m_folder.file(QStringLiteral("gccCompact.mdb")); }
    const QDateTime m_now{QDate(2005, 6, 15), QTime(10, 30)};
    // The name is built from the date, hour and minute of m_now.
    QString damagedCopy() const {
        return m_folder.file(QStringLiteral("fatturazione-danneggiato-20050615-1030.mdb"));
    }
};

TEST_F(DatabaseFiles, CompactionLeavesTheSmallerFileUnderTheOldNameAndNoTemporaryFile) {
    addInvoices(3000);
    // Invoice numbers compare as text, so 05-00001 to 05-01000 stay: 1000 invoices. Their lines
    // are not deleted, so all 12000 lines remain.
    data::openMain(database())->execute(QStringLiteral("delete from Fattura where fat_Numero > '05-01000'"));
    const qint64 before = QFile(database()).size();

    // The temporary file must be gone afterwards, and the smaller file must stand under the old
    // name.
    maintenance::compactInPlace(database(), temporary());

    EXPECT_FALSE(QFile::exists(temporary()));
    EXPECT_LT(QFile(database()).size(), before);
    EXPECT_EQ(count(QStringLiteral("Fattura")), 1000);
    EXPECT_EQ(count(QStringLiteral("Dettaglio Fattura")), 12000);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}

TEST_F(DatabaseFiles, ATemporaryFileLeftByAnEarlierRunIsReplaced) {
    addInvoices(10);
    // First plain text, then a full copy of the database: a leftover of either kind must be
    // overwritten, not reused or refused.
    for (const QByteArray& leftOver : {QByteArray("left from an earlier run"), fileBytes(database())}) {
        QFile file(temporary());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(leftOver);
        file.close();
        maintenance::compactInPlace(database(), temporary());
        EXPECT_FALSE(QFile::exists(temporary()));
        EXPECT_EQ(count(QStringLiteral("Fattura")), 10);
    }
}

TEST_F(DatabaseFiles, AFailedCompactionLeavesTheDatabaseAsItWas) {
    addInvoices(10);
    const QByteArray before = fileBytes(database());
    // The temporary file cannot be written: its folder is not there.
    EXPECT_THROW(maintenance::compactInPlace(database(), m_folder.file(QStringLiteral("via/gccCompact.mdb"))),
                 platform::Error);
    EXPECT_EQ(fileBytes(database()), before);

    QFile text(m_folder.file(QStringLiteral("note.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    // A file that is not a database makes compaction throw. The file keeps its bytes and no
    // temporary file remains.
    EXPECT_THROW(maintenance::compactInPlace(text.fileName(), temporary()), platform::Error);
    EXPECT_EQ(fileBytes(text.fileName()), QByteArray("not a database"));
    EXPECT_FALSE(QFile::exists(temporary()));
}

// Killed at any moment, the compaction leaves the old database or the compacted one, whole.
TEST_F(DatabaseFiles, AKilledCompactionLeavesACompleteDatabase) {
    addInvoices(20000);
    QElapsedTimer whole;
    whole.start();
    // A timed full run in the helper process sets the span over which the kills are spread.
    ASSERT_EQ(QProcess::execute(QStringLiteral(COMPACT_PROBE), {database(), temporary()}), 0);
    const qint64 duration = whole.elapsed();

    constexpr int kPoints = 24;
    int killedBeforeTheEnd = 0;
    for (int point = 0; point < kPoints; ++point) {
        QProcess probe;
        probe.start(QStringLiteral(COMPACT_PROBE), {database(), temporary()});
        ASSERT_TRUE(probe.waitForStarted());
        // The kill moments are evenly spaced: a 2400 ms run and 24 points give kills after 0, 100,
        // 200 and so on up to 2300 ms.
        QThread::msleep(static_cast<unsigned long>(duration * point / kPoints));
        if (probe.state() == QProcess::Running) ++killedBeforeTheEnd;
        probe.kill();
        probe.waitForFinished();

        // The check runs after every kill, so a bad state is caught before the next run could
        // cover it up.
        ASSERT_EQ(integrity(), QStringLiteral("ok"))
            << "killed after " << duration * point / kPoints << " ms";
        // A killed run may leave either file, but both hold the same 20000 invoices and 80000
        // lines.
        ASSERT_EQ(count(QStringLiteral("Fattura")), 20000);
        ASSERT_EQ(count(QStringLiteral("Dettaglio Fattura")), 80000);
    }
    // More than 12 of the 24 kills must hit a running compaction.
    EXPECT_GT(killedBeforeTheEnd, kPoints / 2);
    // What the killed runs left behind does not stop the next one.
    maintenance::compactInPlace(database(), temporary());
    EXPECT_FALSE(QFile::exists(temporary()));
}

TEST_F(DatabaseFiles, RepairLeavesAnIntactFileUnchanged) {
    addInvoices(100);
    const QByteArray before = fileBytes(database());
    const RepairReport report = maintenance::repairInPlace(database(), m_now);
    EXPECT_EQ(report.outcome, RepairReport::Outcome::Intact);
    // An intact file stays byte-identical and no damaged copy is made.
    EXPECT_EQ(fileBytes(database()), before);
    EXPECT_FALSE(QFile::exists(damagedCopy()));
    EXPECT_EQ(
        maintenance::repairMessage(report),
        QStringLiteral("Il ripristino del database è stato completato.\r\n\r\nIl database era integro: non "
                       "è stato necessario modificare nulla."));
}

// A table or a column gone from the file is made again from the schema and the report says what
// was lost; the check at start-up no longer finds anything missing.
TEST_F(DatabaseFiles, RepairMakesMissingTablesAndColumnsAgain) {
    addInvoices(100);
    {
        // The connection is released at the end of this block, before the check and the repair
        // open the file.
        auto db = data::openMain(database());
        // Customer 3 gets a phone number that the dropped column then loses, so the report must
        // say the column comes back empty.
        db->execute(
            QStringLiteral("update Anagrafica set anag_Telefono = '02 123' where anag_Contatore = 3"));
        db->execute(QStringLiteral("alter table Anagrafica drop column anag_Telefono"));
        db->execute(QStringLiteral("alter table Anagrafica drop column anag_Fax"));
        db->execute(QStringLiteral("drop table Preventivo"));
        db->execute(QStringLiteral("drop table IVA"));
    }
    // The start-up check throws on missing tables and columns, and after the repair it must not.
    EXPECT_THROW(data::checkMainSchema(database()), data::DbError);
    const qlonglong customers = count(QStringLiteral("Anagrafica"));

    const RepairReport report = maintenance::repairInPlace(database(), m_now);

    // The outcome stays Intact: no data page was damaged, only the schema was incomplete.
    EXPECT_EQ(report.outcome, RepairReport::Outcome::Intact);
    EXPECT_NO_THROW(data::checkMainSchema(database()));
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("Anagrafica")), customers);
    // IVA gets the rows of a new archive, five of them, while Preventivo comes back empty.
    EXPECT_EQ(count(QStringLiteral("IVA")), 5);  // what a new archive holds
    EXPECT_EQ(count(QStringLiteral("Preventivo")), 0);
    auto db = data::openMain(database());
    EXPECT_EQ(
        db->scalar(QStringLiteral("select anag_Denominazione from Anagrafica where anag_Contatore = 3")),
        QStringLiteral("Cliente 3"));
    // Codes go on after the highest ever given.
    db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values ('Nuovo')"));
    // 100 invoices give 5 customers, so the new one must get code 6.
    EXPECT_EQ(db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica")).toLongLong(),
              customers + 1);
    db->close();
    const QString message = maintenance::repairMessage(report);
    for (const QString& part :
         {QStringLiteral("il campo anag_Telefono della tabella Anagrafica, vuoto"),
          QStringLiteral("il campo anag_Fax della tabella Anagrafica, vuoto"),
          QStringLiteral("la tabella Preventivo, vuota: i dati che conteneva sono andati persi"),
          QStringLiteral(
              "la tabella IVA, con i valori di un archivio nuovo: i dati che conteneva sono andati persi")})
        EXPECT_TRUE(message.contains(part)) << part.toStdString();
    // After it changed something, the message must not call the file intact ("integro").
    EXPECT_FALSE(message.contains(QStringLiteral("integro")));

    // A second repair has nothing left to do, and says so.
    EXPECT_TRUE(maintenance::repairMessage(maintenance::repairInPlace(database(), m_now))
                    .endsWith(QStringLiteral("non è stato necessario modificare nulla.")));
}

// Damaged pages of both the headers and the lines: the report names every invoice that lost its
// header or some of its lines, and no other.
TEST_F(DatabaseFiles, RepairNamesTheDocumentsThatLostHeaderOrLines) {
    addInvoices(3000);
    using Rows = QMap<qlonglong, QString>;
    // Reads a query into a map from column k to column n through the program's recordset, on a new
    // connection each time.
    const auto rows = [&](const QString& sql) {
        Rows found;
        auto db = data::openMain(database());
        auto records = db->openReadOnlyRecordset(sql);
        for (records->moveFirst(); !records->eof(); records->moveNext())
            found.insert(records->value("k").toLongLong(), records->value("n").toString());
        return found;
    };
    // The rowid is the key, so each invoice is recognised before and after the repair.
    const QString headers = QStringLiteral("select rowid as k, fat_Numero as n from Fattura");
    const QString lines =
        QStringLiteral("select df_Id_Dettaglio as k, df_Numero_Fattura as n from [Dettaglio Fattura]");
    const Rows headersBefore = rows(headers);
    const Rows linesBefore = rows(lines);
    // The fourth leaf page of Fattura (offset 3) and the middle leaf page of the lines are
    // damaged.
    damagePage(database(), leafPage(database(), QStringLiteral("Fattura"), 3));
    damagePage(database(), leafPage(database(), QStringLiteral("Dettaglio Fattura")));

    const RepairReport report = maintenance::repairInPlace(database(), m_now);
    // Damaged data pages make the repair rebuild the file.
    ASSERT_EQ(report.outcome, RepairReport::Outcome::Rebuilt);

    const Rows headersAfter = rows(headers);
    const Rows linesAfter = rows(lines);
    QSet<QString> lostHeader;
    QSet<QString> lostLines;
    for (auto it = headersBefore.cbegin(); it != headersBefore.cend(); ++it)
        if (!headersAfter.contains(it.key())) lostHeader << it.value();
    for (auto it = linesBefore.cbegin(); it != linesBefore.cend(); ++it)
        if (!linesAfter.contains(it.key()) && !lostHeader.contains(it.value())) lostLines << it.value();
    ASSERT_FALSE(lostHeader.isEmpty());
    ASSERT_FALSE(lostLines.isEmpty());
    QSet<QString> named;
    for (const QString& document : report.documents) {
        // The number is the second space-separated word without its last character.
        const QString number = document.section(u' ', 1, 1).chopped(1);
        named << number;
        EXPECT_TRUE(document.startsWith(QStringLiteral("Fattura ")));
        if (lostHeader.contains(number)) {
            EXPECT_TRUE(document.contains(QStringLiteral("intestazione persa"))) << document.toStdString();
        } else {
            EXPECT_TRUE(document.contains(QStringLiteral("righe perse"))) << document.toStdString();
        }
    }
    // The named invoices must be exactly those that lost something: none missing and none extra.
    EXPECT_EQ(named, lostHeader + lostLines);
    const QString message = maintenance::repairMessage(report);
    EXPECT_TRUE(message.contains(QStringLiteral("\r\nDocumenti rimasti incompleti:\r\n- Fattura ")));
}

TEST_F(DatabaseFiles, RepairRebuildsDamagedIndexesInPlace) {
    addInvoices(3000);
    // Only an index page is damaged, so every table row can still be read.
    damagePage(database(), leafPage(database(), QStringLiteral("Dettaglio_Fattura_Numero")));
    ASSERT_NE(integrity(), QStringLiteral("ok"));

    const RepairReport report = maintenance::repairInPlace(database(), m_now);

    // Rebuilding the indexes loses no data, so no damaged copy is kept.
    EXPECT_EQ(report.outcome, RepairReport::Outcome::IndexesRebuilt);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("Dettaglio Fattura")), 12000);
    EXPECT_FALSE(QFile::exists(damagedCopy()));
}

// A bad page in the middle of a large archive: every record on the other pages comes back, the
// report says how many were lost, and the damaged file is kept as it was.
TEST_F(DatabaseFiles, RepairOfDamagedPagesRecoversEveryRecordOutsideThem) {
    addInvoices(100000);
    const qlonglong page = leafPage(database(), QStringLiteral("Fattura"));
    // Counted before the damage, this is the exact number of invoices that must be lost.
    const qlonglong lost = rowsOnPage(database(), page);
    ASSERT_GT(lost, 0);
    damagePage(database(), page);
    const QByteArray damaged = fileBytes(database());

    const RepairReport report = maintenance::repairInPlace(database(), m_now);

    ASSERT_EQ(report.outcome, RepairReport::Outcome::Rebuilt);
    EXPECT_EQ(report.damagedCopy, damagedCopy());
    // The damaged copy keeps the file as it was before the repair, byte for byte.
    EXPECT_EQ(fileBytes(damagedCopy()), damaged);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("Fattura")), 100000 - lost);
    // The lines are on other pages, so all 400000 come back, those of lost invoices included.
    EXPECT_EQ(count(QStringLiteral("Dettaglio Fattura")), 400000);
    EXPECT_EQ(count(QStringLiteral("IVA")), 5);
    const QString message = maintenance::repairMessage(report);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Il ripristino del database è stato completato.\r\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("fatturazione-danneggiato-20050615-1030.mdb")));
    // The total uses the locale's thousands separator, as 100.000 shows, while arg(lost) prints
    // the lost count with no grouping.
    EXPECT_TRUE(message.contains(QStringLiteral("\r\nFattura: %1 di 100.000 (%2 persi)")
                                     .arg(QLocale().toString(100000 - lost))
                                     .arg(lost)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\r\nDettaglio Fattura: 400.000 (tutti)")));

    // New records take numbers after the highest ever given.
    auto db = data::openMain(database());
    db->execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura) values ('x')"));
    // The highest id ever given is 400000, so the new line gets 400001.
    EXPECT_EQ(db->scalar(QStringLiteral("select max(df_Id_Dettaglio) from [Dettaglio Fattura]")).toLongLong(),
              400001);
}

TEST_F(DatabaseFiles, RepairRefusesAFileOfAnotherProgram) {
    QFile text(database());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("not a database");
    text.close();
    // Repair must throw on a file that is not a database and leave its bytes as they were.
    EXPECT_THROW(maintenance::repairInPlace(database(), m_now), platform::Error);
    EXPECT_EQ(fileBytes(database()), QByteArray("not a database"));
}

}  // namespace
}  // namespace maintenance_test
