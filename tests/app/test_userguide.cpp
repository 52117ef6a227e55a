/*
 * Tests app::ApriGuida and app::associatedProgram with a FakeShell that lists installed viewers
 * and records started commands, and with ScriptedDialogs that records every message shown. The
 * guide opens only when guide.pdf exists and a viewer is installed; when either is missing, or the
 * viewer cannot start, the fixed kMessage is the only thing shown. associatedProgram answers with
 * a fixed text for each failure, or with the viewer's path. A last test extracts the built guide's
 * text and checks it for ligatures and for the topics it must cover.
 */
#include "app/userguide.h"
#include "support/fakeshell.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// The exact text expected, including its \r\n line break.
const QString kMessage = QStringLiteral(
    "Per visualizzare la guida è necessario Adobe Reader, che può essere scaricato gratuitamente dal sito "
    "https://get.adobe.com/it/reader/.\r\nSe il Reader è già installato occorre cambiare il percorso dalla "
    "schermata impostazioni, oppure visualizzare la guida direttamente dalla cartella del programma.");

class UserGuideTest : public testing::Test {
protected:
    // A bare PDF header line; these tests only need the file to exist.
    void writeGuide() {
        QFile f(m_folder.file(QStringLiteral("guida.pdf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    void expectOnlyTheMessage() {
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, kMessage);
        EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Tessaro"));
        EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Information);
        // Either nothing was started, or a start was attempted with canStart false and failed.
        EXPECT_TRUE(m_shell.started.isEmpty() || !m_shell.canStart);
    }

    testing_support::ProgramFolderFixture m_folder;
    testing_support::ScriptedDialogs m_dialogs;
    testing_support::FakeShell m_shell;
};

TEST_F(UserGuideTest, OpensTheGuideInTheViewerAsAnArgument) {
    writeGuide();
    // The shell maps a viewer name to its path.
    m_shell.installed.insert(QStringLiteral("okular"), QStringLiteral("/usr/bin/okular"));
    app::ApriGuida();
    // The command started is the viewer's path, a space, then the guide's full path.
    EXPECT_EQ(m_shell.started,
              QStringList{QStringLiteral("/usr/bin/okular ") + m_folder.file(QStringLiteral("guida.pdf"))});
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(UserGuideTest, WithoutTheGuideOnlyTheMessage) {
    m_shell.installed.insert(QStringLiteral("evince"), QStringLiteral("/usr/bin/evince"));
    app::ApriGuida();
    expectOnlyTheMessage();
}

TEST_F(UserGuideTest, WithoutAViewerOnlyTheMessage) {
    writeGuide();
    app::ApriGuida();
    expectOnlyTheMessage();
}

TEST_F(UserGuideTest, ViewerThatDoesNotStartGivesTheMessage) {
    writeGuide();
    m_shell.installed.insert(QStringLiteral("evince"), QStringLiteral("/usr/bin/evince"));
    m_shell.canStart = false;
    app::ApriGuida();
    expectOnlyTheMessage();
}

TEST_F(UserGuideTest, AssociatedProgramAnswers) {
    writeGuide();
    // A folder named like a PDF gives the "Formato errato" answer below.
    QDir(m_folder.path()).mkdir(QStringLiteral("cartella.pdf"));
    // The failures, in order: a missing folder, a missing file, a folder in place of the file, and
    // no viewer installed; once a viewer is installed its path is the answer.
    EXPECT_EQ(app::associatedProgram(m_folder.file(QStringLiteral("nessuna/guida.pdf"))),
              QStringLiteral("Percorso non trovato"));
    EXPECT_EQ(app::associatedProgram(m_folder.file(QStringLiteral("altra.pdf"))),
              QStringLiteral("File non trovato"));
    EXPECT_EQ(app::associatedProgram(m_folder.file(QStringLiteral("cartella.pdf"))),
              QStringLiteral("Formato errato"));
    EXPECT_EQ(app::associatedProgram(m_folder.file(QStringLiteral("guida.pdf"))),
              QStringLiteral("Nessuna associazione"));
    m_shell.installed.insert(QStringLiteral("zathura"), QStringLiteral("/usr/bin/zathura"));
    EXPECT_EQ(app::associatedProgram(m_folder.file(QStringLiteral("guida.pdf"))),
              QStringLiteral("/usr/bin/zathura"));
}

// The guide the build writes reads back as plain letters (no "fi" ligature hides the word "file")
// and documents what a user needs to find on their own.
TEST(UserGuideText, PlainLettersAndTheTopicsAUserLooksFor) {
    testing_support::ProgramFolderFixture folder;
    ASSERT_TRUE(folder.copyResource(QStringLiteral("guida.pdf")));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {folder.file(QStringLiteral("guida.pdf")), QStringLiteral("-")});
    // The extraction gets up to 30 s.
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // simplified collapses line breaks and runs of spaces, so a topic split across lines in the
    // PDF still matches.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    // U+FB00 to U+FB04 are the Unicode ligatures ff, fi, fl, ffi and ffl.
    for (const QChar ligature : QStringLiteral("\uFB00\uFB01\uFB02\uFB03\uFB04"))
        EXPECT_FALSE(text.contains(ligature)) << int(ligature.unicode());
    for (const char* topic : {"Registro errori", "log/deb.mdb", "L'anteprima", "Salva PDF...",
                              "IVA predefinita", "fatturazione-danneggiato-", "Ctrl+A seleziona tutto",
                              "Quali tasti funzionano dove", "un solo file PDF"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
}

}  // namespace
