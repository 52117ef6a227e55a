/*
 * Installs the built program once, through cmake --install into a temporary DESTDIR with prefix
 * /usr, and runs the installed executable as a separate process with a throwaway home folder. Each
 * test gets its own home under a fresh temporary directory while sharing the installed tree. The
 * file list of that tree is compared before and after a run to show the program writes nothing
 * there. The tests cover the installed layout, where archive, settings and prints land for an
 * installed and for a portable copy, the archive option, and command-line answers that need no
 * display.
 */
#include "data/database.h"
#include "install/installpaths.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Exit code -1 marks a run that timed out or did not end normally, so it never matches an expected
// code.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts a program offscreen with `home` as the user's home folder, the desktop's own folders
// left to their defaults below it.
Outcome start(const QString& program, const QStringList& arguments, const QString& home,
              const QStringList& extraEnvironment = {}) {
    // The XDG variables are removed so the program falls back to their defaults under HOME, such
    // as .local/share, which the tests then find inside the temporary home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), home);
    // offscreen lets a GUI start without a display; extraEnvironment pairs are inserted afterwards
    // and so can replace it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each pair is split at its first '=' only, so a value may itself contain '='; a pair without
    // '=' sets the name to an empty value.
    for (const QString& pair : extraEnvironment)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome run;
    // After sixty seconds the process is killed and waited for, so no child outlives the test, and
    // the outcome keeps exitCode -1 with "timed out" as its error.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    // A crash gives -1 rather than whatever exitCode() would report.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Every file below a folder, as paths relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    // Hidden files count too, and sorting makes two snapshots comparable with ==.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Copies every file below from into the same relative place under to; a failed folder or copy does
// not stop the rest, it only turns the result false. QFile::copy does not overwrite an existing
// target.
bool copyTree(const QString& from, const QString& to) {
    bool ok = QDir().mkpath(to);
    for (const QString& relative : filesBelow(from)) {
        const QString target = QDir(to).filePath(relative);
        ok = QDir().mkpath(QFileInfo(target).path()) && ok;
        ok = QFile::copy(QDir(from).filePath(relative), target) && ok;
    }
    return ok;
}

// One installation into a temporary root (DESTDIR), shared by the tests.
class Install : public testing::Test {
protected:
    // Runs once for the whole suite. DESTDIR puts the /usr prefix below the temporary root, so
    // nothing is installed into the system itself. The root lives on the heap until
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        s_root = new QTemporaryDir;
        QProcess cmake;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), s_root->path());
        cmake.setProcessEnvironment(environment);
        cmake.start(QStringLiteral(TESSARO_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(TESSARO_BUILD_DIR),
                     QStringLiteral("--prefix"), QStringLiteral("/usr")});
        // Success needs a finish within sixty seconds, a normal exit and code 0; on failure the
        // output cmake printed is kept for the failure message.
        s_installed = cmake.waitForFinished(60000) && cmake.exitStatus() == QProcess::NormalExit &&
                      cmake.exitCode() == 0;
        if (!s_installed) s_installLog = QString::fromLocal8Bit(cmake.readAll());
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }
    // Each test fails at once, showing the install log, if the shared installation did not
    // succeed.
    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    // Callers pass paths relative to /usr inside the installed tree.
    static QString installed(const QString& relative) {
        return s_root->filePath(QStringLiteral("usr/") + relative);
    }
    static QString program() { return installed(QStringLiteral("bin/tessaro")); }

    // A fresh temporary folder per test. The home inside it is not created here, so each test
    // makes it, and m_dataFolder is where the program is expected to keep its files by default.
    QTemporaryDir m_temp;
    QString m_home = m_temp.filePath(QStringLiteral("home"));
    QString m_dataFolder = m_home + QStringLiteral("/.local/share/Tessaro");

    static inline QTemporaryDir* s_root = nullptr;
    static inline bool s_installed = false;
    static inline QString s_installLog;
};

// Every file the installation must lay down, relative to /usr; the program must also be
// executable.
TEST_F(Install, LaysOutProgramResourcesAndDesktopFiles) {
    for (const char* file :
         {"bin/tessaro", "share/tessaro/fattura.rpt", "share/tessaro/tessaro.ini", "share/tessaro/guida.pdf",
          "share/tessaro/splash.bmp", "share/tessaro/tspix/img_Borders.bmp",
          "share/tessaro/xsd/FatturaPA_v1.2.2.xsd", "share/applications/it.tessaro.Tessaro.desktop",
          "share/metainfo/it.tessaro.Tessaro.metainfo.xml", "share/icons/hicolor/scalable/apps/tessaro.svg",
          "share/icons/hicolor/48x48/apps/tessaro.png", "share/icons/hicolor/256x256/apps/tessaro.png",
          "share/doc/tessaro/copyright", "share/doc/tessaro/changelog.gz", "share/man/man1/tessaro.1.gz"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo(installed(QLatin1String(file))).isFile());
    }
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
}

// The installed program writes nothing beside itself: archive, settings and prints go to the
// user's data folder, made on the first start; templates are read from share/tessaro.
TEST_F(Install, InstalledProgramKeepsItsDataInTheUsersFolder) {
    ASSERT_TRUE(QDir().mkpath(m_home));
    // Snapshot of the installed tree, compared at the end to show the runs wrote nothing into it.
    const QStringList before = filesBelow(s_root->path());

    // The first start makes the data folder with its archive and settings, and prints the
    // archive's path on standard output.
    Outcome run = start(program(), {QStringLiteral("--prova-avvio")}, m_home);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString archive = m_dataFolder + QStringLiteral("/fatturazione.mdb");
    EXPECT_TRUE(run.out.contains(QStringLiteral("Archivio: ") + archive)) << run.out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_TRUE(QFileInfo::exists(m_dataFolder + QStringLiteral("/tessaro.ini")));

    // An invoice with one line, then the installed program prints it.
    {
        // Rows go in through the archive's own database layer: a customer, one invoice line using
        // the lowest VAT code, and invoice 05-00012 for that customer with the same 100 taxable
        // and 122 total.
        const std::unique_ptr<data::Database> db = data::openMain(archive);
        db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, [anag_Località], anag_Fornitore) "
                           "values ('Ferramenta Rossi', 'Milano', 0)"));
        const QVariant customer = db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
        const QVariant vat = db->scalar(QStringLiteral("select min(IVA_Codice) from IVA"));
        db->execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                   "[df_Quantità], df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                                   "values ('05-00012', 'Filato di lana', 2, 50, 100, ?, 122)"),
                    {vat});
        db->execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, "
                                   "fat_Imponibile, fat_Totale) values ('05-00012', ?, ?, 100, 122)"),
                    {QDate(2005, 6, 14), customer});
        // The archive is closed before the program is started again on the same file.
        db->close();
    }
    // Printing invoice 05-00012 must write exactly one PDF into the data folder's stampe
    // subfolder.
    run = start(program(), {QStringLiteral("--prova-stampa"), QStringLiteral("05-00012")}, m_home);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList prints =
        QDir(m_dataFolder + QStringLiteral("/stampe")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(prints.size(), 1);
    QFile pdf(m_dataFolder + QStringLiteral("/stampe/") + prints.front());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // The invoice's template came from share/tessaro: its line is on the page.
    QProcess text;
    // pdftotext must be on the PATH; "-" sends the page text to standard output, where the invoice
    // line's description is sought.
    text.start(QStringLiteral("pdftotext"), {pdf.fileName(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Filato di lana"));

    EXPECT_EQ(filesBelow(s_root->path()), before);
}

// "--archivio" opens another archive; the data folder then holds no archive of its own.
TEST_F(Install, ArchiveOptionOpensAnotherFile) {
    ASSERT_TRUE(QDir().mkpath(m_home));
    // The other archive does not exist beforehand, and the program creates it at the given path.
    const QString other = m_temp.filePath(QStringLiteral("altro.mdb"));
    const Outcome run =
        start(program(), {QStringLiteral("--archivio"), other, QStringLiteral("--prova-avvio")}, m_home);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder + QStringLiteral("/fatturazione.mdb")));
}

// A program folder that holds tessaro.ini and can be written is a portable copy: everything stays
// beside the executable and nothing is made in the user's home.
TEST_F(Install, PortableCopyKeepsEverythingBesideItself) {
    ASSERT_TRUE(QDir().mkpath(m_home));
    const QString folder = m_temp.filePath(QStringLiteral("portatile"));
    // The portable folder gets the installed share/tessaro contents, tessaro.ini among them, with
    // the executable copied beside them.
    ASSERT_TRUE(copyTree(installed(QStringLiteral("share/tessaro")), folder));
    ASSERT_TRUE(QFile::copy(program(), folder + QStringLiteral("/tessaro")));

    const Outcome run = start(folder + QStringLiteral("/tessaro"), {QStringLiteral("--prova-avvio")}, m_home);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/fatturazione.mdb")));
    // The home folder exists but stays empty, and the default data folder is never made.
    EXPECT_EQ(filesBelow(m_home), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder));
}

// The command line answers without a display and without touching any archive.
TEST_F(Install, CommandLineAnswers) {
    // Each case gives the arguments, the expected exit code, and text that standard output and
    // standard error must contain; bad usage exits with 2.
    const struct {
        QStringList arguments;
        int exitCode;
        QString inOut;
        QString inErr;
    } cases[] = {
        {{"--version"}, 0, QStringLiteral("Tessaro " TESSARO_VERSION_TEXT), {}},
        {{"-v"}, 0, QStringLiteral("Tessaro " TESSARO_VERSION_TEXT), {}},
        {{"--help"}, 0, QStringLiteral("Uso: tessaro [opzioni]"), {}},
        {{"-h"}, 0, QStringLiteral("--archivio FILE"), {}},
        {{"--sconosciuta"}, 2, {}, QStringLiteral("opzione sconosciuta \"--sconosciuta\"")},
        {{"-x"}, 2, {}, QStringLiteral("opzione sconosciuta \"-x\"")},
        {{"--archivio"}, 2, {}, QStringLiteral("manca il valore dell'opzione")},
        {{"fattura.mdb"}, 2, {}, QStringLiteral("argomento inatteso")},
    };
    ASSERT_TRUE(QDir().mkpath(m_home));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // No display at all: these must not need one.
        const Outcome run = start(program(), c.arguments, m_home, {QStringLiteral("QT_QPA_PLATFORM=none")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // An empty text is contained in any output.
        EXPECT_TRUE(run.out.contains(c.inOut)) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.inErr)) << run.err.toStdString();
    }
    // No case made the data folder.
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder));
}

}  // namespace
