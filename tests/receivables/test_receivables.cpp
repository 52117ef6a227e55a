// What customers still owe: instalments by the payment terms, overdue days, totals, and the CSV file.
#include "common/csvfile.h"
#include "documents/conversion.h"
#include "documents/documentsfixture.h"
#include "documents/documentstore.h"
#include "receivables/frmscadenzario.h"
#include "receivables/receivables.h"
#include "receivables/vatregister.h"

#include <QTableWidget>
#include <tuple>

using documents_test::DocumentsFixture;

namespace {

// Each test stores documents for a single customer, Rossi S.r.l., and reads back instalments,
// payments and the VAT register computed from their stored figures.
class Receivables : public DocumentsFixture {
protected:
    // A document of one line of `amount` at 22%, with its figures stored.
    void add(const documents::DocumentKind& kind, const QString& number, const QString& date,
             const QString& payment, double amount, bool paid = false, const QString& corrects = {}) {
        // The table name is bracketed because a kind's tables can contain spaces, such as
        // "Dettaglio Fattura". Paid is stored as -1 and unpaid as 0.
        db->execute("insert into [" + kind.headerTable +
                        "] (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Descrizione_Pagamento, fat_Pagato) "
                        "values (?, ?, ?, ?, ?)",
                    {number, date, customer, payment, paid ? -1 : 0});
        // The corrected invoice is set by a separate update of NotaCredito, matched on the
        // document number.
        if (!corrects.isEmpty())
            db->execute("update NotaCredito set fat_Numero_Fattura_Rettificata = ? where fat_Numero = ?",
                        {corrects, number});
        // The VAT code is found by its 22% rate, so the line is taxed at 22%.
        const QVariant vat = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
        db->execute("insert into [" + kind.lineTable + "] (" + kind.lineNumberField +
                        ", df_Descrizione, df_Quantità, df_Prezzo, df_Importo, df_IVA) values (?, 'Riga', 1, "
                        "?, ?, ?)",
                    {number, amount, amount, vat});
        // The stored totals are recomputed from the line just inserted, so this must follow the
        // insert.
        documents::DocumentStore(*db).storeFigures(kind, number);
    }

    // There are three invoices and a credit note. The credit note reuses number 05-00001 in its
    // own table and corrects 05-00003. Invoice 05-00002 is already paid.
    void addThree() {
        add(documents::invoiceKind(), "05-00001", "2005-04-10", "Ri.Ba. 30/60 gg", 100);
        add(documents::invoiceKind(), "05-00002", "2005-06-01", "Rimessa diretta", 10, true);
        add(documents::invoiceKind(), "05-00003", "2005-05-20", "Bonifico bancario 30 gg", 20);
        add(documents::creditNoteKind(), "05-00001", "2005-05-25", "", 10, false, "05-00003");
    }

    // Created when the fixture is built, before any add() uses it.
    QVariant customer = addCustomer("Rossi S.r.l.");
};

TEST_F(Receivables, InstalmentsAtTheEndOfTheMonthTheOverdueOnesWithTheirDaysAndTheTotals) {
    addThree();
    // 100 at 22% makes 122,00. Ri.Ba. 30/60 splits it into two instalments of 61,00: 10/04 plus 30
    // days is 10/05, moved to 31/05, and plus 60 days is 09/06, moved to 30/06. For 05-00003,
    // 20/05 plus 30 days is 19/06. Its 24,40 less the credit note's 12,20 leaves 12,20. The paid
    // invoice 05-00002 does not appear.
    const auto open = receivables::openInstalments(*db, clock.today());
    ASSERT_EQ(open.size(), 3);
    const struct {
        const char* invoice;
        QDate due;
        const char* amount;
        int overdue;
        int instalment;
    } expected[] = {
        {"05-00001", {2005, 5, 31}, "61,00", 15, 1},
        {"05-00003", {2005, 6, 19}, "12,20", 0, 1},  // 24,40 less the credit note's 12,20
        {"05-00001", {2005, 6, 30}, "61,00", 0, 2},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(open[i].invoice, expected[i].invoice) << i;
        EXPECT_EQ(open[i].due, expected[i].due) << i;
        EXPECT_EQ(open[i].amount.toString(), expected[i].amount) << i;
        // 15 days overdue on 31/05 puts today at 15/06/2005. The later dues are not yet late.
        EXPECT_EQ(open[i].daysOverdue, expected[i].overdue) << i;
        EXPECT_EQ(open[i].instalment, expected[i].instalment) << i;
        EXPECT_EQ(open[i].customerName, "Rossi S.r.l.");
    }
    const auto customers = receivables::totalsByCustomer(open);
    ASSERT_EQ(customers.size(), 1);
    // 61,00 + 12,20 + 61,00 = 134,20, of which only the first 61,00 is overdue. June holds 12,20 +
    // 61,00 = 73,20.
    EXPECT_EQ(customers[0].amount.toString(), "134,20");
    EXPECT_EQ(customers[0].overdue.toString(), "61,00");
    const auto months = receivables::totalsByMonth(open);
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].key, "2005-05");
    EXPECT_EQ(months[1].amount.toString(), "73,20");

    // Marked paid, an invoice owes nothing.
    db->execute("update Fattura set fat_Pagato = -1 where fat_Numero = '05-00001'");
    // Only 05-00003 is left once 05-00001 is marked paid.
    EXPECT_EQ(receivables::openInstalments(*db, clock.today()).size(), 1);
}

TEST_F(Receivables, TheScreenMarksOverdueInstalmentsAndSavesTheListForASpreadsheet) {
    addThree();
    receivables::frmScadenzario screen;
    screen.ensureLoaded();
    ASSERT_EQ(screen.instalments()->rowCount(), 3);
    // Column 6 holds the days overdue. The overdue row's due date in column 5 is shown in another
    // colour.
    EXPECT_EQ(screen.instalments()->item(0, 6)->text(), "15");
    EXPECT_NE(screen.instalments()->item(0, 5)->foreground().color(),
              screen.instalments()->item(1, 5)->foreground().color());

    const QString path = folder.file("scadenzario.csv");
    dialogs.answerFile(path);
    screen.cmdEsportaCsv_Click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark and the heading row. "1/2" is the first of
    // two instalments.
    EXPECT_TRUE(
        bytes.startsWith("\xEF\xBB\xBF"
                         "Scadenza;Fattura;Data fattura;Cliente;Rata;Importo;Giorni di ritardo;Pagato;"
                         "Da incassare\r\n"));
    EXPECT_TRUE(bytes.contains("31/05/2005;05-00001;10/04/2005;Rossi S.r.l.;1/2;61,00;15;0,00;61,00\r\n"))
        << bytes.toStdString();
}

TEST_F(Receivables, PaymentsSettleInstalmentsAndTheInvoiceIsPaidWhenAllAre) {
    addThree();
    const QDate today = clock.today();
    // Lists the open instalments of one invoice as "dd/MM owed", in the order they are returned.
    const auto owed = [&](const QString& invoice) {
        QStringList shown;
        for (const auto& o : receivables::openInstalments(*db, today))
            if (o.invoice == invoice) shown << o.due.toString("dd/MM") + " " + o.owed().toString();
        return shown.join(", ");
    };
    const auto paid = [&] {
        return db->scalar("select fat_Pagato from Fattura where fat_Numero = '05-00001'");
    };
    // Unwraps the Money built from cents.
    const auto money = [](qint64 cents) { return *common::Money::fromCents(cents); };

    // Refused, nothing written.
    const struct {
        QDate due;
        QDate on;
        qint64 cents;
        const char* message;
    } refused[] = {
        {{2005, 5, 30}, {2005, 6, 1}, 100, "non ha una rata in scadenza il 30/05/2005"},
        {{2005, 5, 31}, {2005, 6, 1}, 0, "maggiore di zero"},
        {{2005, 5, 31}, {2005, 6, 1}, 6101, "supera quanto resta della rata (€ 61,00)"},
        {{2005, 5, 31}, {2005, 4, 9}, 100, "precede quella della fattura"},
    };
    for (const auto& r : refused) {
        const QString why = receivables::recordPayment(*db, "05-00001", r.due, r.on, money(r.cents), today);
        EXPECT_TRUE(why.contains(r.message)) << why.toStdString();
    }
    EXPECT_EQ(count("select count(*) from PagamentiRate"), 0);

    // Part of the first instalment, then the rest of it.
    EXPECT_EQ(receivables::recordPayment(*db, "05-00001", {2005, 5, 31}, {2005, 6, 1}, money(2000), today),
              "");
    // 61,00 less 20,00 leaves 41,00 on the first instalment. Paying those 41,00 clears it, but the
    // invoice stays unpaid while the second instalment remains.
    EXPECT_EQ(owed("05-00001"), "31/05 41,00, 30/06 61,00");
    EXPECT_EQ(receivables::recordPayment(*db, "05-00001", {2005, 5, 31}, {2005, 6, 2}, money(4100), today),
              "");
    EXPECT_EQ(owed("05-00001"), "30/06 61,00");
    EXPECT_EQ(paid().toInt(), 0);

    // The invoice doubled: the instalments follow it, the payment stays on its due date.
    db->execute(
        "update [Dettaglio Fattura] set df_Prezzo = 200, df_Importo = 200 where df_Numero_Fattura = "
        "'05-00001'");
    documents::DocumentStore(*db).storeFigures(documents::invoiceKind(), "05-00001");
    // 200 at 22% is 244,00, split into two instalments of 122,00. The first keeps its 61,00 paid,
    // so 61,00 remains on it.
    EXPECT_EQ(owed("05-00001"), "31/05 61,00, 30/06 122,00");

    // Paid at once instead: one instalment on the invoice date; the payments of due dates gone count
    // for nothing, and are dropped when the next one is recorded.
    db->execute(
        "update Fattura set fat_Descrizione_Pagamento = 'Rimessa diretta' where fat_Numero = "
        "'05-00001'");
    // A single instalment of 244,00 on 10/04 ignores the payments dated for 31/05. Paying it in
    // full marks the invoice paid on 14/06, and only this payment is left in PagamentiRate.
    EXPECT_EQ(owed("05-00001"), "10/04 244,00");
    EXPECT_EQ(receivables::recordPayment(*db, "05-00001", {2005, 4, 10}, {2005, 6, 14}, money(24400), today),
              "");
    EXPECT_EQ(owed("05-00001"), "");
    EXPECT_EQ(paid().toInt(), -1);
    EXPECT_EQ(db->scalar("select fat_Data_Pagamento from Fattura where fat_Numero = '05-00001'").toDate(),
              QDate(2005, 6, 14));
    EXPECT_EQ(count("select count(*) from PagamentiRate"), 1);

    // Forgotten, the invoice is owed again; deleted, it takes its payments with it.
    receivables::cancelPayments(*db, "05-00001", {2005, 4, 10}, today);
    EXPECT_EQ(paid().toInt(), 0);
    EXPECT_EQ(owed("05-00001"), "10/04 244,00");
    // A small payment is recorded first, so the delete has something to take with it.
    receivables::recordPayment(*db, "05-00001", {2005, 4, 10}, {2005, 6, 14}, money(100), today);
    documents::unlinkDocument(*db, documents::invoiceKind(), "05-00001");
    EXPECT_EQ(count("select count(*) from PagamentiRate"), 0);
}

TEST_F(Receivables, TheScreenRecordsAPaymentOfTheChosenInstalment) {
    addThree();
    receivables::frmScadenzario screen;
    screen.ensureLoaded();
    ASSERT_EQ(screen.instalments()->rowCount(), 3);
    screen.instalments()->setCurrentCell(0, 0);
    // The answers are queued in the order asked: the date, then the amount. Each invalid answer is
    // followed by the one that replaces it.
    dialogs.answerInput("31/02/2005");  // no such day: asked again
    dialogs.answerInput("16/06/2005");
    dialogs.answerInput("70,00");  // more than owed: asked again
    dialogs.answerInput("61,00");
    screen.cmdSegnaPagata_Click();
    ASSERT_EQ(screen.instalments()->rowCount(), 2);
    EXPECT_EQ(screen.instalments()->item(0, 1)->text(), "05-00003");
    // 134,20 less the 61,00 just paid leaves 73,20.
    EXPECT_EQ(screen.customers()->item(0, 1)->text(), "73,20");
    EXPECT_EQ(count("select count(*) from PagamentiRate where pr_Data_Pagamento = '2005-06-16'"), 1);
    QStringList told;
    for (const auto& shown : dialogs.shown()) told << shown.text;
    EXPECT_TRUE(told.join("|").contains("Data non valida: \"31/02/2005\"")) << told.join("|").toStdString();
    EXPECT_TRUE(told.join("|").contains("supera quanto resta della rata")) << told.join("|").toStdString();
}

TEST_F(Receivables, TheVatRegisterOfAQuarterAgreesToTheCentWithItsDocuments) {
    const QVariant ten = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 10");
    const QVariant exempt = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 0");
    // The quarter holds 100,05 at 22% and 33,33 at 22% plus 7,77 at 10% and 50 exempt, with a
    // credit note of 10,01 against the first invoice. The July invoice falls outside the quarter.
    add(documents::invoiceKind(), "05-00001", "2005-04-10", "", 100.05);
    add(documents::invoiceKind(), "05-00002", "2005-06-30", "", 33.33);
    db->execute(
        "insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Importo, df_IVA) values "
        "('05-00002', 'Libri', 7.77, ?), ('05-00002', 'Esente', 50, ?)",
        {ten, exempt});
    // add() stored figures before these two lines existed, so they are stored again.
    documents::DocumentStore(*db).storeFigures(documents::invoiceKind(), "05-00002");
    add(documents::creditNoteKind(), "05-00001", "2005-05-02", "", 10.01, false, "05-00001");
    add(documents::invoiceKind(), "05-00003", "2005-07-01", "", 999);  // next quarter

    const auto period = receivables::parsePeriod("T2/2005");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->to, QDate(2005, 6, 30));
    const receivables::VatRegister r = receivables::vatRegister(*db, period->from, period->to);
    // Five rows is consistent with one row per document and rate: 1 + 3 + 1. The credit note,
    // dated 02/05, comes second, and its tax is 22% of 10,01, which is 2,2022, rounded to 2,20 and
    // negated.
    ASSERT_EQ(r.rows.size(), 5);
    EXPECT_EQ(r.rows[1].type, "Nota di credito");
    EXPECT_EQ(r.rows[1].taxable.toString(), "-10,01");
    EXPECT_EQ(r.rows[1].tax.toString(), "-2,20");

    // The documents' own figures, credit notes subtracted, give the same totals.
    documents::DocumentStore store(*db);
    common::Money taxable;
    common::Money total;
    // The credit note is taken with sign -1, so its stored cents are subtracted from the invoices'
    // cents.
    for (const auto& [kind, number, sign] : {std::tuple{&documents::invoiceKind(), "05-00001", 1},
                                             std::tuple{&documents::invoiceKind(), "05-00002", 1},
                                             std::tuple{&documents::creditNoteKind(), "05-00001", -1}}) {
        const auto d = store.load(*kind, number);
        ASSERT_TRUE(d);
        taxable = *taxable.plus(*common::Money::fromCents(sign * d->storedTaxable().cents()));
        total = *total.plus(*common::Money::fromCents(sign * d->storedTotal().cents()));
    }
    EXPECT_EQ(r.taxable, taxable);
    EXPECT_EQ(*r.taxable.plus(r.tax), total);
    ASSERT_EQ(r.totals.size(), 3);
    EXPECT_EQ(r.totals[0].rate, 22);
    // 100,05 + 33,33 - 10,01 = 123,37 at 22%. The three totals are at 22%, 10% and exempt, the
    // last carrying Natura N4.
    EXPECT_EQ(r.totals[0].taxable.toString(), "123,37");
    EXPECT_EQ(r.totals[2].nature, "N4");

    const QByteArray csv = common::csvText(receivables::vatRegisterRows(r));
    // The rate is written as "22" and the Natura field after it is left empty.
    EXPECT_TRUE(csv.contains("Nota di credito;05-00001;02/05/2005;Rossi S.r.l.;22;;")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(
        ("Totale;;;;;;;" + common::csvAmount(r.taxable) + ";" + common::csvAmount(r.tax) + "\r\n").toUtf8()));
    // On paper the amounts are grouped by thousands, in the file they are not.
    receivables::VatRegister large = r;
    // Only the taxable of the copy is raised, to check the grouping in the last row's taxable
    // column.
    large.taxable = *common::Money::fromCents(123456789);
    EXPECT_EQ(receivables::vatRegisterRows(large, false).last()[7], "1.234.567,89");
    EXPECT_EQ(receivables::vatRegisterRows(large).last()[7], "1234567,89");
    // Month 13, a fifth quarter and a month given as a word are all refused.
    for (const char* wrong : {"13/2005", "T5/2005", "giugno"})
        EXPECT_FALSE(receivables::parsePeriod(wrong)) << wrong;
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // Only the field with a semicolon and the one with quotes are quoted, and their inner quotes
    // are doubled. The text starts with the UTF-8 byte order mark and each row ends with CRLF.
    // Amounts keep a minus sign and have no thousands grouping.
    EXPECT_EQ(common::csvText({{"a;b", "say \"hi\"", "plain"}}),
              QByteArray("\xEF\xBB\xBF\"a;b\";\"say \"\"hi\"\"\";plain\r\n"));
    EXPECT_EQ(common::csvAmount(*common::Money::fromCents(-123456)), "-1234,56");
}

}  // namespace
