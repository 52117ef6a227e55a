/*
 * Tests the screen that prints invoices for one customer over a period, or for every customer over
 * a period. The fixture adds two customers and three invoices, then sets their dates. Each test
 * fills the screen's fields, clicks view, and checks three things: the job the fixture recorded,
 * the selection formula the screen left on the shared request, and the text of the first page. The
 * customer is chosen through a scripted pick list, which must be answered before cmdHelp_Click
 * asks it.
 */
#include "lists/frmreportcliente.h"
#include "reportfixture.h"
#include "support/scriptedpicklist.h"

#include <gtest/gtest.h>
#include <QLineEdit>

using namespace lists;
using reports_test::pageText;

namespace {

class ReportClienteTest : public reports_test::ReportFixture {
protected:
    void SetUp() override {
        m_rossi = addCustomer(QStringLiteral("Ferramenta Rossi"));
        const qlonglong bianchi = addCustomer(QStringLiteral("Tessiture Bianchi"));
        addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00001"), m_rossi, {{"Viti", 10, 2, 20}});
        addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00002"), m_rossi, {{"Viti", 1, 2, 20}});
        addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00003"), bianchi, {{"Filo", 1, 2, 20}});
        // Dates are written after insertion. 06-00001 and 06-00003 fall in March 2006 and 06-00002
        // in April, so a March period drops one invoice and a customer filter drops another.
        exec(QStringLiteral("update Fattura set fat_Data = ? where fat_Numero = '06-00001'"),
             {QDate(2006, 3, 14)});
        exec(QStringLiteral("update Fattura set fat_Data = ? where fat_Numero = '06-00002'"),
             {QDate(2006, 4, 2)});
        exec(QStringLiteral("update Fattura set fat_Data = ? where fat_Numero = '06-00003'"),
             {QDate(2006, 3, 20)});
    }
    // Returns null when no line edit has that object name, and the tests dereference it without
    // checking.
    QLineEdit* field(frmReportCliente& screen, const char* name) {
        return screen.findChild<QLineEdit*>(QLatin1String(name));
    }

    // Id of the first customer, used both to answer the pick list and to build the expected
    // formula.
    qlonglong m_rossi = 0;
    // Primed with answer() before cmdHelp_Click. The screen then shows that id in
    // txtCodiceCliente.
    testing_support::ScriptedPickList m_pick;
};

TEST_F(ReportClienteTest, OneCustomersInvoicesOfAPeriod) {
    frmReportCliente screen(ReportCliente::Cliente, QStringLiteral("Fatture per cliente"));
    screen.show();
    m_pick.answer(m_rossi, QStringLiteral("Ferramenta Rossi"));
    screen.cmdHelp_Click();
    EXPECT_EQ(field(screen, "txtCodiceCliente")->text(), QString::number(m_rossi));
    // A six-digit date is accepted: "010306" comes back as 01/03/2006 in the title and
    // date(2006,03,01) in the formula.
    field(screen, "txtDataInizio")->setText(QStringLiteral("010306"));
    field(screen, "txtDataFine")->setText(QStringLiteral("31/03/2006"));
    // The request is set to the printer, yet the job below goes to preview, so this screen asks
    // for preview whatever the previous destination was.
    m_request.setDestination(reports::Destination::Printer);
    screen.cmdVisualizza_Click();
    ASSERT_EQ(m_output.jobs.size(), 1u);
    const reports::ReportJob& job = m_output.jobs[0];
    EXPECT_EQ(job.destination, reports::Destination::Preview);
    EXPECT_EQ(job.windowTitle,
              QStringLiteral("Tessaro - Fatture di Ferramenta Rossi dal 01/03/2006 al 31/03/2006"));
    // Compared exactly, including the two spaces before the second date() and the customer id at
    // the end.
    EXPECT_EQ(
        m_request.selectionFormula(),
        QStringLiteral("{fattura.fat_data} >= date(2006,03,01) and {fattura.fat_data} <=  date(2006,03,31) "
                       "and {fattura.fat_codice_cliente} = %1")
            .arg(m_rossi));
    const QString text = pageText(job.document.page(0));
    // The page's heading says what was selected.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Fatture di Ferramenta Rossi dal 01/03/2006 al 31/03/2006")))
        << text.toStdString();
    // The count is singular for one invoice.
    EXPECT_TRUE(text.contains(QStringLiteral("(1 fattura)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("06-00001")));
    // 06-00002 is the same customer's April invoice and 06-00003 is the other customer's, so each
    // filter removes one.
    EXPECT_FALSE(text.contains(QStringLiteral("06-00002")));
    EXPECT_FALSE(text.contains(QStringLiteral("06-00003")));
}

// Only the start date is filled, so clicking view must produce no job and exactly one warning.
TEST_F(ReportClienteTest, AMissingFieldShowsTheFillInMessage) {
    frmReportCliente screen(ReportCliente::Cliente, QStringLiteral("Fatture per cliente"));
    m_pick.answer(m_rossi, QStringLiteral("Ferramenta Rossi"));
    screen.cmdHelp_Click();
    field(screen, "txtDataInizio")->setText(QStringLiteral("01/03/2006"));
    screen.cmdVisualizza_Click();
    EXPECT_TRUE(m_output.jobs.empty());
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
              QStringLiteral("E' necessario riempire tutti i campi prima di procedere."));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
}

// In the by-date mode the customer field and its lookup button are hidden. The formula has no
// customer clause, and the empty start date becomes 01/01/1900.
TEST_F(ReportClienteTest, ByDateHidesTheCustomerAndAnEmptyDateLeavesThePeriodOpen) {
    frmReportCliente screen(ReportCliente::PerData, QStringLiteral("Lista Fatture"));
    screen.show();
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Lista Fatture"));
    EXPECT_FALSE(field(screen, "txtCliente")->isVisible());
    // isVisible is meaningful only because the screen was shown above.
    EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("cmdHelp(0)"))->isVisible());
    field(screen, "txtDataFine")->setText(QStringLiteral("31/03/2006"));
    screen.cmdVisualizza_Click();
    ASSERT_EQ(m_output.jobs.size(), 1u);
    EXPECT_EQ(m_output.jobs[0].windowTitle, QStringLiteral("Fatture dal 01/01/1900 al 31/03/2006"));
    EXPECT_EQ(
        m_request.selectionFormula(),
        QStringLiteral("{fattura.fat_data} >= date(1900,01,01) and {fattura.fat_data} <=  date(2006,03,31)"));
    const QString text = pageText(m_output.jobs[0].document.page(0));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Fatture dal 01/01/1900 al 31/03/2006")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("06-00001")));
    // Both March invoices are kept although they belong to different customers, and the April one
    // is dropped by the end date.
    EXPECT_TRUE(text.contains(QStringLiteral("06-00003")));
    EXPECT_FALSE(text.contains(QStringLiteral("06-00002")));
}

}  // namespace
