// The backup screen and the compaction and repair of the menu, as the user meets them.
#include "data/database.h"
#include "documents/documenteditor.h"
#include "documents/documentkind.h"
#include "maintenance/databaseactions.h"
#include "maintenance/frmbackup.h"
#include "maintenancefixture.h"
#include "support/fixedclock.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QTemporaryDir>

namespace maintenance_test {
namespace {

using platform::Answer;
using platform::Icon;

// Title expected on the refusal and failure messages; the backup's success message carries its own
// title instead, as the backup test checks.
const QString kTitle = QStringLiteral("Tessaro");

class MaintenanceScreens : public MaintenanceFixture {
protected:
    // Each test starts with the "tspix" and report resources copied into the program folder. A
    // factory is registered so that m_screens.open("frmFattura") builds an invoice editor. The
    // area is sized and shown so that opened editors become visible subwindows.
    MaintenanceScreens() {
        m_folder.copyResource(QStringLiteral("tspix"));
        m_folder.copyResource(QStringLiteral("fattura.rpt"));
        m_screens.registerScreen(QStringLiteral("frmFattura"),
                                 [] { return new documents::DocumentEditor(documents::invoiceKind()); });
        m_area.resize(1000, 760);
        m_area.show();
    }
    // Closes any editor a test opened, so that no subwindow outlives the fixture's area and
    // screens.
    ~MaintenanceScreens() override { m_area.closeAllSubWindows(); }

    QMdiArea m_area;
    // Screens opens its windows inside m_area, so it is declared after the area because members
    // are built in declaration order.
    ui::Screens m_screens{&m_area};
    // Frozen at 15 June 2005, 10:30. The backup folder name bck200506151030 comes from this: "bck"
    // followed by year, month, day, hour and minute.
    testing_support::FixedClock m_clock{QDateTime(QDate(2005, 6, 15), QTime(10, 30))};
};

TEST_F(MaintenanceScreens, BackupScreenListsThePlacesFromTheHomeFolderAndCopiesIntoTheChosenOne) {
    QTemporaryDir home;
    QTemporaryDir stick;
    // The places come from this callback rather than from the machine, so the list is exactly the
    // two temporary folders, in this order; both are marked Home.
    auto* screen = new maintenance::frmBackup([&] {
        return QList<maintenance::Place>{
            {home.path(), QStringLiteral("Cartella personale"), maintenance::Place::Kind::Home},
            {stick.path(), QStringLiteral("Unità esterna"), maintenance::Place::Kind::Home}};
    });
    m_screens.show(screen);
    auto* drive1 = screen->findChild<QComboBox*>(QStringLiteral("Drive1"));
    ASSERT_TRUE(drive1);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Specificare l'unità di destinazione per il backup"));
    EXPECT_EQ(drive1->count(), 2);
    // The first place is selected on opening; choosing index 1 sends the copy to the second
    // folder.
    EXPECT_EQ(drive1->currentText(), QStringLiteral("Cartella personale"));
    drive1->setCurrentIndex(1);

    // The backup runs synchronously: when the call returns, the folder, the copied database, the
    // message and the restored cursor must all be in place.
    screen->cmdEsegui_Click();
    const QString folder = QDir(stick.path()).filePath(QStringLiteral("bck200506151030"));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("fatturazione.mdb"))));
    EXPECT_EQ(m_dialogs.last().text,
              QStringLiteral("Il backup è stato eseguito correttamente nella cartella ") + folder);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Applicazioni........"));
    EXPECT_EQ(m_dialogs.last().icon, Icon::Information);
    EXPECT_FALSE(ui::isWaitCursorShown());

    // The same minute again: the folder is there already.
    screen->cmdEsegui_Click();
    // A second run within the same frozen minute targets the same folder name, and the screen
    // reports a failure with the free-space wording.
    EXPECT_EQ(m_dialogs.last().text,
              QStringLiteral("Il backup non è andato a buon fine. Verificare lo spazio "
                             "disponibile sull'unità selezionata."));
    EXPECT_EQ(m_dialogs.last().title, kTitle);
    EXPECT_EQ(m_dialogs.last().icon, Icon::Critical);
    // Only the first backup folder exists, so the failed run left nothing of its own behind.
    EXPECT_EQ(QDir(stick.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// Both actions, each with its messages; `run` answers true when the database was changed.
struct Action {
    const char* name;
    std::function<void(QWidget&, const ui::Screens&)> run;
    // Message expected when any document window is open; the next three fields hold the
    // confirmation question, the success report and the failure report.
    QString closeAll;
    QString confirm;
    QString done;
    QString failed;
};

// Built once and shared by the tests below, which loop over compaction and then repair in this
// order and expect the same dialog flow from each.
const QList<Action>& actions() {
    static const QList<Action> list = {
        {"compaction", [](QWidget& w, const ui::Screens& s) { maintenance::CompattaDatabase(w, s); },
         QStringLiteral("E' necessario chiudere tutte le finestre prima di lanciare la compattazione."),
         QStringLiteral("L'operazione di compattazione potrebbe richiedere alcuni minuti.\r\nPremere OK per "
                        "confermare."),
         QStringLiteral("La compattazione è stata completata con successo!"),
         QStringLiteral("La compattazione non è andata a buon fine.")},
        {"repair", [](QWidget& w, const ui::Screens& s) { maintenance::mnuUtiRiparaItem_Click(w, s); },
         QStringLiteral(
             "E' necessario chiudere tutte le finestre prima di lanciare la riparazione del database."),
         QStringLiteral("L'operazione di riparazione potrebbe richiedere alcuni minuti.\r\nPremere OK per "
                        "confermare."),
         QStringLiteral(
             "Il ripristino del database è stato completato.\r\n\r\nIl database era integro: non è "
             "stato necessario modificare nulla."),
         QStringLiteral("Impossibile eseguire la riparazione del database.")},
    };
    return list;
}

TEST_F(MaintenanceScreens, BothActionsRefuseWhileTheInvoiceEditorIsOpenEvenHidden) {
    addInvoices(5);
    QWidget* editor = m_screens.open(QStringLiteral("frmFattura"));
    ASSERT_TRUE(editor);
    const QByteArray before = fileBytes(database());
    for (const Action& action : actions()) {
        for (const bool hidden : {false, true}) {
            // Hiding the subwindow around the editor must not hide the editor from the check:
            // whether the editor is visible or hidden, each action stops at its first message.
            editor->parentWidget()->setVisible(!hidden);
            // Cleared before each run, so that the count of one covers only this action's dialogs.
            m_dialogs.clear();
            action.run(m_area, m_screens);
            ASSERT_EQ(m_dialogs.shown().size(), 1) << action.name;
            EXPECT_EQ(m_dialogs.last().text, action.closeAll);
            EXPECT_EQ(m_dialogs.last().icon, Icon::Information);
            EXPECT_EQ(m_dialogs.last().title, kTitle);
        }
    }
    // Neither action touched the file in any of the four refusals.
    EXPECT_EQ(fileBytes(database()), before);
}

TEST_F(MaintenanceScreens, CancelAtTheConfirmationChangesNothingAndSaysNothingMore) {
    addInvoices(5);
    const QByteArray before = fileBytes(database());
    for (const Action& action : actions()) {
        m_dialogs.clear();
        // The queued Cancel answers the confirmation, which is the only dialog each action shows
        // before stopping.
        m_dialogs.answer(Answer::Cancel);
        action.run(m_area, m_screens);
        ASSERT_EQ(m_dialogs.shown().size(), 1) << action.name;
        EXPECT_EQ(m_dialogs.last().text, action.confirm);
        EXPECT_EQ(m_dialogs.last().buttons, platform::Buttons::OkCancel);
        EXPECT_EQ(m_dialogs.last().icon, Icon::Information);
    }
    EXPECT_EQ(fileBytes(database()), before);
    // No temporary copy named gccCompact.mdb remains in the program folder after the cancelled
    // runs.
    EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("gccCompact.mdb"))));
}

TEST_F(MaintenanceScreens, ConfirmedActionsSucceedAndGiveTheWindowBack) {
    // Five hundred invoices give each action real rows to work through while the test checks that
    // the window and the cursor come back.
    addInvoices(500);
    for (const Action& action : actions()) {
        m_dialogs.clear();
        m_dialogs.answer(Answer::Ok);
        action.run(m_area, m_screens);
        // Two dialogs: the confirmation, answered with Ok, and then the success report.
        ASSERT_EQ(m_dialogs.shown().size(), 2) << action.name;
        EXPECT_EQ(m_dialogs.last().text, action.done);
        EXPECT_EQ(m_dialogs.last().icon, Icon::Information);
        EXPECT_TRUE(m_area.isEnabled());
        EXPECT_FALSE(ui::isWaitCursorShown());
    }
    EXPECT_TRUE(QFile::exists(database()));
    EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("gccCompact.mdb"))));
    // The detail rows are all still there after both actions.
    EXPECT_EQ(count(QStringLiteral("Dettaglio Fattura")), 2000);
}

// After the repair, lines left without their document are named and removed if the user agrees.
TEST_F(MaintenanceScreens, RepairOffersToRemoveLinesWithoutTheirDocument) {
    addInvoices(5);
    const qlonglong lines = count(QStringLiteral("Dettaglio Fattura"));
    // Adds a detail line whose invoice number matches no invoice, which is the kind of line the
    // repair reports once it has run.
    data::Database::open(database())
        ->execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione) "
                                 "values ('05-09999', 'Rimasta')"));
    // Answers are used in order: Ok to the confirmation, Ok to the report of what the repair did,
    // and Yes to removing the lines found.
    m_dialogs.answer(Answer::Ok);
    m_dialogs.answer(Answer::Ok);  // what the repair found
    m_dialogs.answer(Answer::Yes);
    maintenance::mnuUtiRiparaItem_Click(m_area, m_screens);
    ASSERT_EQ(m_dialogs.shown().size(), 3);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("Fatture: 05-09999 (1 riga)")));
    // The count is back to what it was before the insert, so only the orphan line was removed.
    EXPECT_EQ(count(QStringLiteral("Dettaglio Fattura")), lines);
}

TEST_F(MaintenanceScreens, ADatabaseThatCannotBeReadEndsInTheFailureMessages) {
    // Overwrites the database with 8192 bytes of 'x', which neither action can open.
    QFile file(database());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(8192, 'x'));
    file.close();
    for (const Action& action : actions()) {
        m_dialogs.clear();
        m_dialogs.answer(Answer::Ok);
        action.run(m_area, m_screens);
        // Whatever dialogs came first, the last one is the action's failure message.
        EXPECT_EQ(m_dialogs.last().text, action.failed) << action.name;
        EXPECT_EQ(m_dialogs.last().icon, Icon::Critical);
        EXPECT_EQ(m_dialogs.last().title, kTitle);
        EXPECT_TRUE(m_area.isEnabled());
        EXPECT_FALSE(ui::isWaitCursorShown());
    }
    // The unreadable file is left byte for byte as it was.
    EXPECT_EQ(fileBytes(database()), QByteArray(8192, 'x'));
}

}  // namespace
}  // namespace maintenance_test
