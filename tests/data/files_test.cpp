// Compaction and repair of a closed database file.
#include "data/dberror.h"
#include "data/recordset.h"
#include "datafixture.h"

#include <QFile>

using data::DbError;
using testing_support::fileBytes;
using testing_support::rawExec;
using testing_support::rawScalar;

namespace {

constexpr int kCustomers = 3000;

class FileMaintenance : public testing_support::DataFixture {
protected:
    // Enough customers to fill many pages, then the connection is closed.
    void fillAndClose() {
        auto guard = m_db->transaction();
        for (int i = 1; i <= kCustomers; ++i) {
            m_db->execute(
                QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Nota) values (?, ?)"),
                {QStringLiteral("Cliente %1").arg(i, 5, 10, QLatin1Char('0')), QString(100, u'n')});
        }
        guard.commit();
        m_db->close();
    }

    // Overwrites one page of a table or index (by its number within that object's leaf pages).
    void damagePage(const QString& object) {
        const qlonglong page = rawScalar(
            m_path, QStringLiteral(
                        "select pageno from dbstat where name = '%1' and pagetype = 'leaf' limit 1 offset 5")
                        .arg(object));
        const qlonglong pageSize = rawScalar(m_path, QStringLiteral("PRAGMA page_size"));
        ASSERT_GT(page, 1);
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek((page - 1) * pageSize + 8);
        file.write(QByteArray(static_cast<int>(pageSize) - 8, '\x5a'));
    }

    int customers() {
        return static_cast<int>(
            data::openMain(m_path)->scalar(QStringLiteral("select count(*) from Anagrafica")).toLongLong());
    }
};

TEST_F(FileMaintenance, CompactionWritesAnEquivalentSmallerFile) {
    seed();
    fillAndClose();
    data::openMain(m_path)->execute(QStringLiteral("delete from Anagrafica where anag_Contatore > 10"));
    const QString target = file(QStringLiteral("gccCompact.mdb"));
    data::compactDatabase(m_path, target);

    EXPECT_LT(QFile(target).size(), QFile(m_path).size());
    auto compacted = data::openMain(target);
    EXPECT_EQ(compacted->scalar(QStringLiteral("select count(*) from Anagrafica")).toLongLong(), 10);
    EXPECT_EQ(compacted->openRecordset(QStringLiteral("select * from Fattura"))->recordCount(), 3);
    // Counters go on after the highest ever given, not the highest left.
    auto added = compacted->openRecordset(QStringLiteral("select * from anagrafica where anag_Contatore =0"));
    added->addNew();
    added->update();
    EXPECT_GT(added->lastInsertedKey().toLongLong(), kCustomers);
}

TEST_F(FileMaintenance, AFileSwappedInUnderTheSameNameIsReadAfresh) {
    // What the maintenance screen does after compacting: delete the database, rename the copy.
    m_db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('prima')"));
    m_db.reset();
    const QString compacted = file(QStringLiteral("gccCompact.mdb"));
    data::compactDatabase(m_path, compacted);
    data::openMain(compacted)->execute(QStringLiteral("update Banche set ba_Descrizione = 'dopo'"));
    // A screen read the old file meanwhile; its connection is closed again.
    EXPECT_EQ(data::Database::open(m_path)->scalar(QStringLiteral("select ba_Descrizione from Banche")),
              QVariant(QStringLiteral("prima")));
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QFile::rename(compacted, m_path));

    EXPECT_EQ(data::Database::open(m_path)->scalar(QStringLiteral("select ba_Descrizione from Banche")),
              QVariant(QStringLiteral("dopo")));
}

TEST_F(FileMaintenance, CompactionRefusesAnExistingTarget) {
    m_db->close();
    const QString target = file(QStringLiteral("gccCompact.mdb"));
    testing_support::writeFile(target, "left from an earlier run");
    const QByteArray source = fileBytes(m_path);
    EXPECT_THROW(data::compactDatabase(m_path, target), DbError);
    EXPECT_EQ(fileBytes(target), QByteArray("left from an earlier run"));
    EXPECT_EQ(fileBytes(m_path), source);
}

TEST_F(FileMaintenance, RepairOfAnIntactFileKeepsEverything) {
    seed();
    fillAndClose();
    data::repairDatabase(m_path);
    EXPECT_EQ(customers(), kCustomers + 3);
    EXPECT_FALSE(QFile::exists(m_path + QStringLiteral(".damaged")));
}

TEST_F(FileMaintenance, RepairRebuildsADamagedIndex) {
    fillAndClose();
    // An index a user added with an SQLite tool is the program's to mend as well.
    rawExec(m_path,
            QStringLiteral("CREATE INDEX Anagrafica_Nota ON Anagrafica (anag_Denominazione, anag_Nota)"));
    damagePage(QStringLiteral("Anagrafica_Nota"));
    EXPECT_NE(rawScalar(m_path, QStringLiteral("select count(*) from pragma_integrity_check where "
                                               "integrity_check = 'ok'")),
              1);
    data::repairDatabase(m_path);
    EXPECT_EQ(customers(), kCustomers);
    EXPECT_EQ(data::openMain(m_path)->scalar(QStringLiteral("PRAGMA integrity_check")),
              QVariant(QStringLiteral("ok")));
}

TEST_F(FileMaintenance, RepairSavesTheReadableRowsOfADamagedTable) {
    fillAndClose();
    damagePage(QStringLiteral("Anagrafica"));
    data::repairDatabase(m_path);

    EXPECT_TRUE(QFile::exists(m_path + QStringLiteral(".damaged")));
    auto db = data::openMain(m_path);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")));
    const int left = customers();
    EXPECT_LT(left, kCustomers);
    EXPECT_GT(left, kCustomers * 9 / 10);
    EXPECT_EQ(db->openRecordset(QStringLiteral("select * from IVA"))->recordCount(), 5);
    auto added = db->openRecordset(QStringLiteral("select * from anagrafica where anag_Contatore =0"));
    added->addNew();
    added->update();
    EXPECT_GT(added->lastInsertedKey().toLongLong(), kCustomers);
}

TEST_F(FileMaintenance, RepairRefusesAFileOfAnotherProgram) {
    const QString text = file(QStringLiteral("note.txt"));
    testing_support::writeFile(text, "not a database");
    EXPECT_THROW(data::repairDatabase(text), DbError);
    EXPECT_EQ(fileBytes(text), QByteArray("not a database"));
}

}  // namespace
