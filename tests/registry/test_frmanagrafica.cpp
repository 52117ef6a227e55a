/*
 * Drives the customer register editor (frmAnagrafica) through the RegistryEditorTest fixture. Each
 * test seeds the Anagrafica table with addCustomers or direct SQL and opens the editor with
 * openEditor. It then acts through Toolbar_Buttonclick, typed text and key clicks, and checks the
 * fields, the position text, the recordset's edit mode, the dialogs captured by m_dialogs and the
 * rows left in the database. FakeInvoice plays an invoice screen implementing CustomerRequester,
 * so tests can raise its request flag and read the codes handed back to it. Answers to
 * confirmation dialogs are queued with m_dialogs.answer before the action that asks.
 */
#include "registryeditorfixture.h"

#include "data/datasource.h"
#include "data/recordset.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "registry/customerrequester.h"
#include "registry/frmanagrafica.h"
#include "registry/richiamaanagrafica.h"
#include "reports/reportrequest.h"
#include "skin/imagebutton.h"
#include "skin/imagetoolbar.h"
#include "ui/waitcursor.h"

#include <sqlite3.h>
#include <QCheckBox>
#include <QFrame>
#include <QMdiSubWindow>
#include <QTest>

using registry::frmAnagrafica;
using namespace registry_tests;

namespace {

// The confirmation after a successful save; several tests compare the whole list of dialogs
// against it, so any extra dialog on a save path fails them.
const QString kSaved = QStringLiteral("L'Anagrafica è stata salvata");

// Stands in for the invoice editor: asks for a new customer and records what comes back.
class FakeInvoice : public QWidget, public registry::CustomerRequester {
public:
    // The object name is what m_screens.find looks up, as the closed-invoice test does when it
    // waits for "frmFattura" to disappear.
    FakeInvoice() { setObjectName(QStringLiteral("frmFattura")); }
    // The request flag: true only while this invoice is asking the editor for a new customer.
    bool blnRichiamata() const override { return m_richiamata; }
    void setBlnRichiamata(bool value) override { m_richiamata = value; }
    // Appends rather than overwrites, so a test sees both the code handed back and that it came
    // exactly once.
    void receiveCustomer(const QString& code) override { received << code; }

    QStringList received;

private:
    // Starts false, so an invoice that is merely shown is not asking for anything.
    bool m_richiamata = false;
};

// Makes the database refuse every write to the register, as a full disk or a locked file would.
void refuseWrites(const QString& path) {
    // Opens the database file directly through sqlite3 rather than through m_db, so the triggers
    // are stored in the file itself and every connection opened on it afterwards is affected.
    sqlite3* db = nullptr;
    // ASSERT_EQ inside a void helper returns only from this helper, so the calling test records
    // the failure and keeps running.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // BEFORE INSERT and BEFORE UPDATE triggers that RAISE(ABORT) make new records and changed
    // records fail to write, while reads and deletes still work.
    const char* sql =
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON Anagrafica BEGIN SELECT RAISE(ABORT, 'disco pieno'); "
        "END;"
        "CREATE TRIGGER refuse_update BEFORE UPDATE ON Anagrafica BEGIN SELECT RAISE(ABORT, 'disco pieno'); "
        "END;";
    // sqlite3_exec runs both CREATE TRIGGER statements in the string one after another; the
    // callback and the error-text pointer are null because only the result code is checked.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the test calls openEditor, so the triggers are already in place when the
    // editor reads and writes the table.
    sqlite3_close(db);
}

}  // namespace

TEST_F(RegistryEditorTest, OpensOnTheFirstRecordWithItsFieldsAndPosition) {
    // Twelve customers give codes 1 to 12 in order, which the position checks below rely on.
    addCustomers(12);
    // anag_Fornitore = -1 is the stored value for a ticked supplier box, the same value the
    // new-record test reads back after clicking chkFornitore.
    m_db->execute(
        QStringLiteral("update Anagrafica set anag_Partita_Iva = '01234567890', anag_Fornitore = -1 "
                       "where anag_Contatore = 1"));
    // Shows the wait cursor before opening, so the check after openEditor proves that opening the
    // editor takes it down again.
    ui::CursoreAttesa();
    frmAnagrafica* editor = openEditor();
    EXPECT_FALSE(ui::isWaitCursorShown());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Anagrafica"));
    EXPECT_EQ(line(editor, 0)->text(), QStringLiteral("1"));
    EXPECT_TRUE(line(editor, 0)->isReadOnly());
    EXPECT_EQ(text(editor, 1)->toPlainText(), QStringLiteral("Cliente 1"));
    EXPECT_EQ(line(editor, 7)->text(), QStringLiteral("01234567890"));
    EXPECT_TRUE(editor->findChild<QCheckBox*>(QStringLiteral("chkFornitore"))->isChecked());
    // The position text is " current di total" with a leading space, as positionText builds it.
    EXPECT_EQ(position(editor), QStringLiteral(" 1 di 12"));
    // A record just loaded is not being edited; edit mode changes only once the user types or asks
    // for a new record.
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::None);
    EXPECT_EQ(m_area.activeSubWindow()->pos(), QPoint(0, 0));
    // Focus reaches the name field (index 1, a multi-line text edit) only after the event loop
    // runs, so the check polls with qWaitFor instead of reading focus at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == text(editor, 1); }));

    const struct {
        int index;
        int maxLength;
    } limits[] = {{2, 120}, {3, 12}, {4, 50}, {9, 50}, {5, 30}, {6, 30}, {11, 120}, {7, 30}, {10, 20}};
    // Streaming the index names the field whose limit differs when a check fails.
    for (const auto& l : limits) EXPECT_EQ(line(editor, l.index)->maxLength(), l.maxLength) << l.index;
}

TEST_F(RegistryEditorTest, MovesStopAtBothEndsAndShowThePosition) {
    addCustomers(12);
    frmAnagrafica* editor = openEditor();
    // Previous on the first record stays put: the position remains 1. Four Next moves then go from
    // 1 to 5, and Next on record 12 leaves it at 12.
    editor->Toolbar_Buttonclick(frmAnagrafica::Previous);
    EXPECT_EQ(position(editor), QStringLiteral(" 1 di 12"));
    for (int i = 0; i < 4; ++i) editor->Toolbar_Buttonclick(frmAnagrafica::Next);
    EXPECT_EQ(position(editor), QStringLiteral(" 5 di 12"));
    EXPECT_EQ(line(editor, 0)->text(), QStringLiteral("5"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Last);
    EXPECT_EQ(position(editor), QStringLiteral(" 12 di 12"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Next);
    EXPECT_EQ(position(editor), QStringLiteral(" 12 di 12"));
    editor->Toolbar_Buttonclick(frmAnagrafica::First);
    EXPECT_EQ(position(editor), QStringLiteral(" 1 di 12"));
    // Plain moves with nothing pending raise no dialog and leave no wait cursor behind.
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_FALSE(ui::isWaitCursorShown());
}

TEST_F(RegistryEditorTest, OneInstanceOnly) {
    addCustomers(3);
    frmAnagrafica* first = openEditor();
    first->Toolbar_Buttonclick(frmAnagrafica::Last);
    // A second open returns the existing editor instead of building another window.
    EXPECT_EQ(openEditor(), first);
    EXPECT_EQ(m_area.subWindowList().size(), 1);
    // The reused editor keeps the record it was on (3 of 3) rather than reloading the first one.
    EXPECT_EQ(position(first), QStringLiteral(" 3 di 3"));
}

TEST_F(RegistryEditorTest, VatNumberAndTaxCodeLengthsAndCheckDigitsOnlyWarn) {
    addCustomers(1);
    frmAnagrafica* editor = openEditor();
    const struct {
        int index;
        const char* typed;
        // A null warning means no dialog is expected; otherwise exactly one Information dialog
        // with that text must appear.
        const char* warning;
    } cases[] = {
        {7, "", nullptr},
        {7, "01234567897", nullptr},
        {7, "01234567890", "La partita IVA inserita non è corretta: la cifra di controllo non corrisponde."},
        {7, "12345", "La partita IVA inserita contiene 5 caratteri."},
        {7, "  12345  ", "La partita IVA inserita contiene 5 caratteri."},
        {10, "RSSMRA80A01H501U", nullptr},
        {10, "RSSMRA80A01H501X",
         "Il codice fiscale inserito non è corretto: il carattere di controllo non corrisponde."},
        {10, "RSSMRA80A01H501", "Il codice fiscale inserito contiene 15 caratteri."},
    };
    for (const auto& c : cases) {
        // Cleared on each pass so that every case counts only its own dialogs.
        m_dialogs.clear();
        QLineEdit* field = line(editor, c.index);
        field->setFocus();
        // The check runs when focus leaves the field, so focus must really be in the field before
        // typing, or the Tab below would leave a different widget.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        type(editor, c.index, QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Tab);
        // Gives the queued check and its dialog time to run before the assertions read them.
        QTest::qWait(20);
        if (c.warning) {
            // Streaming the typed text identifies which case failed.
            ASSERT_EQ(m_dialogs.shown().size(), 1) << c.typed;
            EXPECT_EQ(m_dialogs.last().text, QString::fromUtf8(c.warning));
            EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Information);
            EXPECT_EQ(m_dialogs.last().title, platform::appState().TitoloApplicazione);
        } else {
            EXPECT_TRUE(m_dialogs.shown().isEmpty()) << c.typed;
        }
        // The warning never changes the field: "  12345  " stays with its spaces, while the
        // message counts only the 5 characters inside them.
        EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
        // Focus has moved on past the field, so a warning does not pull the user back into it.
        EXPECT_FALSE(field->hasFocus());
    }
}

TEST_F(RegistryEditorTest, TheElectronicInvoiceFieldsAreSavedAndStartFromTheirDefaults) {
    addCustomers(1);
    frmAnagrafica* editor = openEditor();
    ASSERT_NE(editor->findChild<QWidget*>(QStringLiteral("fraFatturazioneElettronica")), nullptr);
    // A stored record shows the e-invoicing defaults as real text: "0000000" for field 12 and "IT"
    // for field 15.
    EXPECT_EQ(line(editor, 12)->text(), QStringLiteral("0000000"));
    EXPECT_EQ(line(editor, 15)->text(), QStringLiteral("IT"));
    EXPECT_EQ(line(editor, 12)->maxLength(), 7);
    type(editor, 12, QStringLiteral("ABC1234"));
    type(editor, 13, QStringLiteral("rossi@pec.it"));
    type(editor, 14, QStringLiteral("MI"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    const auto stored = [&](const char* column) {
        return m_db->scalar(QStringLiteral("select %1 from Anagrafica").arg(QLatin1String(column)))
            .toString();
    };
    EXPECT_EQ(stored("anag_Codice_Destinatario"), QStringLiteral("ABC1234"));
    EXPECT_EQ(stored("anag_PEC"), QStringLiteral("rossi@pec.it"));
    EXPECT_EQ(stored("anag_Provincia"), QStringLiteral("MI"));
    // Nazione was never typed in, yet "IT" is stored because the record already held that value.
    EXPECT_EQ(stored("anag_Nazione"), QStringLiteral("IT"));

    // A new record shows where its starting values stand until it is saved with them.
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    // On a new record the defaults appear only as placeholders with empty text, so the user can
    // tell a value not yet chosen from one that was typed.
    EXPECT_EQ(line(editor, 12)->text(), QString());
    EXPECT_EQ(line(editor, 12)->placeholderText(), QStringLiteral("0000000"));
    EXPECT_EQ(line(editor, 15)->placeholderText(), QStringLiteral("IT"));
}

// A private person's first name and surname: typed, they are saved; left empty, the fields show
// what the name gives, read the way the tax code reads it.
TEST_F(RegistryEditorTest, APrivatePersonsNamesAreSavedOrShownAsTheNameGivesThem) {
    addCustomers(1);
    frmAnagrafica* editor = openEditor();
    // Field 16 is reached through the same txtFields(n) naming as the other line edits, which is
    // what line(editor, n) depends on.
    EXPECT_EQ(line(editor, 16)->objectName(), QStringLiteral("txtFields(16)"));
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    type(editor, 1, QStringLiteral("Mario Rossi"));
    type(editor, 10, QStringLiteral("RSSMRA85T10A562S"));
    // With first name and surname left empty, they are derived from the name "Mario Rossi"
    // together with the tax code, and shown only as placeholders.
    EXPECT_EQ(line(editor, 16)->placeholderText(), QStringLiteral("Mario"));
    EXPECT_EQ(line(editor, 17)->placeholderText(), QStringLiteral("Rossi"));
    // Typing a VAT number marks the record as not a private person, so the derived placeholders
    // are cleared.
    type(editor, 7, QStringLiteral("12345678903"));  // with a VAT number the name stays whole
    EXPECT_EQ(line(editor, 16)->placeholderText(), QString());

    // Clearing the VAT number and typing both names directly makes the typed values win: "Mario
    // Luigi/Rossi" is stored exactly as entered, not split from the name.
    type(editor, 7, QString());
    type(editor, 16, QStringLiteral("Mario Luigi"));
    type(editor, 17, QStringLiteral("Rossi"));
    type(editor, 2, QStringLiteral("Via Po 3"));
    type(editor, 4, QStringLiteral("Torino"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select anag_Nome || '/' || anag_Cognome from Anagrafica where "
                                          "anag_Codice_Fiscale = 'RSSMRA85T10A562S'"))
                  .toString(),
              QStringLiteral("Mario Luigi/Rossi"));
}

TEST_F(RegistryEditorTest, SaveRefusesBlankRequiredFields) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    type(editor, 1, QStringLiteral("Nuovo cliente"));
    type(editor, 2, QStringLiteral("Via Verdi 3"));
    // Three spaces count as blank, so Località fails the required-field rule even though the field
    // is not empty.
    type(editor, 4, QStringLiteral("   "));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
              QStringLiteral("I campi Denominazione, Indirizzo e Località sono obbligatori.\n"
                             "Impossibile salvare l'anagrafica corrente."));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Information);
    // The refused save writes nothing: the count stays 2, and the record stays in Adding mode so
    // the user can complete it.
    EXPECT_EQ(customerCount(), 2);
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::Adding);
    // A new unsaved record has position 0, so the text reads " 0 di 2".
    EXPECT_EQ(position(editor), QStringLiteral(" 0 di 2"));
}

TEST_F(RegistryEditorTest, NewWhileANewRecordIsPendingIsRefused) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    type(editor, 1, QStringLiteral("In sospeso"));
    // The second New is refused while the first is pending, and the typed name survives; the
    // pending record is neither discarded nor saved.
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(
        m_dialogs.last().text,
        QStringLiteral("I dati non sono stati salvati. Salvare prima di inserire una nuova anagrafica."));
    EXPECT_EQ(text(editor, 1)->toPlainText(), QStringLiteral("In sospeso"));
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::Adding);
}

TEST_F(RegistryEditorTest, UnsavedChangesBlockSearchAndDelete) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    // Editing an existing record leaves unsaved changes, so Search and Delete are each refused
    // with their own message.
    type(editor, 2, QStringLiteral("Via Nuova 5"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Search);
    editor->Toolbar_Buttonclick(frmAnagrafica::Delete);
    EXPECT_EQ(
        m_dialogs.texts(),
        (QStringList{
            QStringLiteral("I dati non sono stati salvati. Salvare prima di ricercare un'anagrafica."),
            QStringLiteral("I dati non sono stati salvati. Salvare prima di cancellare un'anagrafica.")}));
    // The editor is still the registered screen, since the refused Search did not close it, and
    // the refused Delete removed no row.
    EXPECT_EQ(m_screens.find(QStringLiteral("frmAnagrafica")), editor);
    EXPECT_EQ(customerCount(), 2);
}

TEST_F(RegistryEditorTest, FirstRecordOfAnEmptyRegisterIsConfirmedAndClosesTheEditor) {
    frmAnagrafica* editor = openEditor();
    // An empty register opens straight into a new record, with position " 0 di 0".
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::Adding);
    EXPECT_EQ(position(editor), QStringLiteral(" 0 di 0"));
    type(editor, 1, QStringLiteral("Primo cliente"));
    type(editor, 2, QStringLiteral("Via Roma 1"));
    type(editor, 4, QStringLiteral("Torino"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    // Saving the first record shows the confirmation and then closes the editor, which
    // waitUntilClosed waits for.
    EXPECT_EQ(m_dialogs.texts(), QStringList{kSaved});
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(m_db->scalar(QStringLiteral("select anag_Località from Anagrafica")).toString(),
              QStringLiteral("Torino"));
    EXPECT_FALSE(ui::isWaitCursorShown());
}

TEST_F(RegistryEditorTest, NewRecordInANonEmptyRegisterIsShownWithItsCode) {
    addCustomers(3);
    // Removing code 3 leaves two rows, with the highest code gone.
    m_db->execute(QStringLiteral("delete from Anagrafica where anag_Contatore = 3"));
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    EXPECT_EQ(position(editor), QStringLiteral(" 0 di 2"));
    type(editor, 1, QStringLiteral("Nuovo srl"));
    type(editor, 2, QStringLiteral("Corso Italia 2"));
    type(editor, 4, QStringLiteral("Roma"));
    editor->findChild<QCheckBox*>(QStringLiteral("chkFornitore"))->click();
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    EXPECT_EQ(m_dialogs.texts(), QStringList{kSaved});
    // The saved record gets code 4, not 3, so a code freed by a deleted row is not handed out
    // again here. It is shown as the last of three.
    EXPECT_EQ(line(editor, 0)->text(), QStringLiteral("4"));
    EXPECT_EQ(text(editor, 1)->toPlainText(), QStringLiteral("Nuovo srl"));
    EXPECT_EQ(position(editor), QStringLiteral(" 3 di 3"));
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::None);
    // Ticking chkFornitore stores -1, the same value the first test seeds for a supplier.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select anag_Fornitore from Anagrafica where anag_Contatore = 4"))
                  .toInt(),
              -1);
}

TEST_F(RegistryEditorTest, SaveWritesAChangedRecord) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::Next);
    // Field 8 is the multi-line note; the change goes to anag_Nota of record 2, and the editor
    // stays on that record after saving.
    type(editor, 8, QStringLiteral("Paga a 30 giorni"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    EXPECT_EQ(m_dialogs.texts(), QStringList{kSaved});
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select anag_Nota from Anagrafica where anag_Contatore = 2")).toString(),
        QStringLiteral("Paga a 30 giorni"));
    EXPECT_EQ(position(editor), QStringLiteral(" 2 di 2"));
}

TEST_F(RegistryEditorTest, AFailedWriteIsReportedAndNeverConfirmed) {
    addCustomers(2);
    // The write triggers go in before the editor opens, so every save in this test fails inside
    // the database.
    refuseWrites(platform::appState().PathDatabase);
    frmAnagrafica* editor = openEditor();

    type(editor, 2, QStringLiteral("Via Cambiata 9"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    // The failure is reported as a critical "Errore" dialog, and the success confirmation never
    // appears.
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Critical);
    EXPECT_FALSE(m_dialogs.texts().contains(kSaved));

    m_dialogs.clear();
    // Discards the failed change so the following New is not refused for unsaved data.
    editor->datPrimaryRs().cancel();
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    type(editor, 1, QStringLiteral("Mai scritto"));
    type(editor, 2, QStringLiteral("Via Roma 1"));
    type(editor, 4, QStringLiteral("Bari"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
    // After the failed insert the record stays in Adding mode with its typed name, so the user can
    // retry without losing input, and the count stays 2.
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::Adding);
    EXPECT_EQ(text(editor, 1)->toPlainText(), QStringLiteral("Mai scritto"));
    EXPECT_EQ(customerCount(), 2);
    // Each failed save writes one log line tagged with the method name: two failures, two lines.
    EXPECT_EQ(logLines().filter(QStringLiteral("<frmAnagrafica.Toolbar_Buttonclick>")).size(), 2);
}

TEST_F(RegistryEditorTest, DeleteAsksFirst) {
    addCustomers(3);
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::Next);
    // The No answer is queued before Delete so the confirmation dialog takes it.
    m_dialogs.answer(platform::Answer::No);
    editor->Toolbar_Buttonclick(frmAnagrafica::Delete);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Cancellare definitivamente l'anagrafica corrente?"));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(m_dialogs.last().buttons, platform::Buttons::YesNo);
    // Answering No leaves all three rows and keeps the editor on record 2.
    EXPECT_EQ(customerCount(), 3);
    EXPECT_EQ(position(editor), QStringLiteral(" 2 di 3"));

    m_dialogs.answer(platform::Answer::Yes);
    editor->Toolbar_Buttonclick(frmAnagrafica::Delete);
    // Answering Yes removes record 2 only. The editor then shows record 1, now " 1 di 2".
    EXPECT_EQ(customerCount(), 2);
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select count(*) from Anagrafica where anag_Contatore = 2")).toInt(), 0);
    EXPECT_EQ(position(editor), QStringLiteral(" 1 di 2"));
    EXPECT_EQ(line(editor, 0)->text(), QStringLiteral("1"));
}

TEST_F(RegistryEditorTest, DeletingTheLastRecordLeavesANewOneWaiting) {
    addCustomers(1);
    frmAnagrafica* editor = openEditor();
    m_dialogs.answer(platform::Answer::Yes);
    editor->Toolbar_Buttonclick(frmAnagrafica::Delete);
    EXPECT_EQ(customerCount(), 0);
    // Deleting the only record leaves the editor in a fresh new record, " 0 di 0", rather than on
    // a missing row.
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::Adding);
    EXPECT_EQ(position(editor), QStringLiteral(" 0 di 0"));
}

TEST_F(RegistryEditorTest, ACustomerNamedByAnInvoiceIsKept) {
    addCustomers(2);
    // An invoice that points to customer 2 makes that customer undeletable.
    m_db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Codice_Cliente) values ('05-00001', 2)"));
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::Last);
    m_dialogs.answer(platform::Answer::Yes);
    editor->Toolbar_Buttonclick(frmAnagrafica::Delete);
    // Two dialogs appear: the confirmation answered Yes, then the error that counts the documents
    // using the customer.
    ASSERT_EQ(m_dialogs.shown().size(), 2);
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Errore"));
    EXPECT_TRUE(m_dialogs.last().text.contains(
        QStringLiteral("Impossibile cancellare l'anagrafica: è usata da 1 documento.")));
    EXPECT_EQ(customerCount(), 2);
    EXPECT_EQ(logLines().filter(QStringLiteral("<frmAnagrafica.Toolbar_Buttonclick>")).size(), 1);
    // After the refused delete one failure is logged, the row remains, and the editor shows record
    // 1 of 2.
    EXPECT_EQ(position(editor), QStringLiteral(" 1 di 2"));
}

TEST_F(RegistryEditorTest, PrintAsksForTheCurrentCustomer) {
    addCustomers(3);
    frmAnagrafica* editor = openEditor();
    editor->Toolbar_Buttonclick(frmAnagrafica::Next);
    // Plants a formula in the shared report request before printing, so the check below shows that
    // printing clears formulas left by an earlier run.
    reports::Report().setFormula(0, QStringLiteral("Avanzo='di prima'"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Print);
    EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.texts().join('|').toStdString();
    const reports::ReportRequest& request = reports::Report();
    EXPECT_EQ(request.templatePath(), platform::programPath(QStringLiteral("clienti.rpt")));
    // The window title appends the customer's name ("Cliente 2"), and the selection formula picks
    // the row by its code, 2.
    EXPECT_EQ(request.windowTitle(), QStringLiteral("Stampa dei dati del Cliente Cliente 2"));
    EXPECT_EQ(request.selectionFormula(), QStringLiteral("{anagrafica.anag_Contatore} = 2"));
    EXPECT_TRUE(request.formulas().isEmpty());
    // Exactly one job reaches the recording output, with the same title.
    ASSERT_EQ(m_output.jobs.size(), 1);
    EXPECT_EQ(m_output.jobs.first().windowTitle, QStringLiteral("Stampa dei dati del Cliente Cliente 2"));

    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    // A new record has no stored row to print, so Print is refused and no second job is sent.
    editor->Toolbar_Buttonclick(frmAnagrafica::Print);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("E' necessario salvare l'anagrafica prima di stampare.")});
    EXPECT_EQ(m_output.jobs.size(), 1);
}

TEST_F(RegistryEditorTest, HandBackIsCoveredUnlessTheInvoiceAskedForACustomer) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    // framePecetta is a frame laid over toolbar button 10 (HandBack) whenever no invoice is asking
    // for a customer.
    auto* patch = editor->findChild<QFrame*>(QStringLiteral("framePecetta"));
    auto* tenth = editor->findChild<skin::ImageButton*>(QStringLiteral("imgToolbar1(10)"));
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(tenth, nullptr);
    EXPECT_TRUE(patch->isVisible());
    EXPECT_TRUE(patch->geometry().contains(tenth->geometry()));
    // With the button covered, HandBack does nothing: the editor stays open.
    editor->Toolbar_Buttonclick(frmAnagrafica::HandBack);
    EXPECT_EQ(m_screens.find(QStringLiteral("frmAnagrafica")), editor);
    editor->close();
    ASSERT_TRUE(waitUntilClosed());

    // An invoice open but not asking: still covered.
    auto* invoice = new FakeInvoice;
    m_screens.show(invoice);
    editor = openEditor();
    // An open invoice whose request flag is false leaves the button covered.
    EXPECT_TRUE(editor->findChild<QFrame*>(QStringLiteral("framePecetta"))->isVisible());
    editor->close();
    ASSERT_TRUE(waitUntilClosed());
}

// An invoice open in the screen area that asks for a new customer.
class InvoiceAsking : public RegistryEditorTest {
protected:
    // What the invoice editor's new-customer action does.
    frmAnagrafica* askForNewCustomer() {
        // The invoice must be shown and flagged before the editor opens, because the editor checks
        // for an asking invoice while it is being set up.
        invoice = new FakeInvoice;
        m_screens.show(invoice);
        invoice->setBlnRichiamata(true);
        frmAnagrafica* editor = openEditor();
        // invokeMethod calls startNewRecord by name through Qt's meta-object system; it returns
        // false if no such invokable method exists, which this check catches.
        EXPECT_TRUE(QMetaObject::invokeMethod(editor, "startNewRecord"));
        // The flag is lowered right after opening, so the editor must have noted the request
        // already; later tests raise it again before HandBack.
        invoice->setBlnRichiamata(false);
        return editor;
    }

    // Null until askForNewCustomer runs.
    FakeInvoice* invoice = nullptr;
};

TEST_F(InvoiceAsking, NewCustomerGoesBackToTheInvoiceThatAskedForIt) {
    addCustomers(2);
    frmAnagrafica* editor = askForNewCustomer();

    // Opened on request from an invoice, the HandBack button is uncovered and a new record is
    // waiting.
    EXPECT_FALSE(editor->findChild<QFrame*>(QStringLiteral("framePecetta"))->isVisible());
    EXPECT_EQ(editor->datPrimaryRs().editMode(), data::EditMode::Adding);
    type(editor, 1, QStringLiteral("Cliente nuovo"));
    type(editor, 2, QStringLiteral("Via Po 4"));
    type(editor, 4, QStringLiteral("Asti"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    // The saved customer gets code 3 after the two seeded ones; HandBack then sends "3" to the
    // invoice, lowers its flag, and closes the editor.
    EXPECT_EQ(line(editor, 0)->text(), QStringLiteral("3"));

    invoice->setBlnRichiamata(true);
    editor->Toolbar_Buttonclick(frmAnagrafica::HandBack);
    EXPECT_EQ(invoice->received, QStringList{QStringLiteral("3")});
    EXPECT_FALSE(invoice->blnRichiamata());
    EXPECT_TRUE(waitUntilClosed());
}

TEST_F(RegistryEditorTest, HandBackToAnInvoiceClosedMeanwhileIsReported) {
    addCustomers(1);
    auto* invoice = new FakeInvoice;
    m_screens.show(invoice);
    invoice->setBlnRichiamata(true);
    frmAnagrafica* editor = openEditor();
    invoice->setBlnRichiamata(false);
    // The invoice asked and then closed before HandBack, so the editor has nobody to hand back to.
    ui::Screens::close(invoice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_screens.find(QStringLiteral("frmFattura")) == nullptr; }));
    editor->Toolbar_Buttonclick(frmAnagrafica::HandBack);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    // Said in words, not as a failure with a number.
    EXPECT_NE(m_dialogs.last().title, QStringLiteral("Errore"));
    EXPECT_TRUE(m_dialogs.last().text.startsWith(
        QStringLiteral("La fattura che aveva chiesto la nuova anagrafica è stata chiusa.")));
    EXPECT_FALSE(m_dialogs.last().text.contains(QStringLiteral("Errore numero")));
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Information);
}

TEST_F(RegistryEditorTest, ChangesAreWrittenWhenTheEditorCloses) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    type(editor, 5, QStringLiteral("011 555 1234"));
    // Closing with a pending change writes it, with no question and no confirmation needed.
    ui::Screens::close(editor);
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(m_db->scalar(QStringLiteral("select anag_Telefono from Anagrafica where anag_Contatore = 1"))
                  .toString(),
              QStringLiteral("011 555 1234"));
}

TEST_F(RegistryEditorTest, RichiamaAnagraficaOpensTheEditorOnTheCustomer) {
    addCustomers(8);
    // Opens the editor directly on customer 7 out of 8.
    registry::RichiamaAnagrafica(QStringLiteral("7"));
    auto* editor = qobject_cast<frmAnagrafica*>(m_screens.find(QStringLiteral("frmAnagrafica")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(line(editor, 0)->text(), QStringLiteral("7"));
    EXPECT_EQ(position(editor), QStringLiteral(" 7 di 8"));

    // A second call moves the same window to record 3 instead of opening another.
    registry::RichiamaAnagrafica(QStringLiteral("3"));
    EXPECT_EQ(m_area.subWindowList().size(), 1);
    EXPECT_EQ(position(editor), QStringLiteral(" 3 di 8"));

    // A code with no match, including one carrying SQL text such as "3 or 1=1", leaves the editor
    // on record 3 and raises no dialog.
    registry::RichiamaAnagrafica(QStringLiteral("99"));
    registry::RichiamaAnagrafica(QStringLiteral("3 or 1=1"));
    EXPECT_EQ(position(editor), QStringLiteral(" 3 di 8"));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(RegistryEditorTest, SearchClosesTheEditorAndOpensTheRegistrySearch) {
    addCustomers(1);
    bool searched = false;
    m_screens.registerScreen(QStringLiteral("frmCercaAnagrafica"), [&] {
        searched = true;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("frmCercaAnagrafica"));
        return w;
    });
    frmAnagrafica* editor = openEditor();
    // Search with nothing pending closes the editor and opens the search screen at the top-left of
    // the area.
    editor->Toolbar_Buttonclick(frmAnagrafica::Search);
    EXPECT_TRUE(searched);
    EXPECT_TRUE(waitUntilClosed());
    QWidget* search = m_screens.find(QStringLiteral("frmCercaAnagrafica"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->parentWidget()->pos(), QPoint(0, 0));
}

TEST_F(RegistryEditorTest, KeyboardReachesTheFieldsTopToBottomAndTheActions) {
    addCustomers(3);
    frmAnagrafica* editor = openEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == text(editor, 1); }));
    QStringList visited;
    for (int i = 0; i < 10; ++i) {
        // Each Tab moves focus from whichever widget holds it, so the loop records the real tab
        // order starting at the name field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // The focus look, and the name that stays bold once left.
    EXPECT_EQ(line(editor, 2)->palette().color(QPalette::Base),
              QApplication::palette(line(editor, 2)).color(QPalette::Base));
    EXPECT_FALSE(line(editor, 2)->font().bold());
    // The name stays bold after focus leaves it, with no text left selected.
    EXPECT_TRUE(text(editor, 1)->font().bold());
    EXPECT_FALSE(text(editor, 1)->textCursor().hasSelection());
    // The note field keeps its own background colour.
    EXPECT_EQ(text(editor, 8)->palette().color(QPalette::Base), QColor(192, 192, 255));
    EXPECT_EQ(visited, (QStringList{"txtFields(2)", "txtFields(3)", "txtFields(4)", "txtFields(9)",
                                    "txtFields(5)", "txtFields(6)", "txtFields(11)", "txtFields(7)",
                                    "txtFields(10)", "txtFields(8)"}));
    // The electronic invoicing fields follow the note field in tab order.
    for (const char* next : {"txtFields(12)", "txtFields(13)", "txtFields(14)", "txtFields(15)"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
    // Ctrl+PageDown moves to the next record and Ctrl+End to the last; Ctrl+S inside a field
    // saves, as the toolbar button does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(position(editor), QStringLiteral(" 2 di 3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(position(editor), QStringLiteral(" 3 di 3"));
    type(editor, 6, QStringLiteral("02 123"));
    QTest::keyClick(line(editor, 6), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs.texts(), QStringList{kSaved});
}

TEST_F(RegistryEditorTest, FocusGoesToTheNameOnlyWhenTheEditorBecomesTheActiveScreen) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == text(editor, 1); }));

    // A box over the main window and back: the user's place is kept.
    line(editor, 7)->setFocus();
    QWidget box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    m_area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_area));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == line(editor, 7); }));

    // Another screen and back: the name.
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("frmAltro"));
    auto* otherField = new QLineEdit(other);
    m_screens.show(other);
    otherField->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == otherField; }));
    m_screens.open(QStringLiteral("frmAnagrafica"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == text(editor, 1); }));
}

// On an empty register the first customer closes the editor when saved: an invoice that asked for
// it gets it first.
TEST_F(InvoiceAsking, TheFirstCustomerGoesBackBeforeTheEditorCloses) {
    // The register is empty, so saving closes the editor; the invoice must receive code "1" before
    // that close.
    frmAnagrafica* editor = askForNewCustomer();
    type(editor, 1, QStringLiteral("Primo Cliente"));
    type(editor, 2, QStringLiteral("Via Po 4"));
    type(editor, 4, QStringLiteral("Asti"));
    editor->Toolbar_Buttonclick(frmAnagrafica::Save);
    EXPECT_EQ(m_dialogs.last().text, kSaved);
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_EQ(customerCount(), 1);
    EXPECT_EQ(invoice->received, QStringList{QStringLiteral("1")});
}

// A name emptied and left by a move or a close is never stored: discard it or stay.
TEST_F(RegistryEditorTest, ARefusedRecordIsNeverWrittenByAMoveOrAClose) {
    addCustomers(2);
    frmAnagrafica* editor = openEditor();
    // Emptying the name makes the record fail the required-field rule.
    type(editor, 1, QString());
    m_dialogs.answer(platform::Answer::No);
    // Moving with a refused record asks whether to discard the changes; No keeps the editor on
    // record 1.
    editor->Toolbar_Buttonclick(frmAnagrafica::Next);
    EXPECT_TRUE(m_dialogs.last().text.endsWith(QStringLiteral("Annullare le modifiche e proseguire?")));
    EXPECT_EQ(position(editor), QStringLiteral(" 1 di 2"));
    m_dialogs.answer(platform::Answer::No);
    // Closing asks the same question: No keeps the editor open, and Yes closes it without writing.
    ui::Screens::close(editor);
    EXPECT_EQ(m_screens.find(QStringLiteral("frmAnagrafica")), editor);
    m_dialogs.answer(platform::Answer::Yes);
    ui::Screens::close(editor);
    ASSERT_TRUE(waitUntilClosed());
    // The original name "Cliente 1" is still stored, so the emptied name never reached the table.
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select count(*) from Anagrafica where anag_Denominazione = 'Cliente 1'"))
            .toInt(),
        1);

    // New and left at once stores nothing.
    editor = openEditor();
    m_dialogs.clear();
    // A new record left at once, with nothing typed, is dropped silently: no dialog, and still two
    // rows.
    editor->Toolbar_Buttonclick(frmAnagrafica::New);
    editor->Toolbar_Buttonclick(frmAnagrafica::First);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(customerCount(), 2);
}

// The records cannot be read (the table is gone): a clear message, the editor closes, nothing
// crashes.
TEST_F(RegistryEditorTest, AnUnreadableRegisterClosesTheEditorWithAMessage) {
    // Dropping the table makes the first read fail while the editor opens.
    m_db->execute(QStringLiteral("drop table Anagrafica"));
    openEditor();
    ASSERT_FALSE(m_dialogs.shown().isEmpty());
    EXPECT_TRUE(m_dialogs.last().text.startsWith(QStringLiteral("Impossibile leggere i dati dall'archivio")));
    // The editor closes itself after the message instead of staying open with no data.
    EXPECT_TRUE(waitUntilClosed());
}
