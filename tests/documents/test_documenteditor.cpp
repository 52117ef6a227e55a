/*
 * Drives the invoice editor end to end through EditorFixture: open() gives the editor inside the
 * MDI area, click() presses its toolbar buttons, type() and editCell() enter values, and count()
 * queries the database to see what was actually written. The dialogs and pick lists are fakes.
 * They record what the editor shows and return answers queued before the action that raises them,
 * so every answer must be set before its click. Tests cover opening, moving between documents,
 * numbering new documents, saving and deleting with confirmations and refused writes, printing,
 * date fields, customer and article picks, and the line grid with the header totals it keeps
 * stored.
 */
#include "documents/documenteditor.h"

#include "data/datasource.h"
#include "data/recordset.h"
#include "editorfixture.h"
#include "ui/datagrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using documents::DocumentEditor;
using documents_test::EditorFixture;

namespace {

// Columns of the invoice grid.
enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };

// Message shown after a successful save. Several tests look for it to tell a completed write from
// a refused one.
const QString kSaved = QStringLiteral("La fattura è stata salvata");

}  // namespace

// Gives the editor tests one name for EditorFixture's database, fake dialogs, picks and report
// output.
class InvoiceEditor : public EditorFixture {};

// On an archive that already holds invoices, opening loads the first number and fills header,
// customer, lines and totals. It shows no dialog and starts in no edit mode.
TEST_F(InvoiceEditor, OpensOnTheLowestNumberWithItsLinesCustomerAndTotals) {
    addTenInvoices();
    DocumentEditor* editor = open();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->objectName(), "frmFattura");
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(text("txtToolBar"), "Fattura: 1 di 10");
    EXPECT_EQ(text("txtCliente"), "Rossi S.r.l.");
    EXPECT_EQ(text("txtFields(1)"), "01/06/2005");
    EXPECT_EQ(grid()->recordCount(), 2);
    EXPECT_EQ(grid()->cellText(0, Iva), "Aliquota ordinaria 22%");
    // 57,95 is 47,50 × 1,22, the 22% rate shown on the first line, so the VAT-inclusive total
    // agrees with the taxable one.
    EXPECT_EQ(text("txtTotaleIvato"), "57,95");
    EXPECT_EQ(text("txtTotale"), "47,50");
    // Copies and preview are the editor's defaults at opening.
    EXPECT_EQ(text("txtCopie"), "2");
    EXPECT_TRUE(widget<QCheckBox>("chkAnteprima")->isChecked());
    // Nine image holders, imgToolbar1(1) to imgToolbar1(9), must exist as children even though the
    // toolbar holding the buttons stays hidden.
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(editor->findChild<QWidget*>(QStringLiteral("imgToolbar1(%1)").arg(i)));
    EXPECT_FALSE(widget<QToolBar>("Toolbar1")->isVisible());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(editor->editMode(), data::EditMode::None);
}

// A second open() returns the editor already open instead of creating another subwindow.
TEST_F(InvoiceEditor, OneInstanceOnly) {
    DocumentEditor* first = open();
    EXPECT_EQ(open(), first);
    EXPECT_EQ(area.subWindowList().size(), 1);
}

// With no invoice stored, the editor explains the situation, enters Adding with the first number
// prefilled, and the position reads 0 of 0.
TEST_F(InvoiceEditor, FirstDocumentOfAnEmptyArchiveIsSavedAndTheEditorCloses) {
    DocumentEditor* editor = open();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              "In questo momento non sono presenti fatture in archivio. La prima fattura è pronta "
              "per essere inserita. \r\nCompletare i dati, quindi premere il tasto salva per "
              "salvare la prima fattura.");
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
    EXPECT_EQ(editor->editMode(), data::EditMode::Adding);
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(text("txtFields(1)"), "15/06/2005");
    EXPECT_EQ(text("txtToolBar"), "Fattura: 0 di 0");

    // Without a customer nothing is written.
    click(DocumentEditor::Save);
    // The save is refused while the customer field is empty; a count of zero shows no header row
    // was written.
    EXPECT_EQ(dialogs.last().text,
              "I campi Numero Fattura, Data e Cliente sono obbligatori.\r\nImpossibile salvare la fattura "
              "corrente.");
    EXPECT_EQ(count("select count(*) from Fattura"), 0);

    // Queues the customer id and display name that the next customer search returns, so it must
    // come before the click on cmdCercaAnagrafica.
    picks.answer(rossi, "Rossi S.r.l.");
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    click(DocumentEditor::Save);
    EXPECT_EQ(dialogs.last().text, kSaved);
    // Once the first document is saved the editor closes itself; QTRY_VERIFY waits until the
    // deferred close clears m_editor.
    QTRY_VERIFY(!m_editor);
    // The date is stored in ISO year-month-day form while the field shows day/month/year.
    EXPECT_EQ(
        count("select count(*) from Fattura where fat_Numero = ? and fat_Data = ? and fat_Codice_Cliente = ?",
              {"05-00001", "2005-06-15", rossi}),
        1);
}

TEST_F(InvoiceEditor, NewNumbersTheDocumentAndSaveShowsItLast) {
    addTenInvoices();
    DocumentEditor* editor = open();
    // Checking Pagata before moving on makes sure New must clear the box. The dialogs.clear()
    // below drops whatever these steps showed, so the later check sees only the save message.
    widget<QCheckBox>("chkPagata")->click();
    click(DocumentEditor::Next);
    dialogs.clear();

    click(DocumentEditor::New);
    EXPECT_EQ(editor->editMode(), data::EditMode::Adding);
    // The next number follows the highest stored one: after 05-00010 comes 05-00011.
    EXPECT_EQ(text("txtFields(0)"), "05-00011");
    // After New the date field shows a two-digit year, unlike the four-digit form used when the
    // editor starts on an empty archive.
    EXPECT_EQ(text("txtFields(1)"), "15/06/05");
    EXPECT_EQ(text("txtFields(3)"), "");
    EXPECT_FALSE(widget<QCheckBox>("chkPagata")->isChecked());
    // An unsaved document is not counted yet, so the position reads 0 of 10 until Save makes it 11
    // of 11.
    EXPECT_EQ(text("txtToolBar"), "Fattura: 0 di 10");
    EXPECT_EQ(grid()->recordCount(), 0);
    EXPECT_EQ(text("txtTotale"), "0,00");
    EXPECT_EQ(text("txtTotaleIvato"), "0,00");

    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    click(DocumentEditor::Save);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaved});
    EXPECT_EQ(text("txtFields(0)"), "05-00011");
    EXPECT_EQ(text("txtToolBar"), "Fattura: 11 di 11");
    EXPECT_EQ(editor->editMode(), data::EditMode::None);
    // fat_Pagato = 0 shows that the Pagata box cleared by New was stored unchecked.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = ? and fat_Data = ? and fat_Pagato = 0",
                    {"05-00011", "2005-06-15"}),
              1);
}

// Another writer took the number between New and Save: the header never goes under it, and the
// next free number is offered.
TEST_F(InvoiceEditor, ANumberTakenMeanwhileIsNeverWrittenAndTheNextFreeOneIsOffered) {
    addTenInvoices();
    DocumentEditor* editor = open();
    click(DocumentEditor::New);
    EXPECT_EQ(text("txtFields(0)"), "05-00011");
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    // Stores 05-00011 behind the editor's back, as a second writer would, after New has already
    // proposed that number.
    addInvoice("05-00011");
    // Lines an abandoned document left behind keep their number taken as well.
    addLine("05-00012", "Rimasta", 1, 10, 10, 12.2);
    dialogs.clear();

    // 05-00011 now has a header and 05-00012 has orphan lines, so the first free number is
    // 05-00013. Answering No to that offer leaves the document in Adding with nothing written.
    dialogs.answer(platform::Answer::No);
    click(DocumentEditor::Save);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains("Il primo numero libero è 05-00013"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(editor->editMode(), data::EditMode::Adding);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = ? and fat_Codice_Cliente = ?",
                    {"05-00011", rossi}),
              0);

    dialogs.clear();
    // Answering Yes adopts the offered number and saves under it in the same click.
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Save);
    EXPECT_EQ(text("txtFields(0)"), "05-00013");
    EXPECT_EQ(editor->editMode(), data::EditMode::None);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = ? and fat_Codice_Cliente = ?",
                    {"05-00013", rossi}),
              1);
    // Twelve headers: the ten from setup, the one inserted meanwhile and the one just saved. The
    // orphan lines add no header.
    EXPECT_EQ(count("select count(*) from Fattura", {}), 12);
}

// A number of a later year (from an installation whose clock is ahead) or of another form: New
// and Save still offer free numbers of this year, and Save asks once.
TEST_F(InvoiceEditor, NumbersOfALaterYearNeverMakeNewOrSaveOfferATakenNumber) {
    // 06-00001 and FT-0001 would sort above every 05- number, yet New still proposes 05-00011. The
    // next number is therefore found among numbers with the 05- prefix only.
    addTenInvoices();
    addInvoice("06-00001");
    addInvoice("FT-0001");
    DocumentEditor* editor = open();
    click(DocumentEditor::New);
    EXPECT_EQ(text("txtFields(0)"), "05-00011");
    EXPECT_EQ(grid()->recordCount(), 0);
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    addInvoice("05-00011");
    dialogs.clear();

    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Save);
    // Exactly two dialogs: the free-number question, which consumes the queued Yes, and the save
    // confirmation.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.shown().first().text.contains("Il primo numero libero è 05-00012"));
    EXPECT_EQ(dialogs.last().text, kSaved);
    EXPECT_EQ(editor->editMode(), data::EditMode::None);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = ? and fat_Codice_Cliente = ?",
                    {"05-00012", rossi}),
              1);
    // Saving the new document leaves the two lines of 05-00001 untouched.
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001'"), 2);
}

// Each of New, Search and Delete is refused with its own message while unsaved edits exist. The
// editor stays open and the edited date stays in the field.
TEST_F(InvoiceEditor, NewSearchAndDeleteAreRefusedWhileTheDocumentIsChanged) {
    addTenInvoices();
    const struct {
        int button;
        QString message;
    } cases[] = {
        {DocumentEditor::New, "I dati non sono stati salvati. Salvare prima di inserire una nuova fattura."},
        {DocumentEditor::Search, "I dati non sono stati salvati. Salvare prima di ricercare una fattura."},
        {DocumentEditor::Delete, "I dati non sono stati salvati. Salvare prima di cancellare una fattura."},
    };
    DocumentEditor* editor = open();
    // Typing into a header field is enough to switch the editor into Editing.
    type("txtFields(1)", "02/06/2005");
    ASSERT_EQ(editor->editMode(), data::EditMode::Editing);
    for (const auto& c : cases) {
        dialogs.clear();
        click(c.button);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().text, c.message);
        EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
        // ASSERT rather than EXPECT, because an accepted Search closes the editor and the text()
        // calls below would find no widget.
        ASSERT_TRUE(m_editor);
        EXPECT_EQ(text("txtFields(0)"), "05-00001");
        EXPECT_EQ(text("txtFields(1)"), "02/06/2005");
    }
    // None of the refused actions wrote or deleted a header.
    EXPECT_EQ(count("select count(*) from Fattura"), 10);
}

TEST_F(InvoiceEditor, DeleteAskedNoKeepsEverythingAndYesRemovesTheHeaderWithItsLines) {
    addTenInvoices();
    open();
    click(DocumentEditor::Next);
    // A line is added to 05-00002 directly in the database, so a successful delete must remove
    // lines as well as the header.
    addLine("05-00002", "Dado", 1, 1, 1, 1.2);
    // With no Yes queued the confirmation is declined: the header count stays at 10 and the
    // position does not move.
    click(DocumentEditor::Delete);
    EXPECT_EQ(dialogs.last().text, "Cancellare definitivamente la fattura corrente?");
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(count("select count(*) from Fattura"), 10);
    EXPECT_EQ(text("txtToolBar"), "Fattura: 2 di 10");

    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Delete);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00002'"), 0);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00002'"), 0);
    // Only the two lines of 05-00001 remain among all stored lines.
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura]"), 2);
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    // After a deletion the editor goes back to the first document, and the count drops from 10 to
    // 9.
    EXPECT_EQ(text("txtToolBar"), "Fattura: 1 di 9");

    // The last document of the archive goes the same way.
    click(DocumentEditor::Last);
    // Deleting 05-00010, the last document, asks exactly once and also falls back to the first
    // document with its totals reloaded.
    dialogs.clear();
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Delete);
    EXPECT_EQ(dialogs.texts(), QStringList{"Cancellare definitivamente la fattura corrente?"});
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00010'"), 0);
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(text("txtToolBar"), "Fattura: 1 di 8");
    EXPECT_EQ(text("txtTotaleIvato"), "57,95");
}

TEST_F(InvoiceEditor, ARefusedHeaderDeletionKeepsItsLines) {
    addTenInvoices();
    // The trigger aborts any deletion of header 05-00001. The editor must report an error titled
    // Errore and must keep both the header and its two lines.
    db->execute(
        "create trigger keep_first before delete on Fattura when old.fat_Numero = '05-00001' "
        "begin select raise(abort, 'fattura bloccata'); end");
    open();
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Delete);
    EXPECT_EQ(dialogs.last().title, "Errore");
    EXPECT_EQ(count("select count(*) from Fattura"), 10);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001'"), 2);
    // The last log line ends with the form and handler tag of the action that failed.
    EXPECT_TRUE(logLines().last().endsWith("<frmFattura.toolbar_Buttonclick>"));
}

// Deleting the sole document empties both tables. The editor then starts a fresh document in
// Adding with the first number, an empty grid and zero totals.
TEST_F(InvoiceEditor, DeletingTheOnlyDocumentStartsAFreshOne) {
    addInvoice("05-00004", rossi);
    addLine("05-00004", "Vite", 1, 5, 5, 6);
    DocumentEditor* editor = open();
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Delete);
    EXPECT_EQ(count("select count(*) from Fattura"), 0);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura]"), 0);
    EXPECT_EQ(dialogs.shown().last().title, "Tessaro");
    EXPECT_EQ(editor->editMode(), data::EditMode::Adding);
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(grid()->recordCount(), 0);
    EXPECT_EQ(text("txtTotaleIvato"), "0,00");
}

TEST_F(InvoiceEditor, AFailedWriteIsReportedAndNeverConfirmed) {
    addTenInvoices();
    DocumentEditor* editor = open();
    click(DocumentEditor::New);
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    // The file refuses the header (a rule an SQLite tool added to it).
    db->execute(
        "create trigger Rifiuta before insert on Fattura begin select raise(abort, 'rifiutata'); end");
    dialogs.clear();
    click(DocumentEditor::Save);
    // One error dialog and no save message; the document stays in Adding so the user can retry.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().title, "Errore");
    EXPECT_FALSE(dialogs.texts().contains(kSaved));
    EXPECT_EQ(editor->editMode(), data::EditMode::Adding);
    EXPECT_TRUE(logLines().last().endsWith("<frmFattura.toolbar_Buttonclick>"));
}

// Previous on the first document and Next on the last leave the document in place, and the
// position text follows each move.
TEST_F(InvoiceEditor, MovesStopAtBothEnds) {
    addTenInvoices();
    open();
    const struct {
        int button;
        QString number, position;
    } steps[] = {
        {DocumentEditor::Previous, "05-00001", "Fattura: 1 di 10"},
        {DocumentEditor::Next, "05-00002", "Fattura: 2 di 10"},
        {DocumentEditor::Next, "05-00003", "Fattura: 3 di 10"},
        {DocumentEditor::Last, "05-00010", "Fattura: 10 di 10"},
        {DocumentEditor::Next, "05-00010", "Fattura: 10 di 10"},
        {DocumentEditor::Previous, "05-00009", "Fattura: 9 di 10"},
        {DocumentEditor::First, "05-00001", "Fattura: 1 di 10"},
    };
    for (const auto& s : steps) {
        click(s.button);
        EXPECT_EQ(text("txtFields(0)"), s.number);
        EXPECT_EQ(text("txtToolBar"), s.position);
    }
    // Moving away reloads the lines and totals of the document shown.
    EXPECT_EQ(grid()->recordCount(), 2);
    EXPECT_EQ(text("txtTotaleIvato"), "57,95");
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(InvoiceEditor, PrintIsRefusedWhileAddingAndPrintsOneCopyForZero) {
    addTenInvoices();
    open();
    const struct {
        QString copies;
        bool preview;
        int printed;
    } cases[] = {
        {"0", true, 1},
        {"", false, 1},
        {"3", false, 3},
        {"2,5", true, 2},
    };
    // Each case sets copies and preview, then prints. "0" and an empty field give one copy, "3"
    // gives three, "2,5" gives two. The preview box chooses between preview and printer.
    for (const auto& c : cases) {
        output.jobs.clear();
        field("txtCopie")->setText(c.copies);
        widget<QCheckBox>("chkAnteprima")->setChecked(c.preview);
        click(DocumentEditor::Print);
        ASSERT_EQ(output.jobs.size(), 1u) << c.copies.toStdString();
        EXPECT_EQ(output.jobs.front().copies, c.printed);
        EXPECT_EQ(output.jobs.front().destination,
                  c.preview ? reports::Destination::Preview : reports::Destination::Printer);
        EXPECT_EQ(output.jobs.front().windowTitle, "Stampa della fattura numero 05-00001");
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());

    output.jobs.clear();
    // A new unsaved document cannot be printed; the message appears and no job reaches the output.
    click(DocumentEditor::New);
    click(DocumentEditor::Print);
    EXPECT_EQ(dialogs.last().text, "E' necessario salvare la fattura prima di stampare.");
    EXPECT_TRUE(output.jobs.empty());
}

TEST_F(InvoiceEditor, CustomerPickShowsTheNameAndCancelKeepsIt) {
    addTenInvoices();
    const QVariant bianchi = addCustomer("Bianchi & Figli");
    open();
    // Queues the new customer's id and name; the first click takes them.
    picks.answer(bianchi, "Bianchi & Figli");
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    ASSERT_EQ(picks.asked.size(), 1);
    // QryTable records which table the pick list was asked to search.
    EXPECT_EQ(picks.asked.last().QryTable, "Anagrafica");
    EXPECT_EQ(text("txtFields(2)"), bianchi.toString());
    EXPECT_EQ(text("txtCliente"), "Bianchi & Figli");

    // No answer is queued this time, so the pick acts as a cancel and leaves both the id and the
    // name as they were.
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    EXPECT_EQ(text("txtFields(2)"), bianchi.toString());
    EXPECT_EQ(text("txtCliente"), "Bianchi & Figli");
}

TEST_F(InvoiceEditor, DateFieldsAreCheckedOnLeaving) {
    addTenInvoices();
    open();
    const struct {
        QString typed, shown;
    } cases[] = {
        {"010105", "01/01/2005"},
        {"31/02/2005", ""},
        {"3/4/05", "03/04/2005"},
        {"domani", ""},
    };
    // Each value is typed into the invoice date and the payment date, then checked after leaving
    // the field. Six digits read as day, month and two-digit year, short parts are padded to two
    // digits, and an impossible day or a word empties the field.
    for (const QString name : {"txtFields(1)", "txtFields(3)"})
        for (const auto& c : cases) {
            type(name, c.typed);
            EXPECT_EQ(text(name), c.shown) << name.toStdString() << " " << c.typed.toStdString();
        }
}

TEST_F(InvoiceEditor, CheckingPagataFillsAnEmptyPaymentDateOnly) {
    addTenInvoices();
    open();
    auto* paid = widget<QCheckBox>("chkPagata");
    // The first check fills the empty payment date with the fixture's today. Unchecking, typing a
    // date and checking again keeps the typed date.
    paid->click();
    EXPECT_EQ(text("txtFields(3)"), "15/06/2005");
    paid->click();
    type("txtFields(3)", "01/06/2005");
    paid->click();
    EXPECT_TRUE(paid->isChecked());
    EXPECT_EQ(text("txtFields(3)"), "01/06/2005");
    click(DocumentEditor::Save);
    EXPECT_EQ(dialogs.last().text, kSaved);
    // A checked Pagata is stored as -1, and the typed date is stored in ISO form.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00001' and fat_Pagato = -1 and "
                    "fat_Data_Pagamento = '2005-06-01'"),
              1);
}

TEST_F(InvoiceEditor, RenumberingANewDocumentOnly) {
    addTenInvoices();
    open();
    // A saved document refuses renumbering.
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(dialogs.last().text, "La fattura è già stata salvata. Impossibile cambiare il numero.");

    click(DocumentEditor::New);
    // Queues the text the next input box returns. The editor expands it under the 05- prefix to
    // five digits, so 7 becomes 05-00007, which already exists and is refused.
    dialogs.answerInput("7");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(text("txtFields(0)"), "05-00011");
    EXPECT_EQ(dialogs.last().text,
              "La fattura inserita risulta già esistente. Impossibile assegnare il numero "
              "05-00007 alla fattura corrente");
    // Lines left under a number without their document are no document's: never adopted.
    addLine("05-00042", "Riga rimasta", 1, 2, 2, 2.4);
    // 42 is refused too, because orphan lines already use 05-00042; the grid stays empty, so those
    // lines are not adopted.
    dialogs.answerInput("42");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(text("txtFields(0)"), "05-00011");
    EXPECT_EQ(grid()->recordCount(), 0);
    EXPECT_TRUE(dialogs.last().text.contains("Impossibile assegnare il numero 05-00042"));
    // 43 is free, so the number changes to 05-00043.
    dialogs.answerInput("43");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(text("txtFields(0)"), "05-00043");
}

// Each test starts on one invoice with no lines plus a 20% VAT code. newRow is the index of the
// grid's blank append row, equal to its record count.
class InvoiceLines : public EditorFixture {
protected:
    void SetUp() override {
        twenty = addVat(20, "Aliquota 20%");
        addInvoice("05-00001", rossi);
        open();
        newRow = grid()->recordCount();
    }
    QVariant twenty;
    int newRow = 0;
};

TEST_F(InvoiceLines, AmountFollowsPriceAndQuantityAsTyped) {
    const struct {
        QString quantity, price;
        QString amount, quantityAfter, priceAfter;
    } cases[] = {
        {"3", "12,5", "37,5", "3", "12,5"}, {"3", "-", "", "3", "-"},      {"-", "10", "0", "0", "10"},
        {"2", "abc", "0", "2", "0"},        {"2", "-5", "-10", "2", "-5"},
    };
    // For each case the test types quantity, then price, and reads back the amount and both
    // fields. For example, 3 × 12,5 gives 37,5. A lone "-" price leaves the amount empty and keeps
    // the "-". A "-" quantity becomes 0 with amount 0, "abc" becomes 0, and a negative price gives
    // a negative amount.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString() + " x " + c.price.toStdString());
        editCell(newRow, Descrizione, "Riga");
        editCell(newRow, Quantita, c.quantity);
        editCell(newRow, Prezzo, c.price);
        EXPECT_EQ(grid()->cellText(newRow, Importo), c.amount);
        EXPECT_EQ(grid()->cellText(newRow, Quantita), c.quantityAfter);
        EXPECT_EQ(grid()->cellText(newRow, Prezzo), c.priceAfter);
        // Discards the typed row so the next case starts on a blank one.
        grid()->cancelRow();
    }
}

TEST_F(InvoiceLines, AStoredLineGetsItsNumberAmountWithVatAndTheHeaderTotals) {
    // 3 × 12,5 gives 37,5 taxable, and 37,5 × 1,20 gives 45 with VAT.
    editCell(newRow, Descrizione, "Vite");
    editCell(newRow, Quantita, "3");
    editCell(newRow, Prezzo, "12,5");
    editCell(newRow, Iva, twenty);
    // Committing the line also writes the new totals into the header row.
    ASSERT_TRUE(grid()->commitRow());
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001' and "
                    "df_Importo = 37.5 and df_Totale_Ivato = 45 and df_IVA = ?",
                    {twenty}),
              1);
    EXPECT_EQ(text("txtTotale"), "37,50");
    EXPECT_EQ(text("txtTotaleIvato"), "45,00");
    // The header holds the new totals with the line, before any Save: a crash now loses nothing.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Imponibile = 37.5 and fat_Totale = 45"), 1);

    // A line without VAT code takes the default code of the settings, the ordinary 22%.
    editCell(newRow + 1, Descrizione, "Senza codice");
    editCell(newRow + 1, Quantita, "1");
    editCell(newRow + 1, Prezzo, "10");
    ASSERT_TRUE(grid()->commitRow());
    // The default code is looked up by its 22% rate. 10 × 1,22 = 12,2, so the header reaches 45 +
    // 12,2 = 57,20.
    const QVariant ordinary = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Descrizione = 'Senza codice' and "
                    "df_IVA = ? and df_Totale_Ivato = 12.2",
                    {ordinary}),
              1);
    EXPECT_EQ(text("txtTotaleIvato"), "57,20");

    // Deleting the lines brings the totals back to 0, and they are stored with the header.
    for (int row : {1, 0}) {
        // Rows go from the bottom up, so deleting row 1 does not shift row 0.
        grid()->setCurrentCell(row, Descrizione);
        // A line goes only once the user has said so.
        dialogs.clear();
        dialogs.answer(platform::Answer::No);
        // deleteCurrentRow returns false when the confirmation is declined, and the line stays.
        EXPECT_FALSE(grid()->deleteCurrentRow());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().text, "Eliminare la riga selezionata?");
        dialogs.answer(platform::Answer::Yes);
        ASSERT_TRUE(grid()->deleteCurrentRow());
    }
    EXPECT_EQ(text("txtTotale"), "0,00");
    EXPECT_EQ(text("txtTotaleIvato"), "0,00");
    EXPECT_EQ(count("select count(*) from Fattura where fat_Totale = 0 and fat_Imponibile = 0"), 1);
    click(DocumentEditor::Save);
    // Saving after the deletions keeps the zero totals already stored.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Totale = 0 and fat_Imponibile = 0"), 1);
}

TEST_F(InvoiceLines, ALineWhoseTotalsCannotBeStoredIsNotStoredEither) {
    // The first line, 2 × 5 = 10, is stored before the trigger exists, so the header's taxable
    // amount is 10.
    editCell(newRow, Descrizione, "Vite");
    editCell(newRow, Quantita, "2");
    editCell(newRow, Prezzo, "5");
    ASSERT_TRUE(grid()->commitRow());
    // The file refuses the header's new totals (a rule an SQLite tool added to it).
    db->execute(
        "create trigger Rifiuta before update of fat_Totale on Fattura begin "
        "select raise(abort, 'rifiutata'); end");
    dialogs.clear();
    editCell(newRow + 1, Descrizione, "Dado");
    editCell(newRow + 1, Quantita, "1");
    editCell(newRow + 1, Prezzo, "3");
    // The commit fails because the update of fat_Totale is aborted. Neither the second line nor
    // the new totals are stored, and exactly one error is shown.
    EXPECT_FALSE(grid()->commitRow());
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Descrizione = 'Dado'"), 0);
    // The line stays on screen as typed, not stored; the stored one is untouched.
    EXPECT_EQ(grid()->cellText(newRow + 1, Descrizione), "Dado");
    EXPECT_EQ(grid()->cellText(newRow, Descrizione), "Vite");
    EXPECT_EQ(count("select count(*) from Fattura where fat_Imponibile = 10"), 1);

    // A deletion goes the same way: the line stays with the totals that include it.
    grid()->cancelRow();
    // After the unsaved row is cancelled, deleting the stored line also needs a header update,
    // which the trigger refuses.
    grid()->setCurrentCell(newRow, Descrizione);
    dialogs.clear();
    dialogs.answer(platform::Answer::Yes);
    EXPECT_FALSE(grid()->deleteCurrentRow());
    // Two dialogs, the confirmation and the error; the line and its row remain.
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Descrizione = 'Vite'"), 1);
    EXPECT_EQ(grid()->recordCount(), newRow + 1);
}

TEST_F(InvoiceLines, ArticlePickFillsTheLineAndCancelLeavesItAsItWas) {
    // The article costs 0,75 under the 20% code.
    addArticle("VT12", "Vite a testa piana", 0.75, twenty);
    picks.answer("VT12", "Vite a testa piana");
    grid()->setCurrentCell(newRow, Descrizione);
    // F4 in the description column opens the article pick. It fills description, quantity 1, price
    // and VAT, so 1 × 0,75 at 20% gives 0,90 once committed.
    QTest::keyClick(grid()->view(), Qt::Key_F4);
    ASSERT_EQ(picks.asked.size(), 1);
    EXPECT_EQ(picks.asked.last().QryTable, "Articoli");
    EXPECT_EQ(grid()->cellText(newRow, Descrizione), "Vite a testa piana");
    EXPECT_EQ(grid()->cellText(newRow, Quantita), "1");
    EXPECT_EQ(grid()->cellText(newRow, Importo), "0,75");
    EXPECT_EQ(grid()->cellText(newRow, Iva), "Aliquota 20%");
    ASSERT_TRUE(grid()->commitRow());
    EXPECT_EQ(text("txtTotaleIvato"), "0,90");

    // Closing the list without a choice leaves a stored line as it was.
    grid()->setCurrentCell(newRow, Descrizione);
    // No answer is queued, so the pick closes without a choice. The stored line stays as it was
    // and the grid leaves no edit pending.
    QTest::keyClick(grid()->view(), Qt::Key_F4);
    EXPECT_EQ(grid()->cellText(newRow, Descrizione), "Vite a testa piana");
    EXPECT_EQ(grid()->cellText(newRow, Prezzo), "0,75");
    EXPECT_EQ(grid()->cellText(newRow, Iva), "Aliquota 20%");
    EXPECT_EQ(grid()->editMode(), data::EditMode::None);
    EXPECT_EQ(
        count("select count(*) from [Dettaglio Fattura] where df_Descrizione = 'Vite a testa piana' and "
              "df_Prezzo = 0.75 and df_IVA = ?",
              {twenty}),
        1);

    // The VAT column offers its list instead of the articles.
    grid()->setCurrentCell(newRow, Iva);
    QTest::keyClick(grid()->view(), Qt::Key_F4);
    EXPECT_EQ(picks.asked.size(), 2);
}

class NewCustomer : public EditorFixture {};

namespace {

// Stands in for the registry editor: remembers what the invoice editor told it.
class RegistryStandIn : public QWidget {
    Q_OBJECT
public:
    // Invokable so the invoice editor can call it by name; it records that a new record was
    // requested.
    Q_INVOKABLE void startNewRecord() { started = true; }
    bool started = false;
    // Copied from the invoice editor's blnRichiamata at the moment this window is shown.
    bool askedForHandBack = false;

protected:
    // Finds the open invoice screen through the screen registry and records whether it had flagged
    // itself as waiting for a customer when this window appeared.
    void showEvent(QShowEvent*) override {
        auto* invoice = dynamic_cast<registry::CustomerRequester*>(
            ui::Screens::instance()->find(QStringLiteral("frmFattura")));
        askedForHandBack = invoice && invoice->blnRichiamata();
    }
};

}  // namespace

TEST_F(NewCustomer, TheRegistryEditorOpensForANewRecordAndHandsTheCustomerBack) {
    addTenInvoices();
    QPointer<RegistryStandIn> registry;
    screens.registerScreen(QStringLiteral("frmAnagrafica"), [&] { return registry = new RegistryStandIn; });
    DocumentEditor* editor = open();
    widget<QAbstractButton>("cmdNuovaAnagrafica")->click();
    ASSERT_TRUE(registry);
    // The flag was set while the registry editor appeared and was cleared again by the time the
    // click returned.
    EXPECT_TRUE(registry->askedForHandBack);
    EXPECT_TRUE(registry->started);
    EXPECT_FALSE(editor->blnRichiamata());

    const QVariant verdi = addCustomer("Verdi Costruzioni");
    // receiveCustomer is the hand-back path. The id fills txtFields(2), the name fills txtCliente,
    // and the editor enters Editing.
    static_cast<registry::CustomerRequester*>(editor)->receiveCustomer(verdi.toString());
    EXPECT_EQ(text("txtFields(2)"), verdi.toString());
    EXPECT_EQ(text("txtCliente"), "Verdi Costruzioni");
    EXPECT_EQ(editor->editMode(), data::EditMode::Editing);
}

TEST_F(InvoiceEditor, SearchClosesTheEditorAndOpensTheInvoiceSearch) {
    addTenInvoices();
    QPointer<QWidget> search;
    screens.registerScreen(QStringLiteral("frmCercaFattura"), [&] { return search = new QWidget; });
    open();
    // Search closes the invoice editor and opens frmCercaFattura. The search widget's parent, its
    // subwindow, sits at the area's origin.
    click(DocumentEditor::Search);
    QTRY_VERIFY(!m_editor);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->parentWidget()->pos(), QPoint(0, 0));
}

#include "test_documenteditor.moc"
