/*
 * Tests the common helpers: date normalising with ControllaData, rounding with Arrotonda,
 * ConvertiValuta, FormatoDataSQL, ValoreNonNullo, CercaValore lookups, FiltraErroreDati,
 * ScegliFile and the SQL name checks. CercaValoreTest points the app state at a fixture archive
 * holding one customer and two articles, one of them with a code full of quotes. The lookup tests
 * show that keys are matched literally, while a bad table name or a non-numeric numeric key throws
 * platform::Error.
 */
#include "common/generalfunc.h"

#include "common/sqlname.h"
#include "data/database.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "platform/error.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

using namespace common;
using testing_support::ProgramFolderFixture;
using testing_support::ScriptedDialogs;

TEST(ControllaData, NormalisesTypedDates) {
    // Six digits read as ddmmyy and eight as ddmmyyyy; a two-digit year 05 becomes 2005 and 99
    // becomes 1999. Day 32, 31 February, letters or empty input give empty text, and a QDate is
    // formatted as dd/MM/yyyy.
    const struct {
        QVariant typed;
        QString expected;
    } cases[] = {
        {QStringLiteral("010205"), QStringLiteral("01/02/2005")},
        {QStringLiteral("01022005"), QStringLiteral("01/02/2005")},
        {QStringLiteral("31/12/2004"), QStringLiteral("31/12/2004")},
        {QStringLiteral("1/2/05"), QStringLiteral("01/02/2005")},
        {QStringLiteral("01/02/99"), QStringLiteral("01/02/1999")},
        {QStringLiteral("0102ab"), QString()},
        {QStringLiteral("01.02.20x5"), QString()},
        {QStringLiteral("320105"), QString()},
        {QStringLiteral("31/02/2005"), QString()},
        {QStringLiteral(""), QString()},
        {QVariant(), QString()},
        {QStringLiteral("'; drop table Fattura; --"), QString()},
        {QStringLiteral("abcdefghij"), QString()},
        {QDate(2006, 3, 4), QStringLiteral("04/03/2006")},
    };
    // A failing case prints its typed value.
    for (const auto& c : cases)
        EXPECT_EQ(ControllaData(c.typed), c.expected) << c.typed.toString().toStdString();
}

TEST(ControllaData, NeverFailsOnAnyText) {
    // Separators alone, out-of-range numbers, accented letters, 300 digits and negatives must all
    // return without throwing.
    for (const QString& s : {QStringLiteral("//"), QStringLiteral("99/99/9999"),
                             QStringLiteral("\u00e0\u00e8\u00ec\u00f2\u00f9x"),
                             QString(300, QLatin1Char('9')), QStringLiteral("-1/-1/-1")})
        EXPECT_NO_THROW(ControllaData(s));
}

TEST(Arrotonda, RoundsHalvesUpAndKeepsStepZero) {
    // Values round to a multiple of step with halves going up: 25/50 = 0.5 gives 50, 75/50 = 1.5
    // gives 100, -75/50 = -1.5 gives -50, and 24.9 gives 0.
    EXPECT_DOUBLE_EQ(Arrotonda(25, 50), 50);
    EXPECT_DOUBLE_EQ(Arrotonda(75, 50), 100);
    EXPECT_DOUBLE_EQ(Arrotonda(-75, 50), -50);
    EXPECT_DOUBLE_EQ(Arrotonda(24.9, 50), 0);
    // A step of 0 returns the value unchanged.
    EXPECT_DOUBLE_EQ(Arrotonda(12.345, 0), 12.345);
    EXPECT_DOUBLE_EQ(Arrotonda(0.125, 0.01), 0.13);
}

TEST(ConvertiValuta, ConvertsBothWaysAndRefusesOtherDirections) {
    ScriptedDialogs dialogs;
    // Directions 1 and 2 convert without any dialog; any other direction returns 0 and shows one
    // critical "Errore!" message.
    EXPECT_DOUBLE_EQ(ConvertiValuta(1, 1), 1950);
    // EXPECT_EQ rather than a near match: the converted amount comes back exactly as 5.16.
    EXPECT_EQ(ConvertiValuta(10000, 2), 5.16);
    EXPECT_EQ(ConvertiValuta(2, 1), 3850);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(ConvertiValuta(5, 3), 0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Errore!"));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Critical);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Tessaro"));
}

TEST(FormatoDataSQL, WritesMonthFirst) {
    // The month is written first, so 1 February gives 02/01/2005.
    EXPECT_EQ(FormatoDataSQL(QDate(2005, 2, 1)), QStringLiteral("02/01/2005"));
}

TEST(ValoreNonNullo, GivesEmptyTextForNull) {
    EXPECT_EQ(ValoreNonNullo(QVariant()).toString(), QString());
    // A null value becomes an empty text of type QString, not a null QVariant.
    EXPECT_TRUE(ValoreNonNullo(QVariant()).typeId() == QMetaType::QString);
    EXPECT_EQ(ValoreNonNullo(12).toInt(), 12);
}

class CercaValoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app state must point at the fixture's archive before anything is inserted, because
        // CercaValore reads from that path.
        platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
        auto db = data::openMain(platform::appState().PathDatabase);
        db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Nota) values (?, ?)"),
                    {QStringLiteral("Rossi S.r.l."), QVariant()});
        db->execute(QStringLiteral("insert into Articoli (art_Codice, art_Descrizione) values (?, ?)"),
                    {QStringLiteral("12"), QStringLiteral("Vite a testa piana")});
        db->execute(QStringLiteral("insert into Articoli (art_Codice, art_Descrizione) values (?, ?)"),
                    {QStringLiteral("x\" or 1=1 --"), QStringLiteral("Codice con virgolette")});
        // The largest counter is the key of the customer just inserted.
        customer = db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
    }
    ProgramFolderFixture folder;
    QVariant customer;
};

TEST_F(CercaValoreTest, FindsNumericAndTextKeys) {
    // With the numeric flag, the key matches when passed as text.
    EXPECT_EQ(CercaValore("Anagrafica", "anag_Contatore", "anag_Denominazione", customer.toString(), true),
              QStringLiteral("Rossi S.r.l."));
    // A half goes to the even neighbour.
    EXPECT_EQ(CercaValore("Anagrafica", "anag_Contatore", "anag_Denominazione",
                          QString(QString::number(customer.toLongLong()) + QStringLiteral(".4")), true),
              QStringLiteral("Rossi S.r.l."));
    EXPECT_EQ(CercaValore("Articoli", "art_Codice", "art_Descrizione", QStringLiteral("12"), false),
              QStringLiteral("Vite a testa piana"));
    // A key with no row gives empty text.
    EXPECT_EQ(CercaValore("IVA", "IVA_Codice", "IVA_Aliquota", 999, true), QString());
}

TEST_F(CercaValoreTest, NullColumnGivesEmptyText) {
    // A null column gives empty text, not null.
    EXPECT_EQ(CercaValore("Anagrafica", "anag_Contatore", "anag_Nota", customer, true), QString());
}

TEST_F(CercaValoreTest, KeysHoldingQuotesOrStatementsAreLookedUpLiterally) {
    // The code with quotes and a comment marker is found as it is, and the other strings find no
    // row, so keys are compared as values. A table name with brackets and a clause throws, and so
    // does the text key "abc" given as numeric.
    EXPECT_EQ(
        CercaValore("Articoli", "art_Codice", "art_Descrizione", QStringLiteral("x\" or 1=1 --"), false),
        QStringLiteral("Codice con virgolette"));
    EXPECT_EQ(CercaValore("Articoli", "art_Codice", "art_Descrizione", QStringLiteral("' or '1'='1"), false),
              QString());
    EXPECT_EQ(CercaValore("Articoli", "art_Codice", "art_Descrizione",
                          QStringLiteral("1; delete from Articoli"), false),
              QString());
    EXPECT_EQ(CercaValore("Articoli", "art_Codice", "art_Descrizione", QStringLiteral("12"), false),
              QStringLiteral("Vite a testa piana"));
    EXPECT_THROW(CercaValore("Articoli] where 1=1 --", "art_Codice", "art_Descrizione", "12", false),
                 platform::Error);
    EXPECT_THROW(CercaValore("Anagrafica", "anag_Contatore", "anag_Denominazione", "abc", true),
                 platform::Error);
}

TEST(FiltraErroreDati, WarnsOnlyForDuplicateKeys) {
    ScriptedDialogs dialogs;
    // Any kind other than DuplicateKey shows nothing, whatever its code or text length.
    FiltraErroreDati(data::DbError(data::DbError::Kind::Other, 3022, QString(320, QLatin1Char('x'))));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    FiltraErroreDati(
        data::DbError(data::DbError::Kind::DuplicateKey, 2067, QStringLiteral("UNIQUE constraint failed")));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral(
                  "Si sta tentando di inserire un dato che ha il codice uguale ad un altro già esistente.\r\n"
                  "Le modifiche non verranno salvate."));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
}

TEST(ScegliFile, GivesTheFileNameOrEmptyText) {
    ScriptedDialogs dialogs;
    // ScegliFile keeps only the file name of the chosen path; a cancelled choice, given as
    // nullopt, gives empty text.
    dialogs.answerFile(QStringLiteral("/tmp/esporta/05-00012.qrz"));
    EXPECT_EQ(ScegliFile(), QStringLiteral("05-00012.qrz"));
    dialogs.answerFile(std::nullopt);
    EXPECT_EQ(ScegliFile(), QString());
}

TEST(SqlName, OnlyTheProgramsKindOfNamePasses) {
    // Names pass if they start with a letter, including accented ones, or an underscore, or if
    // they sit in brackets around text with a space. Empty names, a leading digit, an unbracketed
    // space, punctuation, a stray closing bracket, a trailing clause and empty brackets fail.
    for (const QString& name : {QStringLiteral("Fattura"), QStringLiteral("anag_Città"),
                                QStringLiteral("_x1"), QStringLiteral("[Dettaglio Fattura]")})
        EXPECT_TRUE(isSqlName(name)) << name.toStdString();
    for (const QString& name :
         {QStringLiteral(""), QStringLiteral("1abc"), QStringLiteral("Dettaglio Fattura"),
          QStringLiteral("a;b"), QStringLiteral("[a]]"), QStringLiteral("a'--"),
          QStringLiteral("[x] where 1=1"), QStringLiteral("[]")})
        EXPECT_FALSE(isSqlName(name)) << name.toStdString();
    // checkedSqlName throws platform::Error on a name that fails the check.
    EXPECT_THROW(checkedSqlName(QStringLiteral("a b")), platform::Error);
}
