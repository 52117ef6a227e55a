#include "tables/codetablekind.h"
#include "tables/codetableparameters.h"
#include "tables/codetablerules.h"

#include <gtest/gtest.h>

using namespace tables;

TEST(CodeTableStatement, IsBuiltFromTheLaunchersParameters) {
    EXPECT_EQ(codeTableStatement(codiciIva().parameters),
              QStringLiteral("select IVA_Aliquota as ID , IVA_Descrizione as DESCRIZIONE , IVA_Natura as "
                             "NATURA from [IVA] order "
                             "by IVA_Aliquota"));
    EXPECT_EQ(
        codeTableStatement(tipiPagamento().parameters),
        QStringLiteral(
            "select pag_Codice as ID , pag_Descrizione as DESCRIZIONE from [Pagamenti] order by pag_Codice"));
    EXPECT_EQ(
        codeTableStatement(banche().parameters),
        QStringLiteral("select ba_Descrizione as ID , ba_Descrizione as DESCRIZIONE from [Banche] order by "
                       "ba_Descrizione"));
}

TEST(CodeTableStatement, AcceptsNothingButNames) {
    const CodeTableParameters good = codiciIva().parameters;
    auto with = [&](auto change) {
        CodeTableParameters p = good;
        change(p);
        return codeTableStatement(p);
    };
    EXPECT_EQ(with([](auto& p) { p.sNomeTabella = QStringLiteral("[Prima Nota]"); }).isEmpty(), false);
    EXPECT_EQ(with([](auto& p) { p.sNomeTabella = QStringLiteral("IVA"); }).isEmpty(), false);
    EXPECT_TRUE(with([](auto& p) { p.sNomeTabella = QStringLiteral("[IVA]; delete from IVA"); }).isEmpty());
    EXPECT_TRUE(
        with([](auto& p) { p.sID = QStringLiteral("1 union select * from Impostazione"); }).isEmpty());
    EXPECT_TRUE(with([](auto& p) { p.sDescrizione = QString(); }).isEmpty());
    EXPECT_TRUE(with([](auto& p) { p.natureColumn = QStringLiteral("IVA_Natura from IVA --"); }).isEmpty());
}

TEST(CodeTableKeys, CapitalsOrDigitsInTheCodeColumnOnly) {
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'a', false), QChar(u'A'));
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'7', false), QChar(u'7'));
    EXPECT_EQ(filterCodeTableKey(ColDescrizioneTabella, u'a', false), QChar(u'a'));
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'a', true), QChar());
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u',', true), QChar());
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'7', true), QChar(u'7'));
    EXPECT_EQ(filterCodeTableKey(ColCodiceTabella, u'\b', true), QChar(u'\b'));
    EXPECT_EQ(filterCodeTableKey(ColDescrizioneTabella, u'a', true), QChar(u'a'));
}

TEST(CodeTableRowCheck, RefusesEmptyDescriptionAndAsksBeforeChangingARow) {
    const CodeTableRowCheck empty = checkCodeTableRow(QString(), true);
    EXPECT_EQ(empty.verdict, CodeTableRowCheck::Verdict::Refuse);
    EXPECT_EQ(
        empty.text,
        QStringLiteral("Il campo Descrizione è obbligatorio.\r\nIl dato inserito non può essere salvato."));
    EXPECT_EQ(checkCodeTableRow(QVariant(), false).verdict, CodeTableRowCheck::Verdict::Refuse);

    EXPECT_EQ(checkCodeTableRow(QStringLiteral("Contanti"), true).verdict, CodeTableRowCheck::Verdict::Write);
    EXPECT_EQ(checkCodeTableRow(QStringLiteral("  "), true).verdict, CodeTableRowCheck::Verdict::Write);

    const CodeTableRowCheck change = checkCodeTableRow(QStringLiteral("Contanti"), false);
    EXPECT_EQ(change.verdict, CodeTableRowCheck::Verdict::Ask);
    EXPECT_EQ(change.text.split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Attenzione. Una modifica o una cancellazione su questa"),
                           QStringLiteral(" tabella potrebbero avere effetti anche su altre tabelle, "),
                           QStringLiteral("compromettendo l'integrità dei dati."),
                           QStringLiteral("Si desidera procedere comunque?")}));
}
