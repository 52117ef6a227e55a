/*
 * Starts the program. parseCommandLine turns the arguments into a CommandLine, and Main installs
 * Italian texts, prepares the program folder and initialises the state from the archive, reporting
 * any problems through dialogs held only for that phase. Main then shows the splash, builds the
 * main window with the pick list, and registers every screen factory and menu handler on it. After
 * that it either runs the event loop or, for a check start, reports to the standard streams
 * without any dialog, optionally printing one invoice into a PDF through PdfFolderOutput.
 */
#include "app/application.h"

#include "app/frmabout.h"
#include "app/frmsplash.h"
#include "app/mdifatturazione.h"
#include "app/picklistdialog.h"
#include "app/startup.h"
#include "app/userguide.h"
#include "app/version.h"
#include "data/dberror.h"
#include "diagnostics/deb.h"
#include "diagnostics/frmdeb.h"
#include "documents/conversionui.h"
#include "documents/documenteditor.h"
#include "documents/documentprinting.h"
#include "einvoice/exportrun.h"
#include "einvoice/frmfatturaelettronica.h"
#include "journal/frmprimanota.h"
#include "lists/frmreportcliente.h"
#include "lists/frmstampafatture.h"
#include "lists/listreports.h"
#include "maintenance/databaseactions.h"
#include "maintenance/frmbackup.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "purchases/frmfatturericevute.h"
#include "purchases/purchasebookrun.h"
#include "receivables/frmscadenzario.h"
#include "receivables/vatregisterui.h"
#include "registry/frmanagrafica.h"
#include "registry/frmcercaanagrafica.h"
#include "reports/documentprinter.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"
#include "search/documentsearch.h"
#include "tables/codetableeditor.h"
#include "tables/codetablekind.h"
#include "tables/frmarticoli.h"
#include "tables/frmimpostazione.h"
#include "ui/picklist.h"
#include "ui/qtdialogs.h"
#include "ui/screens.h"
#include "ui/shortcutpriority.h"
#include "ui/waitcursor.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdio>

namespace app {

namespace {

// Qt's own Italian texts for its standard buttons and dialogs ("Sì", "No", "Annulla").
void installItalian(QApplication& application) {
    // The default locale becomes Italian either way. The translator is owned by the application
    // and installed only if the qtbase catalogue loads; otherwise Qt keeps its built-in texts.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// The check start's printer: every report becomes a PDF in the prints folder, named after its title.
class PdfFolderOutput final : public reports::Output {
public:
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    // Creates the stampe folder if it is missing and names the file after the job's window title.
    // A second job with the same title overwrites the first, and written keeps the last path.
    void deliver(const reports::ReportJob& job) override {
        const QString folder = platform::programPath(QStringLiteral("stampe"));
        QDir().mkpath(folder);
        written = QDir(folder).filePath(job.windowTitle + QStringLiteral(".pdf"));
        reports::DocumentPrinter::writePdf(job.document, written);
    }

    // Stays empty until a job is delivered. printCheckInvoice reads it to tell whether anything
    // was printed.
    QString written;

private:
    reports::FontMetricsMeasurer m_measurer;
};

// Adds the newline and writes the text in the local 8-bit encoding.
void writeLine(std::FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
}

// The check start prints the invoice it was given and answers whether it could.
int printCheckInvoice(const QString& number) {
    // The PDF output replaces the usual one for this single call and is cleared before the outcome
    // is checked.
    PdfFolderOutput pdf;
    reports::setOutput(&pdf);
    int copies = 1;
    try {
        documents::StampaFattura(number, 0, copies, 0);
    } catch (const platform::Error& error) {
        writeLine(stderr, QStringLiteral("Stampa non riuscita: %1").arg(QString::fromUtf8(error.what())));
    }
    reports::setOutput(nullptr);
    // Fails when no job reached the output or the file has size 0. An unknown number that prints
    // nothing exits with 1.
    if (pdf.written.isEmpty() || !QFileInfo(pdf.written).size()) {
        writeLine(stderr, QStringLiteral("Nessuna stampa della fattura %1.").arg(number));
        return 1;
    }
    writeLine(stdout, QStringLiteral("Stampa: %1").arg(pdf.written));
    return 0;
}

// Lists only the public options. --prova-avvio and --prova-stampa are hidden from help and left
// out here too.
const QString kHelp = QStringLiteral(
    "Uso: tessaro [opzioni]\n"
    "\n"
    "Tessaro: fatturazione per la piccola impresa.\n"
    "\n"
    "Opzioni:\n"
    "  --archivio FILE   apre l'archivio FILE invece di quello della cartella dei dati\n"
    "  -h, --help        mostra questo aiuto ed esce\n"
    "  -v, --version     mostra la versione del programma ed esce\n");

}  // namespace

QString programVersion() {
    return QStringLiteral(TESSARO_VERSION_TEXT);
}

// Checks run in this order: parse errors, stray arguments, help, version, then the archive. Every
// refusal gives exit code 2 with a message; help and version give 0 with their text. When both -h
// and -v are given, help wins.
CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-archivio" is read like "--archivio", and a single-dash word is not split into letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption archive(QStringLiteral("archivio"), QString(), QStringLiteral("FILE"));
    // A check start, hidden from help, is requested with --prova-avvio.
    QCommandLineOption check(QStringLiteral("prova-avvio"));
    check.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption checkInvoice(QStringLiteral("prova-stampa"), QString(), QStringLiteral("NUMERO"));
    checkInvoice.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, version, archive, check, checkInvoice});

    CommandLine result;
    // Captures result by reference, fills in code 2 and the message, and returns a copy for the
    // caller to return.
    const auto refuse = [&](const QString& why) {
        result.exitCode = 2;
        result.output = QStringLiteral("tessaro: %1\nPer l'elenco delle opzioni: tessaro --help\n").arg(why);
        return result;
    };
    if (!parser.parse(arguments)) {
        // Only the first unknown option is named. A one-letter name gets "-" and any other gets
        // "--", so "-x" prints as "-x" and "-foo" as "--foo".
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.front();
            return refuse(QStringLiteral("opzione sconosciuta \"%1%2\"")
                              .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // The only other failure is an option left without its value.
        return refuse(QStringLiteral("manca il valore dell'opzione (%1)")
                          .arg(arguments.contains(QStringLiteral("--prova-stampa"))
                                   ? QStringLiteral("--prova-stampa NUMERO")
                                   : QStringLiteral("--archivio FILE")));
    }
    // The program takes no positional arguments, so "tessaro file.mdb" is refused.
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("argomento inatteso \"%1\"").arg(parser.positionalArguments().front()));
    if (parser.isSet(help)) {
        result.exitCode = 0;
        result.output = kHelp;
        return result;
    }
    if (parser.isSet(version)) {
        result.exitCode = 0;
        result.output = QStringLiteral("Tessaro %1\n").arg(programVersion());
        return result;
    }
    if (parser.isSet(archive)) {
        const QString path = parser.value(archive);
        // A blank or whitespace-only path is refused, and so is a folder. A file that does not
        // exist passes and is made absolute against the current directory.
        if (path.trimmed().isEmpty()) return refuse(QStringLiteral("manca il percorso dell'archivio"));
        if (QFileInfo(path).isDir())
            return refuse(QStringLiteral("\"%1\" è una cartella, non un archivio").arg(path));
        result.archive = QFileInfo(path).absoluteFilePath();
    }
    // --prova-stampa implies a check start. Without it, checkInvoice stays empty.
    result.check = parser.isSet(check) || parser.isSet(checkInvoice);
    result.checkInvoice = parser.value(checkInvoice);
    return result;
}

// Screens are registered by name with a factory that builds them when opened; menu entries get
// handlers. Several handlers capture window by reference, so they rely on the window outliving
// them.
void registerScreens(MDIFatturazione& window) {
    ui::Screens& screens = window.screens();
    screens.registerScreen(
        QStringLiteral("frmAnagrafica"), [] { return new registry::frmAnagrafica; }, ui::Placement::TopLeft);
    // The four document kinds share the DocumentEditor class but register under their own screen
    // names.
    for (const documents::DocumentKind* kind : {&documents::invoiceKind(), &documents::deliveryNoteKind(),
                                                &documents::quoteKind(), &documents::creditNoteKind()})
        screens.registerScreen(
            kind->screen, [kind] { return new documents::DocumentEditor(*kind); }, ui::Placement::TopLeft);
    screens.registerScreen(QStringLiteral("frmFatturaDifferita"),
                           [] { return new documents::frmFatturaDifferita; });
    screens.registerScreen(QStringLiteral("frmCercaAnagrafica"),
                           [] { return new registry::frmCercaAnagrafica; });
    // One search screen per search kind, each named by the kind.
    for (const search::DocumentSearchKind* kind : search::documentSearchKinds())
        screens.registerScreen(kind->screen(), [kind] { return new search::DocumentSearch(*kind); });
    screens.registerScreen(
        QStringLiteral("frmArticoli"), [] { return new tables::frmArticoli; }, ui::Placement::Top);
    screens.registerScreen(
        QStringLiteral("frmImpostazione"), [] { return new tables::frmImpostazione; },
        ui::Placement::TopLeft);
    screens.registerScreen(
        QStringLiteral("frmFatturaElettronica"), [] { return new einvoice::frmFatturaElettronica; },
        ui::Placement::TopLeft);
    // Exports the document of the currently active screen.
    window.setHandler(QStringLiteral("mnuFatturaElettronica"),
                      [&window] { einvoice::exportActiveDocument(window.screens()); });
    // Ctrl+E is pressed with the focus in one of the editor's fields.
    ui::preferOverTextFields(window.entry(QStringLiteral("mnuFatturaElettronica")));
    window.setHandler(QStringLiteral("mnuImportaRicevute"), [] { einvoice::importChosenReceipts(); });
    window.setHandler(QStringLiteral("mnuRegistroAcquisti"), [] { purchases::runPurchaseBook(); });
    screens.registerScreen(
        QStringLiteral("frmFattureRicevute"), [] { return new purchases::frmFattureRicevute; },
        ui::Placement::TopLeft);
    // The backup screen is registered with no placement given.
    screens.registerScreen(QStringLiteral("frmBackup"), [] { return new maintenance::frmBackup; });

    // The code tables open through their own routine: "Banche" is the one screen that may be open
    // more than once.
    window.setHandler(QStringLiteral("mnuCodiciIva"),
                      [&window] { tables::openCodeTable(window.screens(), tables::codiciIva()); });
    // Same routine as the Codici IVA entry, on the payment types table.
    window.setHandler(QStringLiteral("mnuPagamenti"),
                      [&window] { tables::openCodeTable(window.screens(), tables::tipiPagamento()); });
    window.setHandler(QStringLiteral("mnuBanche"),
                      [&window] { tables::openCodeTable(window.screens(), tables::banche()); });
    screens.registerScreen(QStringLiteral("frmStampaFatture"), [] { return new lists::frmStampaFatture; });
    screens.registerScreen(QStringLiteral("frmPrimaNota"), [] { return new journal::frmPrimaNota; });
    screens.registerScreen(QStringLiteral("frmScadenzario"), [] { return new receivables::frmScadenzario; });
    window.setHandler(QStringLiteral("mnuRegistroIvaVendite"), [] { receivables::saveVatRegister(); });
    window.setHandler(QStringLiteral("mnuFatturatoClienti"), [] { receivables::showTurnover(); });

    // The lists of "Stampe" print straight away; the two period lists share one screen.
    for (const lists::ListReport& list : lists::listReports())
        window.setHandler(list.menuEntry, [&list] {
            // Each list's entry captures its own ListReport by reference and prints it between the
            // wait cursor and the normal one.
            ui::CursoreAttesa();
            lists::StampaLista(list);
            ui::CursoreNormale();
        });
    // The two period lists open the same ReportCliente screen, which differs only by mode and
    // title.
    window.setHandler(QStringLiteral("mnuStampeFatturePerData"), [] {
        lists::openReportCliente(lists::ReportCliente::PerData, QStringLiteral("Lista Fatture"));
    });
    window.setHandler(QStringLiteral("mnuStampeFatturatoCliente"), [] {
        lists::openReportCliente(lists::ReportCliente::Cliente, QStringLiteral("Fatture per cliente"));
    });
    window.setHandler(QStringLiteral("mnuUtiCompattaItem"),
                      [&window] { maintenance::CompattaDatabase(window, window.screens()); });
    window.setHandler(QStringLiteral("mnuUtiRiparaItem"),
                      [&window] { maintenance::mnuUtiRiparaItem_Click(window, window.screens()); });
    window.setHandler(QStringLiteral("mnuAbout"), [&window] { frmAbout::showModal(&window); });
    window.setHandler(QStringLiteral("mnuGuidaItem"), [] { ApriGuida(); });
    window.setHandler(QStringLiteral("mnuRegistroErrori"),
                      [] { diagnostics::Deb::instance().ReadDbLog({}); });
    // The error log opens through frmDeb::showModal.
    diagnostics::Deb::instance().setLogViewer(&diagnostics::frmDeb::showModal);
}

// Returns 1 when the program folder cannot be prepared or the archive cannot be used. Otherwise it
// returns the event loop's code, or the check start's result.
int Main(QApplication& application, const CommandLine& commandLine) {
    installItalian(application);
    QString folderError;
    // No dialogs are installed yet, so a failure here uses a local QtDialogs, and only on a normal
    // start. The message also always goes to the error stream.
    if (!platform::prepareProgramFolder(&folderError)) {
        writeLine(stderr, folderError);
        if (!commandLine.check) {
            ui::QtDialogs dialogs;
            dialogs.message(folderError, QStringLiteral("Tessaro"), platform::Icon::Critical,
                            platform::Buttons::Ok);
        }
        return 1;
    }
    // These dialogs serve initialisation and the splash only. They are cleared on every path
    // before startupDialogs goes out of scope.
    ui::QtDialogs startupDialogs;
    platform::setDialogs(&startupDialogs);
    // A check start shows no dialog: what the user would read goes to the error stream.
    const auto tell = [&](const QString& text, platform::Icon icon) {
        if (commandLine.check)
            writeLine(stderr, text);
        else
            platform::dialogs().message(text, platform::appState().TitoloApplicazione, icon);
    };
    try {
        // Each notice returned by InizializzaStato is shown as a warning, and startup continues.
        for (const QString& notice : InizializzaStato(commandLine.archive))
            tell(notice, platform::Icon::Warning);
    } catch (const data::DbError& e) {
        // A file the program cannot use is left as it is; the user is told why and nothing starts.
        tell(e.description(), platform::Icon::Critical);
        // Cleared before returning, so no pointer to the local dialogs outlives them.
        platform::setDialogs(nullptr);
        return 1;
    }
    // The name, not the display name: Qt appends a display name to every window title.
    QApplication::setApplicationName(platform::appState().TitoloApplicazione);
    // The icon is taken from the program's resource folder.
    QApplication::setWindowIcon(QIcon(platform::resourcePath(QStringLiteral("tessaro.png"))));
    // The main window appears only once the splash has gone.
    if (!commandLine.check) frmSplash::showModal();
    // Installed dialogs end here, once the splash is closed and before the main window is built.
    platform::setDialogs(nullptr);

    // The pick list is owned by the window and installed for its lifetime. It is cleared before
    // both are destroyed at the end of Main.
    MDIFatturazione window;
    PickListDialog pickList(&window);
    ui::setPickList(&pickList);
    registerScreens(window);
    // Without a window manager (a bare X server) a maximise request goes unanswered: cover the
    // screen's available area first, so the window is full size either way.
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    int exitCode = 0;
    // processEvents lets the maximise take effect before visibility is tested. Exit codes: 1 for a
    // window that did not open, the print result when an invoice was given, 0 otherwise.
    if (commandLine.check) {
        QApplication::processEvents();
        writeLine(stdout, QStringLiteral("Archivio: %1").arg(platform::appState().PathDatabase));
        if (!window.isVisible()) {
            writeLine(stderr, QStringLiteral("La finestra principale non si è aperta."));
            exitCode = 1;
        } else if (!commandLine.checkInvoice.isEmpty()) {
            exitCode = printCheckInvoice(commandLine.checkInvoice);
        }
    } else {
        // Only a normal start runs the event loop.
        exitCode = application.exec();
    }
    ui::setPickList(nullptr);
    return exitCode;
}

}  // namespace app
