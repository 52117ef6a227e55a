// The statements the screens write, run as written on a small archive.
#include "data/dberror.h"
#include "data/recordset.h"
#include "datafixture.h"

#include <QDate>

namespace {

// The constructor seeds the small archive, so every test starts from the same rows. The expected
// counts below hold only for that seed, for example three Anagrafica records and three Fattura
// records.
class Statements : public testing_support::DataFixture {
protected:
    Statements() { seed(); }

    // Parameters bind to the ? placeholders in order. Any DbError thrown while opening the
    // recordset reaches the caller, which is why the case loop catches it.
    int count(const QString& sql, const QVariantList& params = {}) {
        return m_db->openRecordset(sql, params)->recordCount();
    }
};

TEST_F(Statements, ScreensStatementsRunAsWritten) {
    struct Case {
        const char* sql;
        int records;
    };
    // The texts are Access dialect: bracketed names with spaces, #month/day/year# dates,
    // double-quoted strings, * wildcards, top n, and -1 or true for a set flag. For example, the
    // paid-invoice filter matches one invoice whether it is written as fat_Pagato = -1, <> 0 or =
    // true, and = 0 leaves the other two.
    const Case cases[] = {
        {"select * from impostazione", 1},
        {"select * from Fattura order by fat_Numero", 3},
        {"Select * from [Dettaglio Fattura] where df_Id_Dettaglio = 0", 0},
        {"Select * from [Dettaglio DDT] where df_Id_Dettaglio = 0", 0},
        {"select * from anagrafica where anag_Contatore =0", 0},
        {"Select * from [Prima Nota] where pn_id = 0", 0},
        {"select max(fat_Numero) from Fattura", 1},
        {"select * from [Dettaglio Fattura] where df_Numero_Fattura = \"05-00012\"", 2},
        {"select * from [Dettaglio Fattura] where df_Numero_Fattura = '05-00012' order by df_IVA", 2},
        {"select * from [Dettaglio Preventivo] where df_Numero_Preventivo = 12 order by df_IVA", 1},
        {"select * from [Anagrafica] where anag_Contatore = 2", 1},
        {"Select top 200 * from fattura where  fat_Data between #01/01/1900# and  #01/01/2100#", 3},
        {"Select top 200 * from fattura where fat_Numero like \"*12*\" and  fat_Data between #01/01/1900# "
         "and  "
         "#01/01/2100# and  fat_Pagato = 0",
         1},
        {"Select top 200 * from fattura where  fat_Data between #03/15/2005# and  #12/31/2005# and  "
         "fat_Pagato = -1",
         1},
        {"Select top 200 * from preventivo where fat_Numero like 12 and  fat_Data between #01/01/1900# and  "
         "#01/01/2100#",
         1},
        {"Select top 2 * from fattura order by fat_Numero", 2},
        {"select * from Fattura where fat_Pagato <> 0", 1},
        {"select * from Fattura where fat_Pagato = true", 1},
        {"select * from Fattura where fat_Pagato = 0", 2},
        {"select IVA_Descrizione as DESCRIZIONE from IVA", 5},
        {"select IVA_Aliquota as ID , IVA_Descrizione as DESCRIZIONE from [IVA] order by IVA_Aliquota", 5},
        {"select * from IVA order by iva_Aliquota", 5},
        {"select * from pagamenti", 3},
        {"select * from articoli order by art_Tariffa_Euro", 2},
        {"select * from Articoli where art_Codice = 'a1'", 1},
        {"SELECT anag_Contatore as CODICE, anag_Denominazione as DESCRIZIONE FROM Anagrafica ORDER BY "
         "anag_Denominazione ",
         3},
        {"Select top 100 * from anagrafica where anag_contatore = 1 and anag_Denominazione like "
         "\"Ferramenta*\" and   "
         "anag_Fornitore = 0 order by anag_Denominazione",
         1},
        {"Select top 100 * from anagrafica where  anag_partita_Iva like \"0987*\" and  anag_Fornitore <> 0 "
         "order by "
         "anag_Denominazione",
         1},
        // A search with no criterion cuts "here " off "where": the table gets the alias w.
        {"Select top 100 * from anagrafica w order by anag_Denominazione", 3},
        {"select * from [Prima Nota] where month(pn_data) = 3 and year(pn_data) = 2005", 2},
        {"select * from [Prima Nota] where day(pn_Data) = 1", 2},
    };
    // A DbError is turned into a failure for that case alone, so one statement that no longer
    // parses does not hide the results of the ones after it.
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(count(QString::fromUtf8(c.sql)), c.records) << c.sql;
        } catch (const data::DbError& error) {
            ADD_FAILURE() << c.sql << ": " << error.description().toStdString();
        }
    }
}

TEST_F(Statements, ReadsScalarsOfTheRightType) {
    // The maximum of a text column stays text: 06-00001 beats 05-00012 character by character.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select max(fat_Numero) from Fattura")),
              QVariant(QStringLiteral("06-00001")));
    // Preventivo's number column yields a long long, not a string, so callers must not assume
    // every fat_Numero is text.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select max(fat_Numero) from Preventivo")), QVariant(13LL));
    // Aggregates over an empty table, and lookups that find nothing, return a null QVariant
    // instead of throwing.
    EXPECT_TRUE(m_db->scalar(QStringLiteral("select max(fat_Numero) from DDT")).isNull());
    EXPECT_EQ(m_db->scalar(QStringLiteral("select max(fat_Data) from Fattura")),
              QVariant(QDate(2006, 1, 10)));
    EXPECT_TRUE(m_db->scalar(QStringLiteral("select fat_Numero from Fattura where fat_Numero = ?"),
                             {QStringLiteral("x")})
                    .isNull());
}

TEST_F(Statements, DeletesTheLinesOfOneDocument) {
    // execute returns the number of rows affected. Invoice 05-00012 has two lines, and the one
    // remaining line belongs to another document.
    EXPECT_EQ(m_db->execute(
                  QStringLiteral("delete from [Dettaglio Fattura] where df_Numero_Fattura = \"05-00012\"")),
              2);
    EXPECT_EQ(count(QStringLiteral("select * from [Dettaglio Fattura]")), 1);
}

// Invoices and delivery notes share column names and can share a number. This test checks that a
// statement on [Dettaglio Fattura] never touches [Dettaglio DDT].
TEST_F(Statements, DeliveryNoteAndInvoiceWithTheSameNumberKeepTheirOwnLines) {
    m_db->execute(
        QStringLiteral("insert into DDT (fat_Numero, fat_Data) values (\"05-00012\", #03/12/2005#)"));
    m_db->execute(
        QStringLiteral("insert into [Dettaglio DDT] (df_Numero_Fattura, df_Codice_Articolo, df_Descrizione) "
                       "values (\"05-00012\", \"A1\", \"Consegna\")"));
    const QString invoiceLines =
        QStringLiteral("select * from [Dettaglio Fattura] where df_Numero_Fattura = ?");
    const QString noteLines = QStringLiteral("select * from [Dettaglio DDT] where df_Numero_Fattura = ?");
    const QVariantList number = {QStringLiteral("05-00012")};
    EXPECT_EQ(count(invoiceLines, number), 2);
    EXPECT_EQ(count(noteLines, number), 1);

    m_db->execute(QStringLiteral("delete from [Dettaglio Fattura] where df_Numero_Fattura = \"05-00012\""));
    EXPECT_EQ(count(invoiceLines, number), 0);
    auto lines = m_db->openRecordset(noteLines, number);
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->value(QStringLiteral("df_Descrizione")), QVariant(QStringLiteral("Consegna")));
    // The insert did not give df_Id_Dettaglio, yet the row must come back with a positive
    // identifier.
    EXPECT_GT(lines->value(QStringLiteral("df_Id_Dettaglio")).toLongLong(), 0);
}

// À matches à, sorts after a and before b, and counts below B, so the < 'B' query finds a and À.
// The same folding holds for =, <, max() and like, both with parameters and with quoted literals.
TEST_F(Statements, TextComparesAndSortsWithoutRegardToCaseAccentsIncluded) {
    for (const char* code : {"b", "À", "a", "c"}) {
        m_db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values (?)"),
                      {QString::fromUtf8(code)});
    }
    auto banks = m_db->openRecordset(QStringLiteral("select * from Banche order by ba_Descrizione"));
    QStringList order;
    for (; !banks->eof(); banks->moveNext())
        order << banks->value(QStringLiteral("ba_descrizione")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("a"), QStringLiteral("À"), QStringLiteral("b"),
                                  QStringLiteral("c")}));

    EXPECT_EQ(count(QStringLiteral("select * from Banche where ba_Descrizione = 'à'")), 1);
    EXPECT_EQ(count(QStringLiteral("select * from Banche where ba_Descrizione < 'B'")), 2);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select max(ba_Descrizione) from Banche")),
              QVariant(QStringLiteral("c")));
    EXPECT_EQ(count(QStringLiteral("select * from Anagrafica where anag_Denominazione like ?"),
                    {QStringLiteral("ÀREA*")}),
              1);
    EXPECT_EQ(
        count(QStringLiteral("select * from Anagrafica where anag_Denominazione = \"FERRAMENTA ROSSI\"")), 1);

    m_db->execute(QStringLiteral("insert into Articoli (art_Codice) values ('ÀBC'), ('Abd')"));
    EXPECT_EQ(count(QStringLiteral("select * from Articoli where art_Codice = 'àbc'")), 1);
    // The key is unique without regard to case, accented letters included, also when it changes.
    auto articles = m_db->openRecordset(QStringLiteral("select * from Articoli order by art_Codice"));
    // Each new key differs from ÀBC or Abd only by case, so update must throw a duplicate-key
    // DbError. cancelUpdate runs after every attempt and drops the pending row, so the next addNew
    // starts clean.
    for (const char* code : {"àbc", "ABD"}) {
        articles->addNew();
        articles->setValue(QStringLiteral("art_Codice"), QString::fromUtf8(code));
        try {
            articles->update();
            ADD_FAILURE() << code;
        } catch (const data::DbError& error) {
            EXPECT_TRUE(error.isDuplicateKey()) << code;
        }
        articles->cancelUpdate();
    }
    // In this order the last record is Abd. After the failed update the value is set again without
    // calling edit, and update then succeeds, because writing Abd's own key in another case is not
    // a duplicate.
    articles->moveLast();
    articles->edit();
    articles->setValue(QStringLiteral("art_Codice"), QStringLiteral("àBc"));
    EXPECT_THROW(articles->update(), data::DbError);
    articles->setValue(QStringLiteral("art_Codice"), QStringLiteral("ABD"));
    articles->update();  // its own key in another case
    EXPECT_EQ(count(QStringLiteral("select * from Articoli where art_Codice = 'ABD'")), 1);
}

// The keys contain quotes, SQL text, a wildcard and a date delimiter. Bound through ?
// placeholders, each must match exactly one row, and nothing in them may run as SQL.
TEST_F(Statements, KeysHoldingQuotesOrSqlAreLookedUpLiterally) {
    const QStringList keys = {QStringLiteral("'; drop table Anagrafica; --"), QStringLiteral("\"x\" or 1=1"),
                              QStringLiteral("*"), QStringLiteral("#01/01/2005#")};
    for (const QString& key : keys) {
        m_db->execute(QStringLiteral("insert into Articoli (art_Codice, art_Descrizione) values (?, ?)"),
                      {key, QString(QStringLiteral("desc ") + key)});
    }
    auto articles = m_db->openRecordset(QStringLiteral("select * from Articoli order by art_Codice"));
    for (const QString& key : keys) {
        auto found =
            m_db->openRecordset(QStringLiteral("select * from Articoli where art_Codice = ?"), {key});
        ASSERT_EQ(found->recordCount(), 1) << key.toStdString();
        EXPECT_EQ(found->value(QStringLiteral("art_Descrizione")),
                  QVariant(QString(QStringLiteral("desc ") + key)));

        // findFirst moves the open recordset to the matching record and returns true. It binds its
        // ? placeholder the same way openRecordset does.
        ASSERT_TRUE(articles->findFirst(QStringLiteral("art_Codice = ?"), {key})) << key.toStdString();
        EXPECT_EQ(articles->value(QStringLiteral("art_Codice")), QVariant(key));
    }
    // Anagrafica still has its three rows, and Articoli has the two seeded rows plus the four
    // inserted.
    EXPECT_EQ(count(QStringLiteral("select * from Anagrafica")), 3);
    EXPECT_EQ(count(QStringLiteral("select * from Articoli")), 6);
}

TEST_F(Statements, RefusesTwoStatementsInOneText) {
    // A text holding two statements is refused as a whole, so neither delete runs and Anagrafica
    // keeps its three rows.
    EXPECT_THROW(m_db->execute(QStringLiteral("delete from Banche; delete from Anagrafica")), data::DbError);
    EXPECT_EQ(count(QStringLiteral("select * from Anagrafica")), 3);
}

TEST_F(Statements, WrongParameterCountIsAnError) {
    try {
        // A ? placeholder without a value must throw a DbError of kind Syntax rather than run with
        // a null value.
        m_db->openRecordset(QStringLiteral("select * from Fattura where fat_Numero = ?"));
        ADD_FAILURE() << "missing parameter accepted";
    } catch (const data::DbError& error) {
        EXPECT_EQ(error.kind(), data::DbError::Kind::Syntax);
    }
}

}  // namespace
