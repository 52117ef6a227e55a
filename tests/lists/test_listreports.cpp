/*
 * Tests the fixed lists that StampaLista prints for a menu entry found with listReport. For each
 * entry it checks the template file, the window title and the selection formula, and which records
 * each selection keeps. It also checks headings repeated across pages, wrapped and cut columns
 * read back as PDF words, and the table a preview saves as CSV. The fixture holds one customer
 * with two invoices, the first marked paid, and one supplier. A last test checks the period
 * helpers that turn typed dates into a selection formula.
 */
#include "lists/listreports.h"
#include "reportfixture.h"
#include "reports/documentprinter.h"
#include "reports/previewwindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>

using namespace lists;
using reports_test::pageText;

namespace {

class ListReportsTest : public reports_test::ReportFixture {
protected:
    void SetUp() override {
        const qlonglong customer = addCustomer(QStringLiteral("Ferramenta Rossi"));
        // The supplier is inserted directly with anag_Fornitore -1, which the supplier list's "=
        // true" formula picks and the customer list's "= false" leaves out.
        exec(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Fornitore) values "
                           "('Tessiture Bianchi', -1)"));
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00001"), customer, {{"Viti", 10, 2, 20}});
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00002"), customer, {{"Bulloni", 5, 3, 20}});
        // 05-00001 is marked paid, so the unpaid list must leave it out while 05-00002 stays.
        exec(QStringLiteral("update Fattura set fat_Pagato = -1 where fat_Numero = '05-00001'"));
    }

    // Prints a list and returns the text of its first page.
    QString print(const QString& entry) {
        // A missing entry fails the test and yields an empty string, as does a run that produced
        // no job. Any message shown while printing fails the test, with the messages' text
        // attached. Otherwise the text of the first page of the latest job is returned.
        const ListReport* list = listReport(entry);
        EXPECT_TRUE(list) << entry.toStdString();
        if (!list) return {};
        StampaLista(*list);
        EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.texts().join(' ').toStdString();
        if (m_output.jobs.empty()) return {};
        return pageText(m_output.jobs.back().document.page(0));
    }
};

TEST_F(ListReportsTest, EveryListHasItsTemplateTitleAndSelection) {
    struct Case {
        const char* entry;
        const char* templateName;
        const char* title;
        const char* selection;
    };
    const Case cases[] = {
        {"mnuStampaBanche", "banche.rpt", "Tipologie Clienti", ""},
        {"mnuStampaCodiciIVA", "iva.rpt", "IVA", ""},
        {"mnuListaClienti", "lstclienti.rpt", "Tessaro - Lista Clienti",
         "{anagrafica.anag_Fornitore} = false"},
        {"mnuStampaListaFornitoriItem", "lstclienti.rpt", "Tessaro - Lista Fornitori",
         "{anagrafica.anag_Fornitore} = true"},
        {"mnuStampaListaAnagrafica", "lstclienti.rpt", "Tessaro - Lista Anagrafiche", ""},
        {"mnuStampaPagamento", "pagamenti.rpt", "Tipi di Pagamento", ""},
        {"mnuStampaListaTutte", "listafat.rpt", "Lista fatture", ""},
        {"mnuStampaListaNonPagate", "listafat.rpt", "Lista fatture non pagate",
         "{fattura.fat_pagato} = false"},
    };
    // The count must equal the cases, so a list added without a case here fails the test.
    ASSERT_EQ(listReports().size(), std::size(cases));
    for (const Case& c : cases) {
        print(QLatin1String(c.entry));
        ASSERT_FALSE(m_output.jobs.empty());
        EXPECT_EQ(m_output.jobs.back().windowTitle, QLatin1String(c.title)) << c.entry;
        // Only the file name is compared; the folder part depends on the fixture.
        EXPECT_TRUE(m_request.templatePath().endsWith(QLatin1Char('/') + QLatin1String(c.templateName)))
            << c.entry;
        // An empty expected selection means the list prints every record.
        EXPECT_EQ(m_request.selectionFormula(), QLatin1String(c.selection)) << c.entry;
    }
}

TEST_F(ListReportsTest, RegisterListsPickCustomersSuppliersOrBoth) {
    const QString customers = print(QStringLiteral("mnuListaClienti"));
    EXPECT_TRUE(customers.contains(QStringLiteral("Ferramenta Rossi")));
    EXPECT_FALSE(customers.contains(QStringLiteral("Tessiture Bianchi")));
    const QString suppliers = print(QStringLiteral("mnuStampaListaFornitoriItem"));
    EXPECT_FALSE(suppliers.contains(QStringLiteral("Ferramenta Rossi")));
    EXPECT_TRUE(suppliers.contains(QStringLiteral("Tessiture Bianchi")));
    const QString both = print(QStringLiteral("mnuStampaListaAnagrafica"));
    EXPECT_TRUE(both.contains(QStringLiteral("Ferramenta Rossi")));
    EXPECT_TRUE(both.contains(QStringLiteral("Tessiture Bianchi")));
}

TEST_F(ListReportsTest, UnpaidListLeavesPaidInvoicesOut) {
    EXPECT_TRUE(print(QStringLiteral("mnuStampaListaTutte")).contains(QStringLiteral("05-00001")));
    const QString unpaid = print(QStringLiteral("mnuStampaListaNonPagate"));
    EXPECT_FALSE(unpaid.contains(QStringLiteral("05-00001")));
    EXPECT_TRUE(unpaid.contains(QStringLiteral("05-00002")));
}

// After a document went straight to the printer, the lists go there too, in the same copies.
TEST_F(ListReportsTest, ListsKeepThePreviousDestinationAndCopies) {
    // Destination, copies and a numbered formula are left on the request as a printed document
    // would leave them. The list must keep the first two and clear the formulas.
    m_request.setDestination(reports::Destination::Printer);
    m_request.setCopies(3);
    m_request.setFormula(4, QStringLiteral("NumeroFattura='1'"));
    print(QStringLiteral("mnuStampaCodiciIVA"));
    ASSERT_EQ(m_output.jobs.size(), 1u);
    EXPECT_EQ(m_output.jobs[0].destination, reports::Destination::Printer);
    EXPECT_EQ(m_output.jobs[0].copies, 3);
    EXPECT_TRUE(m_request.formulas().isEmpty());
    // Switching back to preview shows that the list follows whatever destination is current.
    m_request.setDestination(reports::Destination::Preview);
    print(QStringLiteral("mnuStampaPagamento"));
    EXPECT_EQ(m_output.jobs.back().destination, reports::Destination::Preview);
}

TEST_F(ListReportsTest, AFailingListIsReportedUnderItsLabel) {
    // With its template removed the list cannot print. StampaLista is called directly because
    // print() would fail on the expected error message.
    QFile::remove(m_folder.file(QStringLiteral("iva.rpt")));
    StampaLista(*listReport(QStringLiteral("mnuStampaCodiciIVA")));
    EXPECT_TRUE(m_output.jobs.empty());
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
}

// Every printed list names its selection at the top of its first page.
TEST_F(ListReportsTest, TitlesStateTheSelection) {
    const std::pair<const char*, const char*> cases[] = {
        {"mnuListaClienti", "Lista Clienti"},
        {"mnuStampaListaFornitoriItem", "Lista Fornitori"},
        {"mnuStampaListaAnagrafica", "Lista Anagrafiche"},
        {"mnuStampaListaTutte", "Lista fatture"},
        {"mnuStampaListaNonPagate", "Lista fatture non pagate"},
    };
    for (const auto& [entry, title] : cases)
        EXPECT_TRUE(print(QLatin1String(entry)).startsWith(QLatin1String(title) + QLatin1Char(' '))) << entry;
}

// A customer's invoices running over a page: the next page names the customer again, "(segue)";
// counts say "1 fattura", "2 fatture".
TEST_F(ListReportsTest, AGroupGoingOnToANewPageRepeatsItsHeading) {
    const qlonglong verdi = addCustomer(QStringLiteral("Abbigliamento Verdi"));
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00003"), verdi, {{"Giacca", 1, 90, 20}});
    const qlonglong zeta = addCustomer(QStringLiteral("Zeta Tessuti"));
    // Eighty invoices for the last customer (10 to 89), plus one and two for the others, give the
    // 83 of the grand total and force a page break inside the last group.
    for (int i = 10; i < 90; ++i)
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-%1").arg(i, 5, 10, QLatin1Char('0')), zeta,
                    {{"Filo", 1, 1, 20}});
    print(QStringLiteral("mnuStampaListaTutte"));
    const reports::ReportDocument& document = m_output.jobs.back().document;
    ASSERT_GE(document.pageCount(), 2u);
    const QString first = pageText(document.page(0));
    // One invoice is counted in the singular and two in the plural.
    EXPECT_TRUE(first.contains(QStringLiteral("(1 fattura)"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("(2 fatture)"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("(segue)")));
    for (size_t p = 1; p < document.pageCount(); ++p)
        EXPECT_TRUE(pageText(document.page(p)).contains(QStringLiteral("Zeta Tessuti (segue)"))) << p;
    const QString last = pageText(document.page(document.pageCount() - 1));
    EXPECT_TRUE(last.contains(QStringLiteral("(80 fatture)"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Totale generale (83 fatture)"))) << last.toStdString();
    // overprints must find no words drawn over one another in the PDF made from this document.
    EXPECT_EQ(overprints(pdfWords(document, QStringLiteral("lista-fatture-segue"))), QStringList());
}

// A 62-character address wraps and pushes the town down; a telephone too long for its column is
// cut there; nothing prints over its neighbour.
TEST_F(ListReportsTest, LongAddressesWrapAndLongTelephonesAreCut) {
    const QString address = QStringLiteral("Via Giuseppe Garibaldi angolo Piazza della Repubblica 125 sc. B");
    // At least 62 characters, so the address cannot fit on one line and must wrap.
    ASSERT_GE(address.size(), 62);
    exec(QStringLiteral(
             "update Anagrafica set anag_Indirizzo = ?, anag_Telefono = ? where anag_Denominazione = "
             "'Ferramenta Rossi'"),
         {address, QStringLiteral("+39 02 1234567 int. 2345 / 335 1234567")});
    // A very long name is set as well, so the name column has to cut or wrap without covering its
    // neighbours.
    exec(QStringLiteral(
             "update Anagrafica set anag_Denominazione = ? where anag_Denominazione = 'Ferramenta Rossi'"),
         {QStringLiteral("Ferramenta e Colorificio Rossi Giuseppe e Figli di Rosi S.n.c.")});
    print(QStringLiteral("mnuStampaListaAnagrafica"));
    const std::vector<PdfWord> words =
        pdfWords(m_output.jobs.back().document, QStringLiteral("lista-clienti"));
    const QString text = joined(words);
    EXPECT_TRUE(text.contains(address)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("20121 Milano Italia"))) << text.toStdString();
    // The telephone keeps its start and ends with an ellipsis (U+2026), showing it was cut to its
    // column.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\+39 02 [0-9]*\u2026"))))
        << text.toStdString();
    EXPECT_EQ(overprints(words), QStringList());
}

// Any list saves its records for a spreadsheet from the preview: the group's customer and every
// column under its printed heading, texts whole, a row for each invoice; a title with slashes
// still names a file in the chosen folder.
TEST_F(ListReportsTest, TheInvoiceListSavesItsRecordsAsCsvFromThePreview) {
    // A semicolon in the name forces the CSV field to be quoted, as checked at the end.
    exec(
        QStringLiteral("update Anagrafica set anag_Denominazione = 'Ferramenta Rossi; Figli di Rossi "
                       "Giuseppe e Colorificio' where anag_Denominazione = 'Ferramenta Rossi'"));
    print(QStringLiteral("mnuStampaListaTutte"));
    ASSERT_FALSE(m_output.jobs.empty());
    reports::ReportDocument document = m_output.jobs.back().document;
    // table is a callable that may be empty; it must be set before it is called for the rows.
    ASSERT_TRUE(document.table);
    const QList<QStringList> table = document.table();
    // A heading row plus one row per invoice.
    ASSERT_EQ(table.size(), 3);
    const QStringList& headings = table[0];
    for (const char* heading : {"Numero", "Data", "Pagata", "Totale"})
        EXPECT_TRUE(headings.contains(QLatin1String(heading))) << heading << headings.join('|').toStdString();
    const qsizetype number = headings.indexOf(QStringLiteral("Numero"));
    const qsizetype total = headings.indexOf(QStringLiteral("Totale"));
    ASSERT_GE(number, 0);
    ASSERT_GE(total, 0);
    EXPECT_EQ(table[1][number], QStringLiteral("05-00001"));
    EXPECT_EQ(table[2][number], QStringLiteral("05-00002"));
    // The total is written with a decimal comma.
    EXPECT_EQ(table[2][total], QStringLiteral("15,00"));
    // The customer's name, cut on paper, is whole in the file.
    EXPECT_EQ(table[1][0], QStringLiteral("Ferramenta Rossi; Figli di Rossi Giuseppe e Colorificio"));

    // An empty printer list keeps the preview away from real printers.
    reports::PreviewWindow window(document, reports::DocumentPrinter([] { return QList<QPrinterInfo>(); }));
    // A title with slashes tests that the suggested file name stays inside the folder.
    window.setWindowTitle(QStringLiteral("Lista fatture dal 01/01/2005"));
    auto* save = window.findChild<QAction*>(QStringLiteral("saveCsv"));
    ASSERT_TRUE(save);
    save->trigger();
    // Slashes become hyphens and .csv is added to the suggested name.
    EXPECT_EQ(m_dialogs.lastSuggestedPath(),
              m_folder.file(QStringLiteral("Lista fatture dal 01-01-2005.csv")));
    // The answer has no extension, and the file is written as fatture.csv.
    m_dialogs.answerFile(m_folder.file(QStringLiteral("fatture")));
    save->trigger();
    QFile file(m_folder.file(QStringLiteral("fatture.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file starts with the UTF-8 byte order mark.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF")) << "UTF-8 with its mark";
    // The name is quoted because of its semicolon, and the fields are separated by semicolons.
    EXPECT_TRUE(
        text.contains("\"Ferramenta Rossi; Figli di Rossi Giuseppe e Colorificio\";Cliente n. 1;05-00002;"))
        << text.toStdString();
}

TEST(PeriodSelection, DatesAreWrittenYearMonthDayAndOpenSidesTakeTheirBound) {
    // The customer " 17 " is trimmed, and dates are written year, month, day with two-digit month
    // and day.
    EXPECT_EQ(
        periodSelection(periodStart(QStringLiteral("01/01/2006")), periodEnd(QStringLiteral("31/12/2006")),
                        QStringLiteral(" 17 ")),
        QStringLiteral("{fattura.fat_data} >= date(2006,01,01) and {fattura.fat_data} <=  date(2006,12,31) "
                       "and {fattura.fat_codice_cliente} = 17"));
    // March: the day and the month never change places.
    EXPECT_EQ(
        periodSelection(periodStart(QStringLiteral("01/03/2006")), periodEnd(QStringLiteral("310306"))),
        QStringLiteral("{fattura.fat_data} >= date(2006,03,01) and {fattura.fat_data} <=  date(2006,03,31)"));
    // An empty start opens the period from 01/01/1900. A blank or unreadable end closes it at
    // 01/01/2100.
    EXPECT_EQ(periodStart(QString()), QDate(1900, 1, 1));
    EXPECT_EQ(periodEnd(QStringLiteral("  ")), QDate(2100, 1, 1));
    EXPECT_EQ(periodEnd(QStringLiteral("abc")), QDate(2100, 1, 1));
}

}  // namespace
