/*
 * Checks readSettings and saveSettings, which move the Impostazione record to and from a
 * SettingsValues map keyed by column name. The field list from settingsFields() decides how each
 * column is treated. SetUp opens a fresh database file from ProgramFolderFixture, and stored()
 * reads columns back assuming a single row. Check fields hold booleans in the map and -1 or 0 in
 * the table, while null text columns read as empty text.
 */
#include "tables/settingsfields.h"
#include "tables/settingsrecord.h"

#include "data/database.h"
#include "data/recordset.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>

using namespace tables;
using testing_support::ProgramFolderFixture;

namespace {

class SettingsRecordTest : public ::testing::Test {
protected:
    void SetUp() override { db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb"))); }

    QVariant stored(const QString& column) {
        return db->scalar(QStringLiteral("select ") + column + QStringLiteral(" from Impostazione"));
    }

    ProgramFolderFixture folder;
    std::unique_ptr<data::Database> db;
};

}  // namespace

TEST_F(SettingsRecordTest, NullColumnsReadAsEmptyTextAndFalse) {
    // Read straight from the freshly opened database, before anything has been saved.
    const SettingsValues values = readSettings(*db);
    for (const SettingsField& field : settingsFields()) {
        // Every listed field must have a key in the map, even when its column is null.
        ASSERT_TRUE(values.contains(field.column)) << field.column.toStdString();
        // Check fields read as false here. For other fields, only columns that are null in the
        // table are expected to read as empty text.
        if (field.kind == SettingsField::Kind::Check) {
            EXPECT_EQ(values.value(field.column), QVariant(false));
        } else if (stored(field.column).isNull()) {
            EXPECT_EQ(values.value(field.column), QVariant(QString())) << field.column.toStdString();
        }
    }
}

TEST_F(SettingsRecordTest, SavesEveryFieldIntoTheOneRecordAndReadsItBack) {
    SettingsValues values = readSettings(*db);
    values[QStringLiteral("imp_Denominazione")] = QStringLiteral("Ferramenta Bianchi S.n.c.");
    values[QStringLiteral("imp_Path_Acroread")] = QStringLiteral("IT60X0542811101000000123456");
    values[QStringLiteral("imp_Stampa_Banca")] = true;
    saveSettings(*db, values);

    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Impostazione")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Banca")).toInt(), -1);
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Intestazione")).toInt(), 0);
    // A field left empty is stored as empty text, not left null.
    EXPECT_EQ(stored(QStringLiteral("imp_Banca")), QVariant(QString()));
    // The map read back equals the one saved, so true survives the -1 round trip and no field is
    // lost.
    EXPECT_EQ(readSettings(*db), values);

    values[QStringLiteral("imp_Stampa_Banca")] = false;
    saveSettings(*db, values);
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Banca")).toInt(), 0);
}

TEST_F(SettingsRecordTest, ATableWithoutRecordReadsEmptyAndGetsOneOnSave) {
    // Without a record, reading gives empty values, and the save inserts exactly one row rather
    // than updating none.
    db->execute(QStringLiteral("delete from Impostazione"));
    EXPECT_EQ(readSettings(*db).value(QStringLiteral("imp_Denominazione")), QVariant(QString()));

    SettingsValues values = readSettings(*db);
    values[QStringLiteral("imp_Denominazione")] = QStringLiteral("Rossi S.r.l.");
    values[QStringLiteral("imp_Stampa_Intestazione")] = true;
    saveSettings(*db, values);

    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Impostazione")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("imp_Denominazione")).toString(), QStringLiteral("Rossi S.r.l."));
    EXPECT_EQ(stored(QStringLiteral("imp_Stampa_Intestazione")).toInt(), -1);
}
