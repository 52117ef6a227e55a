// The dialect's rewriting, checked on the text the engine receives.
#include "data/dialect.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "datafixture.h"

#include <sqlite3.h>

namespace {

// Translation runs through a connection opened read-write on the fixture's file. Every case below
// is therefore translated against that file's archive, and the expected texts spell table and
// column names in its casing.
class Dialect : public testing_support::DataFixture {
protected:
    Dialect() : m_connection(data::Connection::openFile(m_path, data::Connection::Access::ReadWrite)) {}

    // The result is kept in m_last before a reference to it is returned. The temporary shared
    // pointer from translate would otherwise be the only owner and could free the Translation once
    // this statement ends.
    const data::Translation& translated(const QString& sql) {
        m_last = m_connection->translate(sql);
        return *m_last;
    }

    std::shared_ptr<data::Connection> m_connection;
    // Holds only the most recent translation. The next call to translated replaces it, so a
    // reference from an earlier call must not be used after another call.
    std::shared_ptr<const data::Translation> m_last;
};

TEST_F(Dialect, RewritesTheProgramsStatementsForTheEngine) {
    struct Case {
        const char* dialect;
        const char* engine;
    };
    // Worked examples of the rewriting. "top 200" moves to a trailing "LIMIT 200". The date
    // #12/31/2005 14:30:00# is read month first and becomes '2005-12-31 14:30:00'. true and FALSE
    // become -1 and 0. "O'Brien ""Jr""" becomes 'O''Brien "Jr"', with inner single quotes doubled
    // and doubled double quotes undone. Comparisons of text columns gain COLLATE FOLD.
    const Case cases[] = {
        {"select * from impostazione", "select * from Impostazione"},
        {"select * from anagrafica where anag_Contatore =0",
         "select * from Anagrafica where anag_Contatore =0"},
        {"Select * from [dettaglio fattura] where DF_ID_DETTAGLIO = 0",
         "Select * from [Dettaglio Fattura] where df_Id_Dettaglio = 0"},
        {"select DF_QUANTITÀ, anag_località from [Dettaglio DDT], ANAGRAFICA",
         "select df_Quantità, anag_Località from [Dettaglio DDT], Anagrafica"},
        {"delete from [Dettaglio Fattura] where df_Numero_Fattura = \"05-00012\"",
         "delete from [Dettaglio Fattura] where df_Numero_Fattura = '05-00012'"},
        {"select * from Articoli where art_Codice = 'it''s'",
         "select * from Articoli where art_Codice COLLATE FOLD = 'it''s'"},
        {"select * from Articoli where art_Descrizione = \"O'Brien \"\"Jr\"\"\"",
         "select * from Articoli where art_Descrizione COLLATE FOLD = 'O''Brien \"Jr\"'"},
        {"Select top 200 * from fattura where  fat_Data between #01/01/1900# and  #01/01/2100#",
         "Select * from Fattura where  fat_Data between '1900-01-01' and  '2100-01-01' LIMIT 200"},
        {"select * from [Prima Nota] where pn_Data = #12/31/2005 14:30:00#",
         "select * from [Prima Nota] where pn_Data = '2005-12-31 14:30:00'"},
        {"select * from Fattura where fat_Pagato = true or fat_Pagato = FALSE",
         "select * from Fattura where fat_Pagato = -1 or fat_Pagato = 0"},
        {"select * from Fattura where fat_Pagato <> 0", "select * from Fattura where fat_Pagato <> 0"},
        {"select max(fat_Numero) from Fattura", "select max(fat_Numero) from Fattura"},
        {"select IVA_Descrizione as DESCRIZIONE from IVA", "select IVA_Descrizione as DESCRIZIONE from IVA"},
        {"select * from Fattura where fat_Codice_Cliente in (select top 5 anag_Contatore from Anagrafica "
         "order by "
         "anag_Denominazione) order by fat_Numero",
         "select * from Fattura where fat_Codice_Cliente in (select anag_Contatore from Anagrafica order by "
         "anag_Denominazione COLLATE FOLD LIMIT 5) order by fat_Numero"},
        // Text is compared and sorted the program's way where it is compared, never where it is named;
        // document numbers keep the engine's order, which their index holds.
        {"update Anagrafica set anag_Nota = anag_Località where anag_Località > 'M' and anag_Contatore = 1",
         "update Anagrafica set anag_Nota = anag_Località where anag_Località COLLATE FOLD > 'M' and "
         "anag_Contatore = 1"},
        {"select max(anag_Denominazione), Anagrafica.anag_Cap from Anagrafica group by anag_Cap",
         "select max(anag_Denominazione COLLATE FOLD), Anagrafica.anag_Cap from Anagrafica group by anag_Cap "
         "COLLATE FOLD"},
        {"select * from Fattura where fat_Numero = ? order by fat_Numero desc",
         "select * from Fattura where fat_Numero = ? order by fat_Numero desc"},
        {"select distinct top 3 fat_Codice_Cliente from fattura;",
         "select distinct fat_Codice_Cliente from Fattura LIMIT 3"},
        {"insert into anagrafica (anag_denominazione) values (?)",
         "insert into Anagrafica (anag_Denominazione) values (?)"},
    };
    // Each mismatch is reported together with its dialect input, so the failing case can be found
    // among the others.
    for (const Case& c : cases) {
        EXPECT_EQ(translated(QString::fromUtf8(c.dialect)).sql.toStdString(), c.engine) << c.dialect;
    }
}

// rowReference is the alias when one is given (w, a), otherwise the table as written, brackets
// included ([IVA]). table is the schema's spelling without brackets, for example Anagrafica for
// anagrafica. Aggregates, computed columns, distinct, two tables, joins, grouping and union all
// leave both empty.
TEST_F(Dialect, TellsWhichSelectsCanWriteBack) {
    struct Case {
        const char* sql;
        bool updatable;
        const char* table;
        const char* rowReference;
    };
    const Case cases[] = {
        {"select * from Fattura order by fat_Numero", true, "Fattura", "Fattura"},
        {"Select * from [Dettaglio Fattura] where df_Id_Dettaglio = 0", true, "Dettaglio Fattura",
         "[Dettaglio Fattura]"},
        {"Select top 100 * from anagrafica w order by anag_Denominazione", true, "Anagrafica", "w"},
        {"select IVA_Aliquota as ID , IVA_Descrizione as DESCRIZIONE from [IVA] order by IVA_Aliquota", true,
         "IVA", "[IVA]"},
        {"select a.* from Anagrafica as a where a.anag_Fornitore <> 0", true, "Anagrafica", "a"},
        {"select max(fat_Numero) from Fattura", false, "", ""},
        {"select fat_Numero, fat_Totale * 2 from Fattura", false, "", ""},
        {"select distinct fat_Codice_Cliente from Fattura", false, "", ""},
        {"select f.*, a.anag_Denominazione from Fattura f, Anagrafica a where f.fat_Codice_Cliente = "
         "a.anag_Contatore",
         false, "", ""},
        {"select * from Fattura f inner join Anagrafica a on f.fat_Codice_Cliente = a.anag_Contatore", false,
         "", ""},
        {"select fat_Codice_Cliente from Fattura group by fat_Codice_Cliente", false, "", ""},
        {"select fat_Numero from Fattura union select fat_Numero from DDT", false, "", ""},
    };
    for (const Case& c : cases) {
        const data::Translation& t = translated(QString::fromUtf8(c.sql));
        EXPECT_TRUE(t.isSelect) << c.sql;
        EXPECT_EQ(t.updatable, c.updatable) << c.sql;
        EXPECT_EQ(t.table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(t.rowReference, QString::fromUtf8(c.rowReference)) << c.sql;
    }
    // A statement that is not a select still translates; it is only flagged as such.
    EXPECT_FALSE(translated(QStringLiteral("delete from Fattura")).isSelect);
}

// The inputs are an unclosed quoted string, an unclosed bracket, the impossible date February 30
// and an unclosed date literal. Each must raise a Syntax DbError instead of returning a
// translation.
TEST_F(Dialect, RefusesTextItCannotRead) {
    for (const char* sql : {"select * from Fattura where fat_Numero = \"05-00012", "select * from [Fattura",
                            "select * from Fattura where fat_Data = #02/30/2005#",
                            "select * from Fattura where fat_Data = #01/01/2005"}) {
        try {
            translated(QString::fromUtf8(sql));
            // Reached only when translation returned normally.
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const data::DbError& error) {
            EXPECT_EQ(error.kind(), data::DbError::Kind::Syntax) << sql;
        }
    }
}

}  // namespace
