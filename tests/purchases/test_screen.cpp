// The register's screen: a folder imported, browsed, searched, a document marked paid and deleted
// after the question, its lines read from the file kept.
#include "data/database.h"
#include "einvoice/schemavalidator.h"
#include "platform/appstate.h"
#include "purchases/frmfatturericevute.h"
#include "purchases/purchasebookrun.h"
#include "purchases/purchaseregister.h"
#include "recordingoutput.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "ui/screens.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Every test gets a database opened from a copied program folder, three sample invoices in its
// "ricevute" subfolder, and an MDI area in which the screens registry opens frmFattureRicevute by
// name.
class ReceivedScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_TRUE(folder.copyResource(QStringLiteral("xsd")));
        EXPECT_TRUE(folder.copyResource(QStringLiteral("tspix")));
        EXPECT_TRUE(folder.copyResource(QStringLiteral("fatturaricevuta.rpt")));
        // The global database path is set before the database opens and before any screen opens,
        // so the screen reaches this same copy.
        platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
        db = data::openMain(platform::appState().PathDatabase);
        QDir().mkpath(folder.file(QStringLiteral("ricevute")));
        for (const char* name :
             {"IT01234567890_FPR01.xml", "IT01234567890_FPR02.xml", "IT09876543210_FPA03.xml"})
            QFile::copy(QDir(QStringLiteral(TESSARO_PURCHASE_FILES)).filePath(QString::fromLatin1(name)),
                        folder.file(QStringLiteral("ricevute/") + QString::fromLatin1(name)));
        // The factory is registered under the name that the test later passes to screens.open.
        screens.registerScreen(QStringLiteral("frmFattureRicevute"),
                               [] { return new purchases::frmFattureRicevute; });
        area.resize(1000, 760);
        area.show();
    }
    // Sub-windows are closed here, while the database, the dialogs and the output they use are
    // still alive.
    void TearDown() override { area.closeAllSubWindows(); }
    // Looks up the label by object name in the open screen. screen must already be set by the
    // test.
    QString label(const char* name) const {
        return screen->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QTableWidget* grid(const char* name) const {
        return screen->findChild<QTableWidget*>(QString::fromLatin1(name));
    }

    testing_support::ProgramFolderFixture folder;
    testing_support::FixedClock clock;
    testing_support::ScriptedDialogs dialogs;
    reports_test::RecordingOutput output;
    std::unique_ptr<data::Database> db;
    // Declared before screens, because screens is built with its address and members are built in
    // declaration order.
    QMdiArea area;
    ui::Screens screens{&area};
    // Set by the test from screens.open.
    purchases::frmFattureRicevute* screen = nullptr;
};

}  // namespace

TEST_F(ReceivedScreenTest, AFolderIsImportedBrowsedPaidAndDeleted) {
    screen = qobject_cast<purchases::frmFattureRicevute*>(screens.open(QStringLiteral("frmFattureRicevute")));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(label("lblDocumento").startsWith(QStringLiteral("Nessuna fattura ricevuta")));
    // With no documents, Print must produce neither a job nor a dialog.
    screen->runAction(skin::RecordScreen::Print);  // nothing to print yet
    EXPECT_TRUE(output.jobs.empty());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Passing the folder imports every file in it.
    const purchases::ImportReport report = screen->importPaths({folder.file(QStringLiteral("ricevute"))});
    EXPECT_EQ(report.documents, 3);
    // The second file repeats the first one's document, which is refused by name.
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Importati 3 documenti.")));
    EXPECT_TRUE(
        dialogs.last().text.contains(QStringLiteral("Non importati:\nFattura n. 123 del 18/12/2014")));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);

    // The first record is invoice 123, which has a single line.
    screen->runAction(skin::RecordScreen::First);
    EXPECT_EQ(label("lblDocumento"), QStringLiteral("Fattura (TD01) n. 123 del 18/12/2014"));
    EXPECT_EQ(label("lblImporti"), QStringLiteral("Imponibile 5,00   IVA 1,10   Totale 6,10"));
    EXPECT_EQ(grid("grdRighe")->rowCount(), 1);
    EXPECT_EQ(label("lblFirma"), QStringLiteral("IT01234567890_FPR01.xml, importato il 15/06/2005 10:30"));

    // "gamma" matches the supplier of FPA 3/15. The other filters are left empty.
    screen->applyFilter(QStringLiteral("gamma"), {}, {}, {});
    EXPECT_EQ(label("lblDocumento"), QStringLiteral("Fattura (TD01) n. FPA 3/15 del 05/03/2015"));
    QTableWidget* lines = grid("grdRighe");
    ASSERT_EQ(lines->rowCount(), 3);
    // Column 2 holds the description and column 6 the amount.
    EXPECT_EQ(lines->item(1, 2)->text(), QStringLiteral("MANUALI TECNICI"));
    EXPECT_EQ(lines->item(1, 6)->text(), QStringLiteral("31,00"));
    QTableWidget* summary = grid("grdRiepilogo");
    // There are three summary rows, at 22%, 4% and 0% with Natura N1, the same as the printed
    // invoice.
    ASSERT_EQ(summary->rowCount(), 3);
    EXPECT_EQ(summary->item(1, 0)->text(), QStringLiteral("4,00%"));
    EXPECT_EQ(summary->item(1, 2)->text(), QStringLiteral("1,24"));
    EXPECT_EQ(summary->item(2, 0)->text(), QStringLiteral("0,00% N1"));

    // "Visualizza" hands the document to the preview, under a title that can name a file.
    ASSERT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("cmdVisualizza"))->isEnabled());
    // Returns true once the document has been handed to the output.
    ASSERT_TRUE(screen->visualizza());
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].destination, reports::Destination::Preview);
    // The slashes of "FPA 3/15" and of the date are shown as dashes.
    EXPECT_EQ(output.jobs[0].windowTitle,
              QStringLiteral("Fattura n. FPA 3-15 del 05-03-2015 - GAMMA FORNITURE SPA"));
    EXPECT_EQ(output.jobs[0].document.pageCount(), 1u);
    // The toolbar's Print does the same.
    screen->runAction(skin::RecordScreen::Print);
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[1].windowTitle, output.jobs[0].windowTitle);

    const QString attachment = folder.file(QStringLiteral("dettaglio.txt"));
    // The queued file answer becomes the save path. The saved text "Dettaglio ore" is 13 bytes,
    // the size the printed invoice gives for the attachment.
    dialogs.answerFile(attachment);
    EXPECT_EQ(screen->saveAttachments(), QStringList{attachment});
    QFile saved(attachment);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("Dettaglio ore"));

    screen->markPaid(true, QDate(2015, 4, 30));
    EXPECT_TRUE(label("lblPagamento").endsWith(QStringLiteral("PAGATA il 30/04/2015")))
        << label("lblPagamento").toStdString();

    // The id is taken before deleting, because the current record changes afterwards.
    const qlonglong id = screen->currentId();
    // Answering No leaves all three documents. Yes removes the document together with its summary
    // rows.
    dialogs.answer(platform::Answer::No);
    screen->runAction(skin::RecordScreen::Delete);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from FattureRicevute")).toInt(), 3);
    dialogs.answer(platform::Answer::Yes);
    screen->runAction(skin::RecordScreen::Delete);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from FattureRicevute")).toInt(), 2);
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from FattureRicevuteRiepilogo where frr_Fattura = ?"),
                   {id})
            .toInt(),
        0);
}

// "Registro acquisti...": the period asked, the CSV written where the user chose; a period not
// understood and one without documents write nothing.
TEST_F(ReceivedScreenTest, ThePurchaseBookIsSavedAsCsv) {
    // The import goes straight to the library function, without the screen and its dialogs.
    purchases::importReceivedInvoices(
        *db, {folder.file(QStringLiteral("ricevute"))},
        einvoice::SchemaValidator(folder.file(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd"))));
    // There is no fifth quarter, so the period is refused and nothing is written.
    dialogs.answerInput(QStringLiteral("T5/2015"));
    EXPECT_TRUE(purchases::runPurchaseBook().isEmpty());
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Il periodo \"T5/2015\" non è valido")));
    // April 2015 is a valid month with no documents.
    dialogs.answerInput(QStringLiteral("04/2015"));
    EXPECT_TRUE(purchases::runPurchaseBook().isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nessuna fattura ricevuta nel periodo Aprile 2015."));

    const QString path = folder.file(QStringLiteral("registro.csv"));
    dialogs.answerInput(QStringLiteral("T1/2015"));
    dialogs.answer(platform::Answer::No);  // not on paper: the CSV file
    dialogs.answerFile(path);
    EXPECT_EQ(purchases::runPurchaseBook(), path);
    // 133,00 and 23,24 are the totals of FPA 3/15, the only document in the first quarter of 2015.
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("Imponibile 133,00, imposta 23,24.")))
        << dialogs.last().text.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' leaves the '\r' at the end of each row. Row 2 is the first document row,
    // after two heading rows.
    const QList<QByteArray> rows = file.readAll().split('\n');
    EXPECT_EQ(
        rows.value(2),
        QByteArray("05/03/2015;FPA 3/15;Fattura;GAMMA FORNITURE SPA;09876543210;22,00;;100,00;22,00\r"));
}
