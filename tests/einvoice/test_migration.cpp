#include "data/database.h"
#include "data/schema.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>

namespace {

// The columns the electronic invoice added to the schema, by table.
const char* const kAdded[][2] = {
    {"Impostazione", "imp_Provincia"},
    {"Impostazione", "imp_Nazione"},
    {"Impostazione", "imp_Regime_Fiscale"},
    {"Impostazione", "imp_REA_Ufficio"},
    {"Impostazione", "imp_REA_Numero"},
    {"Impostazione", "imp_Progressivo_Invio"},
    {"Anagrafica", "anag_Codice_Destinatario"},
    {"Anagrafica", "anag_PEC"},
    {"Anagrafica", "anag_Provincia"},
    {"Anagrafica", "anag_Nazione"},
    {"IVA", "IVA_Natura"},
    {"NotaCredito", "fat_Numero_Fattura_Rettificata"},
    {"NotaCredito", "fat_Data_Fattura_Rettificata"},
};

}  // namespace

// A file of the version before: its records keep their values and gain the new columns with their
// starting values; the VAT code the program created as exempt gets its Natura.
TEST(ElectronicInvoiceMigration, UpgradesAFileOfThePreviousVersion) {
    testing_support::ProgramFolderFixture folder;
    const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
    {
        auto db = data::openMain(path);
        for (const auto& [table, column] : kAdded)
            db->execute(QStringLiteral("alter table %1 drop column %2")
                            .arg(QLatin1StringView(table), QLatin1StringView(column)));
        db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Partita_Iva) values ('Bianchi "
                           "S.r.l.', '12345678903')"));
        db->execute(QStringLiteral(
            "insert into NotaCredito (fat_Numero, fat_Data) values ('26-00001', '2026-01-10')"));
        db->execute(
            QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (0, 'Fuori campo')"));
        db->execute(QStringLiteral("update Impostazione set imp_Denominazione = 'Tessaro S.n.c.'"));
        db->execute(QStringLiteral("PRAGMA user_version = %1").arg(data::schema::mainVersion() - 1));
    }
    auto db = data::openMain(path);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), data::schema::mainVersion());
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Denominazione from Impostazione")).toString(),
              QStringLiteral("Tessaro S.n.c."));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Nazione from Impostazione")).toString(),
              QStringLiteral("IT"));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Regime_Fiscale from Impostazione")).toString(),
              QStringLiteral("RF01"));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select anag_Codice_Destinatario from Anagrafica")).toString(),
              QStringLiteral("0000000"));
    EXPECT_EQ(db->scalar(QStringLiteral("select anag_Nazione from Anagrafica")).toString(),
              QStringLiteral("IT"));
    EXPECT_TRUE(db->scalar(QStringLiteral("select anag_PEC from Anagrafica")).isNull());
    EXPECT_TRUE(
        db->scalar(QStringLiteral("select fat_Numero_Fattura_Rettificata from NotaCredito")).isNull());
    EXPECT_EQ(
        db->scalar(QStringLiteral("select IVA_Natura from IVA where IVA_Descrizione = 'Esente art. 10'"))
            .toString(),
        QStringLiteral("N4"));
    // A 0% code of the user's own is not guessed at.
    EXPECT_TRUE(db->scalar(QStringLiteral("select IVA_Natura from IVA where IVA_Descrizione = 'Fuori campo'"))
                    .isNull());
}

TEST(ElectronicInvoiceMigration, ANewFileStartsWithTheDefaults) {
    testing_support::ProgramFolderFixture folder;
    auto db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
    EXPECT_EQ(db->scalar(QStringLiteral("select IVA_Natura from IVA where IVA_Aliquota = 0")).toString(),
              QStringLiteral("N4"));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Regime_Fiscale from Impostazione")).toString(),
              QStringLiteral("RF01"));
    db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values ('Rossi')"));
    EXPECT_EQ(db->scalar(QStringLiteral("select anag_Codice_Destinatario from Anagrafica")).toString(),
              QStringLiteral("0000000"));
}
