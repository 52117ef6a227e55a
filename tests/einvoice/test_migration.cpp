#include "data/database.h"
#include "data/schema.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>

// A file the program wrote at schema version 1, before the electronic invoice, holding a customer,
// a credit note, a 0% VAT code of the user's own and the company's name: every migration since
// must bring it up to date with its records whole and the new columns at their starting values;
// the VAT code the program created as exempt gets its Natura.
TEST(ElectronicInvoiceMigration, UpgradesAFileOfTheFirstVersion) {
    testing_support::ProgramFolderFixture folder;
    const QString path = folder.file(QStringLiteral("fatturazione.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSARO_TEST_FILES "/version1.mdb"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = data::openMain(path);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), data::schema::mainVersion());
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Denominazione from Impostazione")).toString(),
              QStringLiteral("Tessaro S.n.c."));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Nazione from Impostazione")).toString(),
              QStringLiteral("IT"));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Regime_Fiscale from Impostazione")).toString(),
              QStringLiteral("RF01"));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select anag_Partita_Iva from Anagrafica")).toString(),
              QStringLiteral("12345678903"));
    EXPECT_EQ(db->scalar(QStringLiteral("select anag_Codice_Destinatario from Anagrafica")).toString(),
              QStringLiteral("0000000"));
    EXPECT_EQ(db->scalar(QStringLiteral("select anag_Nazione from Anagrafica")).toString(),
              QStringLiteral("IT"));
    EXPECT_TRUE(db->scalar(QStringLiteral("select anag_PEC from Anagrafica")).isNull());
    EXPECT_EQ(db->scalar(QStringLiteral("select fat_Data from NotaCredito")).toDate(), QDate(2026, 1, 10));
    EXPECT_TRUE(
        db->scalar(QStringLiteral("select fat_Numero_Fattura_Rettificata from NotaCredito")).isNull());
    EXPECT_EQ(
        db->scalar(QStringLiteral("select IVA_Natura from IVA where IVA_Descrizione = 'Esente art. 10'"))
            .toString(),
        QStringLiteral("N4"));
    // A payment type of the user's own has no terms until the user gives them.
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from Pagamenti where pag_Modalita is not null")).toInt(),
        db->scalar(QStringLiteral("select count(*) from Pagamenti where pag_Codice in ('01', '02', '03')"))
            .toInt());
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
