// What customers still owe: instalments by the payment terms, overdue days, totals, and the CSV file.
#include "documents/documentsfixture.h"
#include "documents/documentstore.h"
#include "receivables/csvfile.h"
#include "receivables/frmscadenzario.h"
#include "receivables/receivables.h"

#include <QTableWidget>

using documents_test::DocumentsFixture;

namespace {

class Receivables : public DocumentsFixture {
protected:
    // A document of one line of `amount` at 22%, with its figures stored.
    void add(const documents::DocumentKind& kind, const QString& number, const QString& date,
             const QString& payment, double amount, bool paid = false, const QString& corrects = {}) {
        db->execute("insert into [" + kind.headerTable +
                        "] (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Descrizione_Pagamento, fat_Pagato) "
                        "values (?, ?, ?, ?, ?)",
                    {number, date, customer, payment, paid ? -1 : 0});
        if (!corrects.isEmpty())
            db->execute("update NotaCredito set fat_Numero_Fattura_Rettificata = ? where fat_Numero = ?",
                        {corrects, number});
        const QVariant vat = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
        db->execute("insert into [" + kind.lineTable + "] (" + kind.lineNumberField +
                        ", df_Descrizione, df_Quantità, df_Prezzo, df_Importo, df_IVA) values (?, 'Riga', 1, "
                        "?, ?, ?)",
                    {number, amount, amount, vat});
        documents::DocumentStore(*db).storeFigures(kind, number);
    }

    void addThree() {
        add(documents::invoiceKind(), "05-00001", "2005-04-10", "Ri.Ba. 30/60 gg", 100);
        add(documents::invoiceKind(), "05-00002", "2005-06-01", "Rimessa diretta", 10, true);
        add(documents::invoiceKind(), "05-00003", "2005-05-20", "Bonifico bancario 30 gg", 20);
        add(documents::creditNoteKind(), "05-00001", "2005-05-25", "", 10, false, "05-00003");
    }

    QVariant customer = addCustomer("Rossi S.r.l.");
};

TEST_F(Receivables, InstalmentsAtTheEndOfTheMonthTheOverdueOnesWithTheirDaysAndTheTotals) {
    addThree();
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
        EXPECT_EQ(open[i].daysOverdue, expected[i].overdue) << i;
        EXPECT_EQ(open[i].instalment, expected[i].instalment) << i;
        EXPECT_EQ(open[i].customerName, "Rossi S.r.l.");
    }
    const auto customers = receivables::totalsByCustomer(open);
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(customers[0].amount.toString(), "134,20");
    EXPECT_EQ(customers[0].overdue.toString(), "61,00");
    const auto months = receivables::totalsByMonth(open);
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].key, "2005-05");
    EXPECT_EQ(months[1].amount.toString(), "73,20");

    // Marked paid, an invoice owes nothing.
    db->execute("update Fattura set fat_Pagato = -1 where fat_Numero = '05-00001'");
    EXPECT_EQ(receivables::openInstalments(*db, clock.today()).size(), 1);
}

TEST_F(Receivables, TheScreenMarksOverdueInstalmentsAndSavesTheListForASpreadsheet) {
    addThree();
    receivables::frmScadenzario screen;
    screen.ensureLoaded();
    ASSERT_EQ(screen.instalments()->rowCount(), 3);
    EXPECT_EQ(screen.instalments()->item(0, 6)->text(), "15");
    EXPECT_NE(screen.instalments()->item(0, 5)->foreground().color(),
              screen.instalments()->item(1, 5)->foreground().color());

    const QString path = folder.file("scadenzario.csv");
    dialogs.answerFile(path);
    screen.cmdEsportaCsv_Click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(
        bytes.startsWith("\xEF\xBB\xBF"
                         "Scadenza;Fattura;Data fattura;Cliente;Rata;Importo;Giorni di ritardo\r\n"));
    EXPECT_TRUE(bytes.contains("31/05/2005;05-00001;10/04/2005;Rossi S.r.l.;1/2;61,00;15\r\n"))
        << bytes.toStdString();
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(receivables::csvText({{"a;b", "say \"hi\"", "plain"}}),
              QByteArray("\xEF\xBB\xBF\"a;b\";\"say \"\"hi\"\"\";plain\r\n"));
    EXPECT_EQ(receivables::csvAmount(*common::Money::fromCents(-123456)), "-1234,56");
}

}  // namespace
