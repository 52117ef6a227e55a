/*
 * Drives the journal screen through the shared screen fixture, with the clock fixed at 13 December
 * 2026, report jobs recorded rather than printed and dialogs answered by script. Each test types
 * into the grid, then checks what the database holds, what the grid and total labels show and
 * which dialogs appeared. Month and year must both be chosen and Aggiorna clicked before the grid
 * holds that month's rows. Printing goes to a preview whose selection formula covers that month.
 */
#include "data/database.h"
#include "data/recordset.h"
#include "journal/frmprimanota.h"
#include "journal/journalrules.h"
#include "recordingoutput.h"
#include "reports/reportrequest.h"
#include "screenfixture.h"
#include "support/fixedclock.h"
#include "ui/datagrid.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace journal;

namespace {

class PrimaNotaTest : public tables_test::ScreenFixture {
protected:
    // The report template is copied into the fixture's folder and the request is registered so
    // cmdStampa_Click fills it; the destructor unregisters it so no later test sees a destroyed
    // request.
    PrimaNotaTest() {
        EXPECT_TRUE(m_folder.copyResource(QStringLiteral("prinota.rpt")));
        reports::setReport(&m_request);
    }
    ~PrimaNotaTest() override { reports::setReport(nullptr); }

    // Months are one-based here and the combo is zero-based; a year missing from the list makes
    // findText return -1, which leaves no year chosen.
    void choose(int month, const QString& year) {
        m_screen.findChild<QComboBox*>(QStringLiteral("cboMese"))->setCurrentIndex(month - 1);
        auto* years = m_screen.findChild<QComboBox*>(QStringLiteral("cboAnno"));
        years->setCurrentIndex(years->findText(year));
    }
    QString label(const char* name) { return m_screen.findChild<QLabel*>(QLatin1String(name))->text(); }

    // Declared before the screen, so the clock is fixed from the screen's construction on; with
    // 2026 the year list ends at 2027.
    testing_support::FixedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    reports_test::RecordingOutput m_output;
    reports::ReportRequest m_request;
    frmPrimaNota m_screen;
};

// Nothing is chosen at first, so the grid is empty; the years run from 2006 to the clock's year
// plus one.
TEST_F(PrimaNotaTest, ListsStartEmptyAndOfferEveryYearToNext) {
    activate(&m_screen);
    auto* years = m_screen.findChild<QComboBox*>(QStringLiteral("cboAnno"));
    EXPECT_EQ(years->currentIndex(), -1);
    EXPECT_EQ(years->itemText(0), QStringLiteral("2006"));
    EXPECT_EQ(years->itemText(years->count() - 1), QStringLiteral("2027"));
    EXPECT_EQ(m_screen.findChild<QComboBox*>(QStringLiteral("cboMese"))->count(), 12);
    EXPECT_EQ(m_screen.grid()->recordCount(), 0);
}

// Only March is chosen, so both update and print refuse with the same warning: two dialogs and no
// print job.
TEST_F(PrimaNotaTest, UpdateAndPrintAskForMonthAndYear) {
    db().execute(QStringLiteral("insert into [Prima Nota] (pn_Data, pn_Descrizione) values (?, 'Affitto')"),
                 {QDate(2006, 3, 1)});
    activate(&m_screen);
    m_screen.findChild<QComboBox*>(QStringLiteral("cboMese"))->setCurrentIndex(2);
    m_screen.cmdAggiorna_Click();
    m_screen.cmdStampa_Click();
    EXPECT_EQ(m_screen.grid()->recordCount(), 0);
    EXPECT_TRUE(m_output.jobs.empty());
    ASSERT_EQ(m_dialogs.shown().size(), 2);
    for (const auto& shown : m_dialogs.shown()) {
        EXPECT_EQ(shown.text, QStringLiteral("Il mese e l'anno sono campi obbligatori."));
        EXPECT_EQ(shown.icon, platform::Icon::Warning);
    }
}

// A month of entries kept in the grid: six digits become a date, the lire follow the euro typed
// alone, a letter in a euro cell becomes 0, and the totals follow each written row.
TEST_F(PrimaNotaTest, KeepAMonthAndPrintIt) {
    // This December 2006 row must show neither in January 2007's grid nor in its print.
    db().execute(QStringLiteral("insert into [Prima Nota] (pn_Data, pn_Descrizione, pn_Uscita_Euro) "
                                "values (?, 'Dicembre', 5)"),
                 {QDate(2006, 12, 31)});
    activate(&m_screen);
    choose(1, QStringLiteral("2007"));
    m_screen.cmdAggiorna_Click();
    ASSERT_EQ(m_screen.grid()->recordCount(), 0);
    // The worked values: "150107" gives 15/01/2007, and 100 euro with the lire left empty gives
    // 193650 lire.
    typeNewRow(m_screen.grid(), {"150107", "Incasso fattura 12", "", "", "100", "x", "contanti"});
    // QTRY_COMPARE keeps processing events until the count reaches 2 or it times out.
    QTRY_COMPARE(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 2);
    const auto row = db().openRecordset(QStringLiteral("select * from [Prima Nota] where pn_Descrizione = ?"),
                                        {QStringLiteral("Incasso fattura 12")});
    EXPECT_EQ(row->value(QStringLiteral("pn_Data")).toDate(), QDate(2007, 1, 15));
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("pn_Entrata_Euro")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("pn_Entrata_Lire")).toDouble(), 193650);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("pn_Uscita_Euro")).toDouble(), 0);
    // The total label shows the amount with a decimal comma.
    EXPECT_TRUE(label("lblTotaleEntrate").contains(QStringLiteral("100,00")))
        << label("lblTotaleEntrate").toStdString();
    EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.texts().join(' ').toStdString();

    m_screen.cmdStampa_Click();
    ASSERT_EQ(m_output.jobs.size(), 1u);
    // The formula starts on the first of the month and stops before the first of the next, with
    // two-digit months and days.
    EXPECT_EQ(m_request.selectionFormula(),
              QStringLiteral(
                  "{prima nota.pn_Data} >= date(2007,01,01) and {prima nota.pn_data} < date(2007,02,01)"));
    EXPECT_EQ(m_output.jobs[0].destination, reports::Destination::Preview);
    QString text;
    // Only the first page's text items are joined, in the order they are drawn, so the heading
    // must come first.
    for (const auto& item : m_output.jobs[0].document.page(0).items)
        if (const auto* t = std::get_if<reports::TextItem>(&item)) text += t->text + QLatin1Char(' ');
    EXPECT_TRUE(text.contains(QStringLiteral("Incasso fattura 12")));
    EXPECT_FALSE(text.contains(QStringLiteral("Dicembre")));
    // The heading names the month and the year printed.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Prima nota di gennaio 2007 "))) << text.toStdString();
}

// A lone minus in an euro cell stays in the cell, but committing the row fails with one dialog and
// nothing is written.
TEST_F(PrimaNotaTest, ALoneMinusIsKeptUntilTheAmountIsWhole) {
    activate(&m_screen);
    choose(3, QStringLiteral("2006"));
    m_screen.cmdAggiorna_Click();
    typeInCell(m_screen.grid(), 0, ColData, QStringLiteral("010306"));
    press(Qt::Key_Return);
    typeInCell(m_screen.grid(), 0, ColUscitaEuro, QStringLiteral("-"));
    press(Qt::Key_Return);
    QTRY_COMPARE(m_screen.grid()->cellText(0, ColUscitaEuro), QStringLiteral("-"));
    EXPECT_EQ(m_screen.grid()->cellText(0, ColData), QStringLiteral("01/03/2006"));
    EXPECT_FALSE(m_screen.grid()->commitRow());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 0);
    EXPECT_EQ(m_dialogs.shown().size(), 1);
}

// A value a cell cannot hold is refused where it is typed, and nothing half-typed is stored.
TEST_F(PrimaNotaTest, AMistypedAmountIsRefusedInItsCellAndTheRowStaysUnstored) {
    activate(&m_screen);
    choose(3, QStringLiteral("2006"));
    m_screen.cmdAggiorna_Click();
    typeInCell(m_screen.grid(), 0, ColData, QStringLiteral("010306"));
    press(Qt::Key_Return);
    typeInCell(m_screen.grid(), 0, ColEntrataLire, QStringLiteral("1OOOOO"));
    press(Qt::Key_Return);
    // The refusal names the typed text, letters O rather than zeros, and the cursor returns to the
    // lire cell, which no longer holds it.
    QTRY_COMPARE(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("1OOOOO")))
        << m_dialogs.last().text.toStdString();
    QTRY_COMPARE(m_screen.grid()->currentColumn(), int(ColEntrataLire));
    EXPECT_NE(m_screen.grid()->cellText(0, ColEntrataLire), QStringLiteral("1OOOOO"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 0);

    // Mended, the movement is stored.
    typeInCell(m_screen.grid(), 0, ColEntrataLire, QStringLiteral("100000"));
    press(Qt::Key_Return);
    // commitRow returns true once the row is stored.
    EXPECT_TRUE(m_screen.grid()->commitRow());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select pn_Entrata_Lire from [Prima Nota]")).toDouble(), 100000);
}

// 31 February is named invalid, not missing. A valid April date is stored with a dialog naming its
// month, and since March is shown the row then leaves the grid.
TEST_F(PrimaNotaTest, AnInvalidDateIsNamedAsInvalidAndAnotherMonthsMovementLeavesTheGrid) {
    activate(&m_screen);
    choose(3, QStringLiteral("2006"));
    m_screen.cmdAggiorna_Click();
    typeInCell(m_screen.grid(), 0, ColData, QStringLiteral("31/02/2006"));
    press(Qt::Key_Return);
    typeInCell(m_screen.grid(), 0, ColDescrizione, QStringLiteral("Affitto"));
    press(Qt::Key_Return);
    EXPECT_FALSE(m_screen.grid()->commitRow());
    ASSERT_FALSE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("La data \"31/02/2006\" non è valida."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 0);

    m_dialogs.clear();
    typeInCell(m_screen.grid(), 0, ColData, QStringLiteral("15/04/2006"));
    press(Qt::Key_Return);
    EXPECT_TRUE(m_screen.grid()->commitRow());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 1);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("aprile 2006")))
        << m_dialogs.last().text.toStdString();
    QTRY_COMPARE(m_screen.grid()->recordCount(), 0);
}

// Each delete asks for confirmation: No keeps the row and Yes removes it.
TEST_F(PrimaNotaTest, DeletingAMovementAsksFirst) {
    db().execute(QStringLiteral("insert into [Prima Nota] (pn_Data, pn_Descrizione) values (?, 'Affitto')"),
                 {QDate(2006, 3, 1)});
    activate(&m_screen);
    choose(3, QStringLiteral("2006"));
    m_screen.cmdAggiorna_Click();
    ASSERT_EQ(m_screen.grid()->recordCount(), 1);
    ASSERT_TRUE(m_screen.grid()->setCurrentCell(0, ColDescrizione));
    // The scripted answer is set before the delete that asks for it.
    m_dialogs.answer(platform::Answer::No);
    m_screen.grid()->deleteCurrentRow();
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Eliminare la riga selezionata?"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 1);
    m_dialogs.answer(platform::Answer::Yes);
    m_screen.grid()->deleteCurrentRow();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [Prima Nota]")).toInt(), 0);
}

}  // namespace
