/*
 * These tests check payment terms from start to finish. instalments turns PaymentTerms, a date and
 * a total in cents into due dates and amounts, and paymentDays reads the day counts out of a
 * description. invoiceProblems reports terms that cannot go into a file, and invoiceXml writes the
 * rest as DettaglioPagamento entries. The last test opens a new archive and has InvoiceSource
 * attach to a document the terms of the payment type its description names.
 */
#include "data/database.h"
#include "einvoice/invoicechecks.h"
#include "einvoice/invoicesource.h"
#include "einvoice/invoicexml.h"
#include "einvoice/paymentterms.h"
#include "sampleinvoice.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>

using namespace einvoice;

namespace {

// Turns a list of problems into one text for gtest's failure messages.
std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// Due dates from the invoice date, at the end of the month when the terms say so; amounts that add
// up to the total to the cent, whatever it is.
TEST(PaymentTerms, InstalmentsFallDueAndAddUpToTheCent) {
    struct Case {
        const char* name;
        // Braced in the order: description, method code, days, end of month, paid to the company's
        // bank account.
        PaymentTerms terms;
        QDate date;
        qint64 total;
        QList<QDate> due;
        QList<qint64> cents;
    };
    // 10001 cents in three is 3333 each with 2 left over; the extra cents go one each to the first
    // instalments, giving 3334, 3334 and 3333. Two cents in three give 1, 1, 0, so a zero
    // instalment is kept. 31/01 plus 30 days without month end is 02/03. With no days there is one
    // instalment on the invoice date.
    const QList<Case> cases = {
        {"30/60/90 end of month",
         {{}, QStringLiteral("MP12"), {30, 60, 90}, true, false},
         QDate(2026, 1, 31),
         10001,
         {QDate(2026, 3, 31), QDate(2026, 4, 30), QDate(2026, 5, 31)},
         {3334, 3334, 3333}},
        {"30 days",
         {{}, QStringLiteral("MP05"), {30}, false, true},
         QDate(2026, 1, 31),
         12200,
         {QDate(2026, 3, 2)},
         {12200}},
        {"at once",
         {{}, QStringLiteral("MP01"), {}, false, false},
         QDate(2026, 2, 10),
         5,
         {QDate(2026, 2, 10)},
         {5}},
        {"two cents in three",
         {{}, QStringLiteral("MP12"), {30, 60, 90}, false, false},
         QDate(2026, 2, 10),
         2,
         {QDate(2026, 3, 12), QDate(2026, 4, 11), QDate(2026, 5, 11)},
         {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const QList<Instalment> parts = instalments(c.terms, c.date, c.total);
        QList<QDate> due;
        QList<qint64> cents;
        for (const Instalment& part : parts) {
            due.append(part.due);
            cents.append(part.cents);
        }
        EXPECT_EQ(due, c.due) << c.name;
        EXPECT_EQ(cents, c.cents) << c.name;
    }
    // The numbers are read out of the description; a description with none, like "a vista", gives
    // no days.
    EXPECT_EQ(paymentDays(QStringLiteral("30/60/90 gg")), (QList<int>{30, 60, 90}));
    EXPECT_TRUE(paymentDays(QStringLiteral("a vista")).isEmpty());
}

TEST(PaymentTerms, TheFileCarriesThePaymentDataAndATransferNeedsTheIban) {
    Invoice invoice = einvoice_test::sampleInvoice();
    invoice.payment =
        PaymentTerms{QStringLiteral("Bonifico 30/60/90"), QStringLiteral("MP05"), {30, 60, 90}, false, true};
    // Terms paid to the bank account with no company IBAN produce exactly this one problem, naming
    // the payment type.
    EXPECT_EQ(invoiceProblems(invoice),
              QStringList{QStringLiteral(
                  "Il tipo di pagamento \"Bonifico 30/60/90\" si paga sul conto "
                  "dell'azienda, ma l'azienda non ha il codice IBAN (Sistema, Impostazioni)")});
    // Once the IBAN and bank are set, nothing is reported either on the invoice or in the file
    // built from it.
    invoice.sender.iban = QStringLiteral("IT60X0542811101000000123456");
    invoice.sender.bank = QStringLiteral("Banca Popolare di Esempio");
    ASSERT_TRUE(invoiceProblems(invoice).isEmpty()) << joined(invoiceProblems(invoice));
    EXPECT_TRUE(einvoice_test::fileProblems(invoice).isEmpty())
        << joined(einvoice_test::fileProblems(invoice));
    // 122,00 in three: 40,67 + 40,67 + 40,66.
    const QByteArray xml = invoiceXml(invoice, QStringLiteral("00001"));
    EXPECT_TRUE(xml.contains("<CondizioniPagamento>TP01</CondizioniPagamento>"));
    EXPECT_EQ(xml.count("<DettaglioPagamento>"), 3);
    EXPECT_TRUE(xml.contains("<DataScadenzaPagamento>2026-04-01</DataScadenzaPagamento>"));
    EXPECT_EQ(xml.count("<ImportoPagamento>40.67</ImportoPagamento>"), 2);
    EXPECT_EQ(xml.count("<ImportoPagamento>40.66</ImportoPagamento>"), 1);
    // The IBAN is repeated in each of the three payment details, not written once.
    EXPECT_EQ(xml.count("<IBAN>IT60X0542811101000000123456</IBAN>"), 3);
    EXPECT_TRUE(xml.contains("<IstitutoFinanziario>Banca Popolare di Esempio</IstitutoFinanziario>"));

    // An unknown method code is reported on its own, naming the payment type it belongs to.
    invoice.payment->method = QStringLiteral("MP99");
    EXPECT_EQ(
        invoiceProblems(invoice),
        QStringList{QStringLiteral("Il tipo di pagamento \"Bonifico 30/60/90\" ha una modalità di pagamento "
                                   "non valida (\"MP99\") (Sistema, Tipi di Pagamento)")});
    invoice.payment->method = QStringLiteral("MP05");
    // The method is put back first, so the short IBAN is the only problem left to report.
    invoice.sender.iban = QStringLiteral("IT60X054");
    EXPECT_EQ(invoiceProblems(invoice),
              QStringList{QStringLiteral("L'azienda ha un codice IBAN non valido "
                                         "(\"IT60X054\") (Sistema, Impostazioni)")});
}

// The payment types a new archive starts with have their terms, and a document names its type.
TEST(PaymentTerms, ADocumentGetsTheTermsOfItsPaymentType) {
    testing_support::ProgramFolderFixture folder;
    auto db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
    // A new archive starts with exactly three payment types that have a method.
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from Pagamenti where pag_Modalita is not null")).toInt(),
        3);
    // The description is stored in lower case, and the document still gets MP12, 30/60 days and
    // month end from its type.
    db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Descrizione_Pagamento) values "
                       "('26-00001', '2026-01-31', 'ri.ba. 30/60 gg')"));
    const Invoice invoice = InvoiceSource(*db).read({DocumentType::Invoice, QStringLiteral("26-00001")});
    ASSERT_TRUE(invoice.payment.has_value());
    EXPECT_EQ(invoice.payment->method, QStringLiteral("MP12"));
    EXPECT_EQ(invoice.payment->days, (QList<int>{30, 60}));
    EXPECT_TRUE(invoice.payment->endOfMonth);
    EXPECT_FALSE(invoice.payment->bankAccount);
}
