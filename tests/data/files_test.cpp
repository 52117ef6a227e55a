// A database file replaced on disk under the same name, as compaction and repair do.
#include "data/maintenance.h"
#include "datafixture.h"

#include <QFile>

namespace {

class FileMaintenance : public testing_support::DataFixture {};

TEST_F(FileMaintenance, AFileSwappedInUnderTheSameNameIsReadAfresh) {
    m_db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('prima')"));
    m_db.reset();
    const QString compacted = file(QStringLiteral("gccCompact.mdb"));
    data::compactDatabase(m_path, compacted);
    data::openMain(compacted)->execute(QStringLiteral("update Banche set ba_Descrizione = 'dopo'"));
    // A screen read the old file meanwhile; its connection is closed again.
    EXPECT_EQ(data::Database::open(m_path)->scalar(QStringLiteral("select ba_Descrizione from Banche")),
              QVariant(QStringLiteral("prima")));
    data::replaceDatabase(compacted, m_path);

    EXPECT_FALSE(QFile::exists(compacted));
    EXPECT_EQ(data::Database::open(m_path)->scalar(QStringLiteral("select ba_Descrizione from Banche")),
              QVariant(QStringLiteral("dopo")));
}

}  // namespace
