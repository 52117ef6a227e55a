// The printed invoice and its electronic invoice say the same of the payment: the same due dates
// and amounts, and the stamp duty on both or on neither. The paper is read back from its PDF.
#include "data/database.h"
#include "documents/documentprinting.h"
#include "einvoice/arithmeticchecks.h"
#include "einvoice/invoicesource.h"
#include "einvoice/invoicexml.h"
#include "reportfixture.h"
#include "sampleinvoice.h"

#include <QLocale>
#include <QRegularExpression>

using namespace einvoice;

namespace {

// Each test gets a company, one customer with a VAT number and tax code, and the codes of the
// exempt rate and the 22% rate as the archive holds them.
class PaperAndFile : public reports_test::ReportFixture {
protected:
    void SetUp() override {
        setCompany(false);
        m_customer = addCustomer(QStringLiteral("Ferramenta Rossi"));
        // With no where clause this sets both numbers on every row of Anagrafica, including the
        // customer just added, so the file has a buyer it can name.
        exec(
            QStringLiteral("update Anagrafica set anag_Partita_Iva = '12345678903', anag_Codice_Fiscale = "
                           "'12345678903'"));
        // Payment type '03' gets terms of 30, 60 and 90 days; the first case's three instalments
        // come from these.
        exec(QStringLiteral("update Pagamenti set pag_Giorni = '30 60 90' where pag_Codice = '03'"));
        // The exempt rate is found by its Natura N4, which a new archive gives its 0% code; if no
        // row matched, toInt() on the null result would leave 0.
        m_exempt = db().scalar(QStringLiteral("select IVA_Codice from IVA where IVA_Natura = 'N4'")).toInt();
        m_vat22 = db().scalar(QStringLiteral("select IVA_Codice from IVA where IVA_Aliquota = 22")).toInt();
    }

    qlonglong m_customer = 0;
    int m_exempt = 0;
    int m_vat22 = 0;
};

// The due dates and amounts of a file, as the paper writes them: "31/03/2026 € 33,34".
QStringList fileInstalments(const QByteArray& xml) {
    // Each due date is paired with the amount right after it, with only whitespace between; a
    // detail whose ImportoPagamento does not follow its date is not matched. The expression is
    // static, so it is built once.
    static const QRegularExpression detail(QStringLiteral(
        "<DataScadenzaPagamento>([0-9-]+)</DataScadenzaPagamento>\\s*<ImportoPagamento>([0-9.]+)<"));
    QStringList rows;
    const QLocale italian(QLocale::Italian);
    for (auto it = detail.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A date and amount of 2026-03-31 and 33.34 become "31/03/2026 € 33,34", with the date as
        // dd/MM/yyyy and the amount written the Italian way to two decimals.
        rows << QDate::fromString(m.captured(1), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral(" € ") + italian.toString(m.captured(2).toDouble(), 'f', 2);
    }
    return rows;
}

}  // namespace

// For each case, the test builds an invoice and reads its electronic file and its PDF. Both must
// show the same instalments and agree on the stamp duty.
TEST_F(PaperAndFile, DueDatesAndTheStampDutyAgree) {
    struct Case {
        const char* name;
        const char* payment;
        double exempt;  // of the invoice's one exempt line
        double taxed;   // at 22%
        // These are the rows fileInstalments should return; they are empty when the payment type
        // has no terms, so neither file nor paper shows a due date.
        QStringList instalments;
        // Whether the virtual stamp duty is declared. An exempt 77,47 has none and an exempt 77,48
        // has it, so the limit falls between those two amounts.
        bool stamp;
    };
    const QList<Case> cases = {
        {"100,01 in three at 30/60/90 end of month",
         "Ri.Ba. 30/60 gg",
         100.01,
         0,
         {"31/03/2026 € 33,34", "30/04/2026 € 33,34", "31/05/2026 € 33,33"},
         true},
        {"77,47 exempt: no stamp", "Bonifico bancario 30 gg", 77.47, 10, {"02/03/2026 € 89,67"}, false},
        {"77,48 exempt: the stamp", "Rimessa diretta", 77.48, 0, {"31/01/2026 € 77,48"}, true},
        {"a payment type without terms", "Contrassegno", 200, 0, {}, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the invoices 26-00001, 26-00002 and so on, one per case, so the documents never
        // share a number.
        const QString invoice = QStringLiteral("26-%1").arg(++number, 5, 10, QLatin1Char('0'));
        std::vector<std::tuple<QString, double, double, int>> lines = {
            {QStringLiteral("Corso di formazione"), 1, c.exempt, m_exempt}};
        // The taxed line is only added when the case has one. In the second case, 77,47 + 10 +
        // 2,20 VAT gives the single instalment of 89,67.
        if (c.taxed != 0) lines.push_back({QStringLiteral("Materiale"), 1, c.taxed, m_vat22});
        addDocument(QStringLiteral("Fattura"), invoice, m_customer, lines);
        // Every invoice is dated 31/01/2026. With 30/60/90 days at month end that gives 31/03,
        // 30/04 and 31/05, and "Rimessa diretta" falls due on the invoice date itself.
        exec(QStringLiteral("update Fattura set fat_Data = '2026-01-31', fat_Descrizione_Pagamento = ? where "
                            "fat_Numero = ?"),
             {QString::fromUtf8(c.payment), invoice});

        const QByteArray xml =
            invoiceXml(InvoiceSource(db()).read({DocumentType::Invoice, invoice}), QStringLiteral("00001"));
        // The file has to pass the schema and the arithmetic checks first, so a wrong instalment
        // cannot come from a broken file.
        EXPECT_TRUE(einvoice_test::builtSchema().validate(xml).isEmpty())
            << einvoice_test::builtSchema().validate(xml).join('\n').toStdString();
        EXPECT_TRUE(arithmeticProblems(xml).isEmpty()) << arithmeticProblems(xml).join('\n').toStdString();
        EXPECT_EQ(fileInstalments(xml), c.instalments);
        EXPECT_EQ(xml.contains("<BolloVirtuale>SI</BolloVirtuale>"), c.stamp);

        int copies = 1;
        documents::StampaFattura(invoice, -1, copies, 0);
        QString paper = lastPdfText(invoice);
        // Runs of spaces and tabs in the PDF text become one space, so the single-spaced rows from
        // fileInstalments can be found in it.
        paper.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        for (const QString& row : fileInstalments(xml))
            EXPECT_TRUE(paper.contains(row)) << row.toStdString() << "\n" << paper.toStdString();
        // No due date on paper that the file lacks.
        EXPECT_EQ(paper.count(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} € "))),
                  fileInstalments(xml).size())
            << paper.toStdString();
        EXPECT_EQ(paper.contains(QStringLiteral("Imposta di bollo assolta in modo virtuale")), c.stamp)
            << paper.toStdString();
    }

    // A credit note of exempt lines declares the stamp duty too, on paper as in its file.
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("26-00001"), m_customer,
                {{QStringLiteral("Storno corso"), 1, 100, m_exempt}});
    // This credit note shares the number 26-00001 with the first invoice but is read as a
    // CreditNote, and its file gets progressive 00002.
    const QByteArray note =
        invoiceXml(InvoiceSource(db()).read({DocumentType::CreditNote, QStringLiteral("26-00001")}),
                   QStringLiteral("00002"));
    EXPECT_TRUE(note.contains("<BolloVirtuale>SI</BolloVirtuale>"));
    // The note's file carries no payment data at all, yet it still declares the stamp duty.
    EXPECT_FALSE(note.contains("<DatiPagamento>"));
    int copies = 1;
    documents::StampaNotaCredito(QStringLiteral("26-00001"), -1, copies, 0);
    EXPECT_TRUE(lastPdfText(QStringLiteral("nota"))
                    .contains(QStringLiteral("Imposta di bollo assolta in modo virtuale")));
}
