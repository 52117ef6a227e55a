#include "app/application.h"

#include "app/frmabout.h"
#include "app/frmsplash.h"
#include "app/mdifatturazione.h"
#include "app/picklistdialog.h"
#include "app/startup.h"
#include "app/userguide.h"
#include "data/dberror.h"
#include "diagnostics/deb.h"
#include "diagnostics/frmdeb.h"
#include "documents/conversionui.h"
#include "documents/documenteditor.h"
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
#include "receivables/frmscadenzario.h"
#include "receivables/vatregisterui.h"
#include "registry/frmanagrafica.h"
#include "registry/frmcercaanagrafica.h"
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
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

namespace app {

namespace {

// Qt's own Italian texts for its standard buttons and dialogs ("Sì", "No", "Annulla").
void installItalian(QApplication& application) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

}  // namespace

void registerScreens(MDIFatturazione& window) {
    ui::Screens& screens = window.screens();
    screens.registerScreen(
        QStringLiteral("frmAnagrafica"), [] { return new registry::frmAnagrafica; }, ui::Placement::TopLeft);
    for (const documents::DocumentKind* kind : {&documents::invoiceKind(), &documents::deliveryNoteKind(),
                                                &documents::quoteKind(), &documents::creditNoteKind()})
        screens.registerScreen(
            kind->screen, [kind] { return new documents::DocumentEditor(*kind); }, ui::Placement::TopLeft);
    screens.registerScreen(QStringLiteral("frmFatturaDifferita"),
                           [] { return new documents::frmFatturaDifferita; });
    screens.registerScreen(QStringLiteral("frmCercaAnagrafica"),
                           [] { return new registry::frmCercaAnagrafica; });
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
    window.setHandler(QStringLiteral("mnuFatturaElettronica"),
                      [&window] { einvoice::exportActiveDocument(window.screens()); });
    // Ctrl+E is pressed with the focus in one of the editor's fields.
    ui::preferOverTextFields(window.entry(QStringLiteral("mnuFatturaElettronica")));
    window.setHandler(QStringLiteral("mnuImportaRicevute"), [] { einvoice::importChosenReceipts(); });
    screens.registerScreen(QStringLiteral("frmBackup"), [] { return new maintenance::frmBackup; });

    // The code tables open through their own routine: "Banche" is the one screen that may be open
    // more than once.
    window.setHandler(QStringLiteral("mnuCodiciIva"),
                      [&window] { tables::openCodeTable(window.screens(), tables::codiciIva()); });
    window.setHandler(QStringLiteral("mnuPagamenti"),
                      [&window] { tables::openCodeTable(window.screens(), tables::tipiPagamento()); });
    window.setHandler(QStringLiteral("mnuBanche"),
                      [&window] { tables::openCodeTable(window.screens(), tables::banche()); });
    screens.registerScreen(QStringLiteral("frmStampaFatture"), [] { return new lists::frmStampaFatture; });
    screens.registerScreen(QStringLiteral("frmPrimaNota"), [] { return new journal::frmPrimaNota; });
    screens.registerScreen(QStringLiteral("frmScadenzario"), [] { return new receivables::frmScadenzario; });
    window.setHandler(QStringLiteral("mnuRegistroIvaVendite"), [] { receivables::saveVatRegister(); });

    // The lists of "Stampe" print straight away; the two period lists share one screen.
    for (const lists::ListReport& list : lists::listReports())
        window.setHandler(list.menuEntry, [&list] {
            ui::CursoreAttesa();
            lists::StampaLista(list);
            ui::CursoreNormale();
        });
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
    diagnostics::Deb::instance().setLogViewer(&diagnostics::frmDeb::showModal);
}

int Main(QApplication& application) {
    installItalian(application);
    ui::QtDialogs startupDialogs;
    platform::setDialogs(&startupDialogs);
    try {
        for (const QString& notice : InizializzaStato()) {
            platform::dialogs().message(notice, platform::appState().TitoloApplicazione,
                                        platform::Icon::Warning);
        }
    } catch (const data::DbError& e) {
        // A file the program cannot use is left as it is; the user is told why and nothing starts.
        platform::dialogs().message(e.description(), platform::appState().TitoloApplicazione,
                                    platform::Icon::Critical);
        platform::setDialogs(nullptr);
        return 1;
    }
    // The name, not the display name: Qt appends a display name to every window title.
    QApplication::setApplicationName(platform::appState().TitoloApplicazione);
    QApplication::setWindowIcon(QIcon(platform::programPath(QStringLiteral("tessaro.png"))));
    // The main window appears only once the splash has gone.
    frmSplash::showModal();
    platform::setDialogs(nullptr);

    MDIFatturazione window;
    PickListDialog pickList(&window);
    ui::setPickList(&pickList);
    registerScreens(window);
    // Without a window manager (a bare X server) a maximise request goes unanswered: cover the
    // screen's available area first, so the window is full size either way.
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const int exitCode = application.exec();
    ui::setPickList(nullptr);
    return exitCode;
}

}  // namespace app
