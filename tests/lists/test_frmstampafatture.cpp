/*
 * Tests the invoice printing screen in its three modes, chosen with the optStampa(n) buttons: 0
 * prints the single invoice in txtFattura, 1 prints an interval with a number of copies, and 2
 * prints the serials typed in the TxtNumFattura fields. The fixture fixes the clock in 2005 and
 * adds invoices 05-00001 to 05-00005 for one customer; the tests expect a bare serial such as 3 to
 * print 05-00003. Two outputs of its own stand in for the fixture's recorder through
 * reports::setOutput. Each must be swapped back to &m_output before it goes out of scope.
 */
#include "lists/frmstampafatture.h"
#include "reportfixture.h"
#include "reports/qtoutput.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>

using namespace lists;

namespace {

class StampaFattureTest : public reports_test::ReportFixture {
protected:
    void SetUp() override {
        // Fixed so that the year of the run matches the 05- numbers added below.
        m_clock.set(QDateTime(QDate(2005, 11, 3), QTime(9, 0)));
        const qlonglong customer = addCustomer(QStringLiteral("Ferramenta Rossi"));
        // arg(serial, 5, 10, '0') pads to five digits: serial 3 gives "05-00003".
        for (int serial = 1; serial <= 5; ++serial)
            addDocument(QStringLiteral("Fattura"),
                        QStringLiteral("05-%1").arg(serial, 5, 10, QLatin1Char('0')), customer,
                        {{"Viti", 10, 2, 20}});
        // Shown so that the isVisible checks on the panels can be true.
        m_screen.show();
    }
    void set(const QString& field, const QString& text) {
        QLineEdit* edit = m_screen.findChild<QLineEdit*>(field);
        // A fatal assertion in a void helper only returns from the helper; the test goes on and
        // fails later.
        ASSERT_TRUE(edit) << field.toStdString();
        edit->setText(text);
    }
    void choose(int option) {
        // Dereferenced directly; an option number without a matching button would crash the test.
        m_screen.findChild<QRadioButton*>(QStringLiteral("optStampa(%1)").arg(option))->click();
    }
    QStringList printedTitles() const {
        QStringList titles;
        for (const reports::ReportJob& job : m_output.jobs) titles << job.windowTitle;
        return titles;
    }

    // Built with the fixture, before SetUp adds the invoices, so the screen must read them only
    // when printing.
    frmStampaFatture m_screen;
};

TEST_F(StampaFattureTest, AnIntervalPrintsEachInvoiceOnThePrinterInTheCopiesAsked) {
    // The interval 2 to 7 yields four jobs, in order, each on the printer with three copies and
    // with no message for the missing numbers.
    choose(1);
    set("txtIntInizio", "2");
    set("txtIntFine", "7");  // 6 and 7 do not exist: nothing printed for them
    set("txtNumCopie", "3");
    m_screen.cmdStampa_Click();
    EXPECT_EQ(printedTitles(),
              QStringList({"Stampa della fattura numero 05-00002", "Stampa della fattura numero 05-00003",
                           "Stampa della fattura numero 05-00004", "Stampa della fattura numero 05-00005"}));
    for (const reports::ReportJob& job : m_output.jobs) {
        EXPECT_EQ(job.destination, reports::Destination::Printer);
        EXPECT_EQ(job.copies, 3);
    }
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(StampaFattureTest, RefusalsAreShownAndNothingPrints) {
    choose(1);
    set("txtIntInizio", "1");
    set("txtIntFine", "102");
    // 1 to 102 spans 102 invoices, over the limit of 100 named in the message.
    m_screen.cmdStampa_Click();
    set("txtIntFine", "2");
    set("txtNumCopie", "0");
    // A valid interval with zero copies is refused as well, this time with an information box.
    m_screen.cmdStampa_Click();
    EXPECT_TRUE(m_output.jobs.empty());
    ASSERT_EQ(m_dialogs.shown().size(), 2);
    EXPECT_EQ(m_dialogs.shown()[0].text,
              QStringLiteral("L'intervallo massimo per la stampa è di 100 fatture"));
    EXPECT_EQ(m_dialogs.shown()[1].icon, platform::Icon::Information);
    EXPECT_EQ(m_dialogs.shown()[1].title, QStringLiteral("Tessaro"));
}

TEST_F(StampaFattureTest, ChosenSerialsPrintInFieldOrderAndABadOneIsReportedOnce) {
    // Fields 0, 2, 3, 5 and 9 hold "4", "1x", "0", "2y" and "4". Only the two 4s print, in field
    // order and with the duplicate kept. "0" is passed over without a message, and only "1x"
    // raises the single error box.
    choose(2);
    set("TxtNumFattura(0)", "4");
    set("TxtNumFattura(2)", "1x");
    set("TxtNumFattura(3)", "0");
    set("TxtNumFattura(5)", "2y");
    set("TxtNumFattura(9)", "4");
    // With the preview box checked, every job goes to preview instead of the printer.
    m_screen.findChild<QCheckBox*>(QStringLiteral("chkAnteprima"))->setChecked(true);
    m_screen.cmdStampa_Click();
    EXPECT_EQ(printedTitles(),
              QStringList({"Stampa della fattura numero 05-00004", "Stampa della fattura numero 05-00004"}));
    for (const reports::ReportJob& job : m_output.jobs)
        EXPECT_EQ(job.destination, reports::Destination::Preview);
    // The first bad serial shows the error box; the second is only logged.
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
}

// Cancelling the progress stops the run before the next invoice.
class CancellingOutput final : public reports::Output {
public:
    // Registers itself as the output at once; the test must put &m_output back before this object
    // is destroyed.
    CancellingOutput(QWidget* screen, size_t after) : m_screen(screen), m_after(after) {
        reports::setOutput(this);
    }
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const reports::ReportJob& job) override {
        jobs.push_back(job.windowTitle);
        // jobs.size() is signed, hence the cast before comparing with the size_t count. When the
        // count is reached, the progress dialog is cancelled if it exists, as a user pressing
        // cancel would.
        if (static_cast<size_t>(jobs.size()) == m_after)
            if (auto* progress = m_screen->findChild<QProgressDialog*>(QStringLiteral("prgStampa")))
                progress->cancel();
    }
    QStringList jobs;

private:
    // Not owned; it is searched at each delivery for the progress dialog.
    QWidget* m_screen;
    size_t m_after;
    reports::FontMetricsMeasurer m_measurer;
};

TEST_F(StampaFattureTest, CancellingStopsBetweenTwoInvoices) {
    // Cancels after the second delivery, so of the interval 1 to 5 only 05-00001 and 05-00002 may
    // print.
    CancellingOutput output(&m_screen, 2);
    choose(1);
    set("txtIntInizio", "1");
    set("txtIntFine", "5");
    m_screen.cmdStampa_Click();
    // Restored before the expectations, while output is still alive.
    reports::setOutput(&m_output);
    EXPECT_EQ(output.jobs,
              QStringList({"Stampa della fattura numero 05-00001", "Stampa della fattura numero 05-00002"}));
}

TEST_F(StampaFattureTest, ASingleInvoiceAndTheChosenPanel) {
    set("txtFattura", "3");
    m_screen.cmdStampa_Click();
    EXPECT_EQ(printedTitles(), QStringList({"Stampa della fattura numero 05-00003"}));
    // Choosing mode 2 must show its panel and hide the single-invoice panel.
    choose(2);
    EXPECT_TRUE(m_screen.findChild<QWidget*>(QStringLiteral("FrameStampa(2)"))->isVisible());
    EXPECT_FALSE(m_screen.findChild<QWidget*>(QStringLiteral("FrameStampa(0)"))->isVisible());
}

// The program's own output on a machine without printers; it notes whether the progress stayed
// above every other window while the run went on.
class NoPrinterOutput final : public reports::Output {
public:
    // Wraps the program's QtOutput with a printer list that is always empty, so the run takes the
    // no-printer path.
    explicit NoPrinterOutput(QWidget* screen)
        : m_screen(screen), m_qt(nullptr, reports::DocumentPrinter([] { return QList<QPrinterInfo>(); })) {
        reports::setOutput(this);
    }
    const reports::TextMeasurer& measurer() const override { return m_qt.measurer(); }
    // Clears progressOnTop if prgStampa exists without the stay-on-top flag, then hands the job
    // on. When the dialog is absent, the flag is left as it was.
    void deliver(const reports::ReportJob& job) override {
        if (auto* progress = m_screen->findChild<QProgressDialog*>(QStringLiteral("prgStampa")))
            progressOnTop &= progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        m_qt.deliver(job);
    }
    // Batch begin and end are forwarded so the wrapped output sees the whole run as one batch.
    void beginBatch(const QString& title) override { m_qt.beginBatch(title); }
    void endBatch() override { m_qt.endBatch(); }
    // Starts true; one delivery with the progress not on top is enough to make it false.
    bool progressOnTop = true;

private:
    QWidget* m_screen;
    reports::QtOutput m_qt;
};

// The pages of a PDF as pdftotext reads them, one text per page.
QStringList pdfPages(const QString& path) {
    QProcess pdftotext;
    // "-" sends the text to standard output, and -layout keeps words in their printed positions.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds.
    pdftotext.waitForFinished(30000);
    // pdftotext ends each page with a form feed, so splitting leaves an empty piece after the last
    // page; that piece is removed below. If nothing is read, the single empty piece is removed too
    // and the list is empty.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Without a printer a run is one PDF holding every invoice and every copy in order, named once at
// the end; when the program folder cannot take it, it goes to the user's documents.
TEST_F(StampaFattureTest, WithoutAPrinterTheWholeRunIsOnePdfSaidOnce) {
    NoPrinterOutput output(&m_screen);
    const qlonglong customer = addCustomer(QStringLiteral("Mobilificio Bianchi"));
    // Five more invoices for a second customer make the interval 1 to 10 contiguous.
    for (int serial = 6; serial <= 10; ++serial)
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-%1").arg(serial, 5, 10, QLatin1Char('0')),
                    customer, {{"Tavoli", 2, 150, 20}});
    choose(1);
    set("txtIntInizio", "1");
    set("txtIntFine", "10");
    set("txtNumCopie", "2");
    m_screen.cmdStampa_Click();
    // The PDF is expected in the stampe folder under the test folder.
    const QStringList files = QDir(m_folder.file("stampe")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // When the variable is set, the PDF is also copied there so it can be looked at; the test does
    // not depend on it.
    const QString samples = qEnvironmentVariable("TESSARO_REPORT_SAMPLES");
    if (!samples.isEmpty()) QFile::copy(m_folder.file("stampe/" + files[0]), samples + "/stampa-fatture.pdf");
    const QStringList pages = pdfPages(m_folder.file("stampe/" + files[0]));
    // Ten invoices times two copies gives twenty pages.
    ASSERT_EQ(pages.size(), 20);
    for (int i = 0; i < 20; ++i) {
        // Page i holds invoice i/2+1, and next is the following invoice, wrapping after 10. For
        // example, i=18 gives 05-00010 and next (10%10)+1=1, so the last invoice's pages must not
        // hold 05-00001.
        const QString number = QStringLiteral("05-%1").arg(i / 2 + 1, 5, 10, QLatin1Char('0'));
        const QString next = QStringLiteral("05-%1").arg((i / 2 + 1) % 10 + 1, 5, 10, QLatin1Char('0'));
        EXPECT_TRUE(pages[i].contains(number)) << i;
        EXPECT_FALSE(pages[i].contains(next)) << i;
    }
    // One message for the whole run, naming the file with native separators and the count of
    // twenty prints.
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(
        m_dialogs.last().text.contains(QDir::toNativeSeparators(m_folder.file("stampe/" + files[0]))));
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("le 20 stampe richieste")));
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("cartella \"stampe\" del programma")));
    EXPECT_TRUE(output.progressOnTop);

    // "stampe" taken by a file: the program folder cannot hold the prints.
    QDir(m_folder.file("stampe")).removeRecursively();
    QFile blocker(m_folder.file("stampe"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray home = qgetenv("HOME");
    // HOME points into the test folder so that the documents folder is created there; it is put
    // back right after the click.
    qputenv("HOME", m_folder.file("casa").toUtf8());
    choose(0);
    set("txtFattura", "5");
    m_screen.cmdStampa_Click();
    qputenv("HOME", home);
    const QString documents = m_folder.file("casa/Documents/Tessaro");
    const QStringList kept = QDir(documents).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // value(0) yields an empty string if pdftotext read nothing, which fails the check instead of
    // crashing.
    EXPECT_TRUE(pdfPages(documents + "/" + kept[0]).value(0).contains("05-00005"));
    // The second message names the user's documents folder instead of the program's.
    ASSERT_EQ(m_dialogs.shown().size(), 2);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("\"Tessaro\" dei documenti dell'utente")));
    reports::setOutput(&m_output);
}

}  // namespace
