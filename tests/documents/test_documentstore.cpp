/*
 * Tests DocumentStore against the fixture's database: loading a document by kind and number,
 * computing its figures without writing them, storing figures on request, saving a whole document,
 * and removing header and lines together. Before each test, the Store fixture adds one customer
 * and one invoice, 05-00001, with two lines at the VAT code whose rate is 22. Triggers created
 * inside the tests make the database refuse a row part-way through, so a failed save or remove can
 * be seen to leave the stored copy as it was. The first test also reads the settings record by
 * column name.
 */
#include "common/settings.h"
#include "data/database.h"
#include "data/dberror.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documentsfixture.h"

using namespace documents;
using common::Money;

namespace {

class Store : public documents_test::DocumentsFixture {
protected:
    void SetUp() override {
        // The code is looked up by its rate rather than fixed, so the lines name whichever code
        // the fixture database gives 22%.
        ordinary = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
        customer = addCustomer("Rossi S.r.l.");
        addInvoice("05-00001", customer);
        // The fourth value is the line's stored amount (1.0 here, 10.05 on the next line), which
        // is what the figures are computed from.
        addLine("05-00001", "Filo", 3, 0.333, 1.0, 1.22, ordinary);
        addLine("05-00001", "Dado", 1, 10.05, 10.05, 12.26, ordinary);
    }
    QVariant ordinary, customer;
};

}  // namespace

TEST_F(Store, LoadsHeaderLinesAndFiguresByKindAndNumber) {
    DocumentStore store(*db);
    // A number with no header in the table gives no document rather than an empty one.
    EXPECT_FALSE(store.load(invoiceKind(), "05-00002"));
    // A quote is keyed by a whole number, whatever form the number is given in.
    db->execute("insert into Preventivo (fat_Numero, fat_Codice_Cliente) values (12, ?)", {customer});
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Importo, df_IVA) values (12, 5, ?)",
        {ordinary});
    // The quote was stored with the integer 12, and the text "12" still finds it.
    const std::optional<Document> quote = store.load(quoteKind(), QStringLiteral("12"));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->lineCount(), 1);

    const std::optional<Document> invoice = store.load(invoiceKind(), "05-00001");
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->number(), QVariant("05-00001"));
    EXPECT_EQ(invoice->customer(), customer);
    ASSERT_EQ(invoice->lineCount(), 2);
    // The unit price as stored, every decimal of it; the amount in cents.
    EXPECT_DOUBLE_EQ(invoice->lineValue(0, LineColumn::Price).toDouble(), 0.333);
    EXPECT_EQ(invoice->lineAmount(1), *Money::fromCents(1005));
    // A column the invoice line table lacks reads as a null QVariant rather than failing.
    EXPECT_EQ(invoice->lineValue(0, LineColumn::ArticleCode), QVariant());  // no such column in invoices
    // fat_Totale and fat_Imponibile are still null, so the figures below are computed from the
    // lines.
    EXPECT_FALSE(invoice->hasStoredFigures());
    // Taxable 1.00 + 10.05 = 11.05; tax at 22% of 11.05 is 2.431, which comes to 243 cents.
    EXPECT_EQ(invoice->figures().taxableTotal(), *Money::fromCents(1105));
    EXPECT_EQ(invoice->figures().taxTotal(), *Money::fromCents(243));
    // Loading wrote nothing.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Totale is null and fat_Imponibile is null"), 1);

    // The figures are stored only when asked, for that document alone.
    addInvoice("05-00002", customer);
    // 05-00002 was added just before this call and keeps null totals, so only the named document
    // is written.
    store.storeFigures(invoiceKind(), "05-00001");
    // 13.48 is the taxable 11.05 plus the 2.43 tax worked out above.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Imponibile = 11.05 and fat_Totale = 13.48"), 1);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Totale is null"), 1);
    EXPECT_EQ(store.load(invoiceKind(), "05-00001")->storedTotal(), *Money::fromCents(1348));

    // The settings record, read by column.
    const common::Settings settings = common::Settings::read(*db);
    EXPECT_TRUE(settings.exists());
    EXPECT_EQ(settings.value("IMP_IVA_PREDEFINITA"), ordinary);
    EXPECT_FALSE(settings.flag("imp_Stampa_Banca"));
    // A column the record does not have gives an empty string instead of an error.
    EXPECT_EQ(settings.text("nessuna_colonna"), QString());
}

TEST_F(Store, SavesAndRemovesAWholeDocumentOrNothing) {
    DocumentStore store(*db);
    Document copy = *store.load(invoiceKind(), "05-00001");
    // A new number makes save insert a second document; the original 05-00001 stays, as the count
    // on the last check of this block shows.
    copy.header.setValue("fat_Numero", "05-00007");
    copy.header.setValue("fat_Nota", "copia");
    // With the line counters cleared, the lines are stored as new rows instead of colliding with
    // the original's.
    for (StoredRecord& line : copy.lines) line.setValue("df_Id_Dettaglio", QVariant());
    copy.lines[1].setValue("df_Importo", 20.1);
    store.save(copy);
    const std::optional<Document> saved = store.load(invoiceKind(), "05-00007");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value("fat_Nota"), QVariant("copia"));
    EXPECT_EQ(saved->lineCount(), 2);
    // 2110 cents is the first line's 1.00 plus the changed 20.10; save wrote the figures along
    // with the rows.
    EXPECT_EQ(saved->storedTaxable(), *Money::fromCents(2110));
    EXPECT_EQ(saved->storedTotal(), saved->figures().total());
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001'"), 2);

    // A line the file refuses takes the whole save back: the stored copy stays as it was.
    db->execute(
        "create trigger Rifiuta before insert on [Dettaglio Fattura] when new.df_Importo < 0 "
        "begin select raise(abort, 'rifiutata'); end");
    Document changed = *saved;
    changed.header.setValue("fat_Nota", "cambiata");
    changed.lines[1].setValue("df_Importo", -1.0);
    EXPECT_THROW(store.save(changed), data::DbError);
    // The note is still "copia", so the header update made earlier in the same save was rolled
    // back.
    EXPECT_EQ(store.load(invoiceKind(), "05-00007")->value("fat_Nota"), QVariant("copia"));
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00007'"), 2);

    // Removing takes header and lines together; a header the file refuses to delete keeps its lines.
    db->execute(
        "create trigger Tieni before delete on Fattura when old.fat_Numero = '05-00001' "
        "begin select raise(abort, 'bloccata'); end");
    EXPECT_THROW(store.remove(invoiceKind(), "05-00001"), data::DbError);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001'"), 2);
    store.remove(invoiceKind(), "05-00007");
    EXPECT_FALSE(store.load(invoiceKind(), "05-00007"));
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00007'"), 0);
}
