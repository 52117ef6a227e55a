/*
 * Tests the Qt delivery of report jobs. `twoPageJob` builds a two-page job, and
 * `QtOutput::deliver` either writes PDFs (when the printer lookup returns no printers) or opens a
 * `PreviewWindow`. The delivered files and windows are not returned, so the tests find them on
 * disk or among the top-level widgets. The preview's toolbar actions are driven by their object
 * names. `ScriptedDialogs` records every message and answers file and printer questions, so
 * messages, suggested paths and proposals can be checked without a user.
 */
#include "platform/appstate.h"
#include "reports/previewwindow.h"
#include "reports/qtoutput.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <memory>

using namespace reports;

namespace {

// Builds a job of two pages, each with a box, a horizontal rule and one text line, so the PDF text
// and the preview's page label have two distinct pages to find. The window title also becomes the
// PDF file name and the preview title. Copies is 2, so the printer fallback has to say that one
// file covers both copies.
ReportJob twoPageJob(Destination destination) {
    ReportJob job;
    job.document.title = QStringLiteral("Fattura");
    for (const char* text : {"Prima pagina", "Seconda pagina"}) {
        ReportPage page;
        page.items.push_back(BoxItem{QRectF(10, 10, 190, 20), 0xE9EEF4, 0.3, 0x1F3A5F});
        page.items.push_back(LineItem{QPointF(10, 40), QPointF(200, 40), 0.3, 0x000000});
        page.items.push_back(
            TextItem{QRectF(12, 15, 150, 5), QLatin1String(text), FontStyle{}, HAlign::Left, 0, 0});
        job.document.pages.push_back(page);
    }
    job.windowTitle = QStringLiteral("Stampa della fattura numero 05-00012");
    job.destination = destination;
    job.copies = 2;
    return job;
}

// With no printer installed, printing leaves a PDF in "stampe" and says where it is.
TEST(QtOutput, WithoutPrintersPrintingWritesAPdfAndSaysWhere) {
    testing_support::ProgramFolderFixture folder;
    testing_support::ScriptedDialogs dialogs;
    testing_support::FixedClock clock;
    // The printer lookup returns an empty list, which is what sends Printer jobs to a PDF in
    // "stampe" instead of a print.
    QtOutput output(nullptr, DocumentPrinter([] { return QList<QPrinterInfo>(); }));
    output.deliver(twoPageJob(Destination::Printer));
    // The second delivery of the same job at the same timestamp gets a " (2)" suffix instead of
    // overwriting the first file.
    output.deliver(twoPageJob(Destination::Printer));

    // Sorted by name, the " (2)" file comes first because a space sorts before a dot, so files[1]
    // is the file written by the first delivery.
    const QStringList files =
        QDir(folder.file(QStringLiteral("stampe"))).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files, QStringList({"Stampa della fattura numero 05-00012 20050615-103000 (2).pdf",
                                  "Stampa della fattura numero 05-00012 20050615-103000.pdf"}));
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
    EXPECT_EQ(dialogs.last().title, platform::appState().TitoloApplicazione);
    // The first message names the first file by its native path, so the user sees the separators
    // of their platform.
    EXPECT_TRUE(
        dialogs.shown().first().text.contains(QDir::toNativeSeparators(folder.file("stampe/" + files[1]))));
    // Two copies were asked for: the user learns that there is one file, not two prints.
    EXPECT_TRUE(dialogs.last().text.endsWith(
        QStringLiteral("\nÈ stato scritto un solo file PDF per le 2 copie richieste.")));

    // If pdftotext cannot start, waitForFinished gives up after at most 30 seconds and the output
    // is empty, so both text checks fail instead of the test hanging.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {folder.file("stampe/" + files[1]), QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Prima pagina")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seconda pagina")));
}

TEST(QtOutput, PreviewOpensAWindowWithTheRequestTitleAndItsPages) {
    testing_support::ScriptedDialogs dialogs;
    QtOutput output(nullptr, DocumentPrinter([] { return QList<QPrinterInfo>(); }));
    output.deliver(twoPageJob(Destination::Preview));

    PreviewWindow* window = nullptr;
    // deliver returns nothing, so the preview is found by type among the top-level widgets; if
    // several match, the last one is kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PreviewWindow*>(w)) window = p;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stampa della fattura numero 05-00012"));
    EXPECT_TRUE(window->isVisible());
    auto* label = window->findChild<QLabel*>(QStringLiteral("pageLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 di 2"));
    window->findChild<QAction*>(QStringLiteral("nextPage"))->trigger();
    EXPECT_EQ(window->currentPage(), 1u);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 2 di 2"));
    // On the last page, nextPage leaves the zero-based index at 1 instead of wrapping or running
    // past the end.
    window->findChild<QAction*>(QStringLiteral("nextPage"))->trigger();
    EXPECT_EQ(window->currentPage(), 1u);
    // A non-null pixmap in pageView shows that the current page was actually rendered, not only
    // counted.
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("pageView"))->pixmap().isNull());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The window is deleted here so that later searches of the top-level widgets cannot pick it
    // up.
    delete window;
}

// Delivers a preview job at position (300, 200) with the given window state and returns the first
// visible PreviewWindow, or nullptr. The caller owns the window and must delete it.
PreviewWindow* openPreview(QtOutput& output, int windowState) {
    ReportJob job = twoPageJob(Destination::Preview);
    job.windowState = windowState;
    job.windowLeft = 300;
    job.windowTop = 200;
    output.deliver(job);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PreviewWindow*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// A preview larger than the screen would hide its toolbar and "Chiudi" below the screen's edge.
TEST(QtOutput, ThePreviewFitsTheAvailableScreen) {
    testing_support::ScriptedDialogs dialogs;
    QtOutput output(nullptr, DocumentPrinter([] { return QList<QPrinterInfo>(); }));
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    for (int state : {0, 2}) {
        // The unique_ptr deletes each window before the next state is tried, so openPreview finds
        // only the new, visible one.
        std::unique_ptr<PreviewWindow> window(openPreview(output, state));
        ASSERT_TRUE(window);
        EXPECT_TRUE(available.contains(window->frameGeometry())) << state;
        const QToolBar* toolbar = window->findChild<QToolBar*>();
        ASSERT_TRUE(toolbar);
        // The toolbar's rectangle is mapped to global coordinates so it can be tested against the
        // screen's available area like the frame.
        EXPECT_TRUE(available.contains(QRect(toolbar->mapToGlobal(QPoint()), toolbar->size()))) << state;
    }
}

// Saving and choosing a printer are asked through the dialogs service, so a cancel writes nothing.
TEST(QtOutput, ThePreviewAsksForTheFileAndThePrinterThroughTheDialogs) {
    testing_support::ProgramFolderFixture folder;
    testing_support::ScriptedDialogs dialogs;
    // One default QPrinterInfo is offered, so printing from the preview goes through the printer
    // choice; its name is empty, as printersOffered shows.
    QtOutput output(nullptr, DocumentPrinter([] { return QList<QPrinterInfo>{QPrinterInfo()}; }));
    std::unique_ptr<PreviewWindow> window(openPreview(output, 0));
    ASSERT_TRUE(window);

    // No file answer is scripted yet, so this save is cancelled; the entry check below finds only
    // the later copia.pdf.
    window->findChild<QAction*>(QStringLiteral("savePdf"))->trigger();
    EXPECT_EQ(dialogs.lastFilter(), QStringLiteral("Documenti PDF (*.pdf)"));
    EXPECT_EQ(dialogs.lastSuggestedPath(),
              folder.file(QStringLiteral("Stampa della fattura numero 05-00012.pdf")));
    // The scripted answer has no extension; the save adds ".pdf", as the exists check shows.
    dialogs.answerFile(folder.file(QStringLiteral("copia")));
    window->findChild<QAction*>(QStringLiteral("savePdf"))->trigger();
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("copia.pdf"))));
    EXPECT_EQ(QDir(folder.path()).entryList({"*.pdf"}, QDir::Files), QStringList{"copia.pdf"});

    window->findChild<QAction*>(QStringLiteral("print"))->trigger();
    EXPECT_EQ(dialogs.printersOffered(), QStringList{QString()});
    // The print proposal offers one copy, although the job asked for two.
    EXPECT_EQ(dialogs.lastProposal().copies, 1);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

}  // namespace
