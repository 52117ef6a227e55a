/*
 * Drives the export screens through the calls that the menu and the buttons make. It works on a
 * copied program folder, with a fixed clock and scripted dialogs that record each message and give
 * answers queued in advance. The fixture fills the database, registers the invoice, credit-note
 * and period screens with ui::Screens, and shows the MDI area. Each test then opens screens, acts
 * on them, and checks the files in the export folder, the dialog texts and the records. A last
 * test, outside the fixture, checks that ui::preferOverTextFields lets a menu shortcut win over a
 * line edit that claims the same key.
 */
#include "data/database.h"
#include "documents/documenteditor.h"
#include "einvoice/exportrun.h"
#include "einvoice/frmfatturaelettronica.h"
#include "einvoice/sentfiles.h"
#include "platform/appstate.h"
#include "skin/skinablebutton.h"
#include "support/fixedclock.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"
#include "ui/screens.h"
#include "ui/shortcutpriority.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// A main window's document area on a database with a complete company, a customer and two invoices
// of June 2005 (the fixed clock's month), one of them a line at 22%, the other without lines.
class ExportScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both resource folders are copied into the program folder before the database is opened.
        // EXPECT rather than ASSERT lets SetUp go on, so the later checks report what went wrong.
        EXPECT_TRUE(folder.copyResource(QStringLiteral("xsd")));
        EXPECT_TRUE(folder.copyResource(QStringLiteral("tspix")));
        // The path goes into the shared application state and is also opened here, so the
        // fixture's db and anything that reads PathDatabase work on the same copied file.
        platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
        db = data::openMain(platform::appState().PathDatabase);
        // Gives the company the data the export asks for. The exporter tests show that without the
        // VAT number no file is written.
        db->execute(QStringLiteral(
            "update Impostazione set imp_Denominazione = 'Tessaro S.n.c.', imp_Partita_Iva = '01234567897', "
            "imp_Indirizzo = 'Via Roma 1', imp_CAP = '20100', imp_Localita = 'Milano'"));
        // The one customer has a tax code and no VAT number. The invoices below refer to customer
        // 1, which is taken to be this row of the fresh database.
        db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Codice_Fiscale, anag_Indirizzo, "
                           "anag_Cap, anag_Località) values ('Mario Rossi', 'RSSMRA85T10A562S', 'Via Po 3', "
                           "'10121', 'Torino')"));
        // Both invoices are dated 10 June 2005, inside the fixed clock's month, so the period
        // screen's default dates cover them.
        for (const char* number : {"05-00001", "05-00002"})
            db->execute(
                QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, "
                               "'2005-06-10', 1)"),
                {QString::fromLatin1(number)});
        // Only 05-00001 gets a line, using whatever code the database holds for the 22% rate.
        // 05-00002 stays without lines, and the tests expect it to be refused with "Il documento
        // non ha righe".
        db->execute(
            QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Quantità, "
                           "df_Prezzo, df_Importo, "
                           "df_IVA) select '05-00001', 'Consulenza', 1, 100, 100, IVA_Codice from IVA where "
                           "IVA_Aliquota = 22"));
        // Screens are registered under the names the tests open them by. The export is then run on
        // whichever of them is active.
        screens.registerScreen(
            QStringLiteral("frmFattura"),
            [] { return new documents::DocumentEditor(documents::invoiceKind()); }, ui::Placement::TopLeft);
        screens.registerScreen(
            QStringLiteral("frmNotaCredito"),
            [] { return new documents::DocumentEditor(documents::creditNoteKind()); },
            ui::Placement::TopLeft);
        screens.registerScreen(
            QStringLiteral("frmFatturaElettronica"), [] { return new einvoice::frmFatturaElettronica; },
            ui::Placement::TopLeft);
        // The area is shown, activated and waited for because the keyboard tests and the focus
        // changes in the editor need an active window.
        area.resize(1000, 760);
        area.show();
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    // TearDown runs before any member is destroyed, so the editors close while db, dialogs and the
    // folder still exist.
    void TearDown() override { area.closeAllSubWindows(); }

    // Returns bare file names, not paths. If the export folder does not exist yet, QDir gives an
    // empty list.
    QStringList files() const {
        return QDir(folder.file(QStringLiteral("fatture elettroniche"))).entryList(QDir::Files);
    }

    // Members are built in the order they are declared. area comes before screens, which keeps a
    // pointer to it, so area is destroyed after screens.
    testing_support::ProgramFolderFixture folder;
    testing_support::FixedClock clock;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<data::Database> db;
    QMdiArea area;
    ui::Screens screens{&area};
};

}  // namespace

// With no screen open the export only explains what to open. Then the editor, opened on 05-00001,
// exports it as progressive 00001. Next moves to 05-00002, which has no lines, so it is refused
// and the folder still holds one file. New gives an unsaved record, and the user is asked to save
// it first.
TEST_F(ExportScreensTest, TheMenuActionExportsTheDocumentOfTheActiveEditor) {
    einvoice::exportActiveDocument(screens);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral(
                  "Per creare la fattura elettronica aprire la fattura o la nota di credito da inviare."));

    auto* editor = qobject_cast<documents::DocumentEditor*>(screens.open(QStringLiteral("frmFattura")));
    ASSERT_NE(editor, nullptr);
    einvoice::exportActiveDocument(screens);
    EXPECT_EQ(files(), QStringList{QStringLiteral("IT01234567897_00001.xml")});
    EXPECT_EQ(dialogs.last().text, QStringLiteral("La fattura elettronica è stata creata:\n") +
                                       QDir::toNativeSeparators(folder.file(
                                           QStringLiteral("fatture elettroniche/IT01234567897_00001.xml"))));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);

    // The toolbar handler is called directly with the button's value instead of clicking the
    // toolbar.
    editor->imgToolbar1_Click(documents::DocumentEditor::Next);
    einvoice::exportActiveDocument(screens);
    EXPECT_EQ(files().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Non è stato possibile creare la fattura elettronica per la fattura "
                             "05-00002:\n- Il documento non ha righe"));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);

    editor->imgToolbar1_Click(documents::DocumentEditor::New);
    einvoice::exportActiveDocument(screens);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Salvare il documento prima di creare la fattura elettronica."));
}

// The stamp duty charged to the customer: the invoice exported from its editor gets the line, and
// the editor shows it with the new total.
TEST_F(ExportScreensTest, TheEditorShowsTheStampDutyLineTheExportAdded) {
    // -1 turns on charging the stamp duty to the customer. The single line becomes 100 at the 0%
    // code, above the 77,47 of exempt lines at which the stamp is owed.
    db->execute(QStringLiteral("update Impostazione set imp_Bollo_Cliente = -1"));
    db->execute(
        QStringLiteral("update [Dettaglio Fattura] set df_Prezzo = 100, df_Importo = 100, df_IVA = (select "
                       "IVA_Codice from IVA where IVA_Aliquota = 0)"));
    auto* editor = qobject_cast<documents::DocumentEditor*>(screens.open(QStringLiteral("frmFattura")));
    ASSERT_NE(editor, nullptr);
    // This Yes answers the stamp duty question, which the test expects to be the first dialog
    // shown.
    dialogs.answer(platform::Answer::Yes);
    einvoice::exportActiveDocument(screens);
    ASSERT_EQ(files(), QStringList{QStringLiteral("IT01234567897_00001.xml")})
        << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(
        dialogs.texts().first().startsWith(QStringLiteral("La fattura 05-00001 deve l'imposta di bollo")))
        << dialogs.texts().join('|').toStdString();
    // The total field reads 102,00, the 100 of the exempt line plus the 2,00 stamp. The editor
    // therefore shows the line that the export added.
    auto* txtTotaleIvato = editor->findChild<QLineEdit*>(QStringLiteral("txtTotaleIvato"));
    ASSERT_NE(txtTotaleIvato, nullptr);
    EXPECT_EQ(txtTotaleIvato->text(), QStringLiteral("102,00"));
}

// The fixed clock makes the default period 01/06/2005 to 15/06/2005. Three bad inputs follow: an
// end before the start, a valid period with no documents, and an end that is not a date. None of
// them writes a file.
TEST_F(ExportScreensTest, ThePeriodScreenExportsEveryDocumentBetweenItsDates) {
    auto* screen =
        qobject_cast<einvoice::frmFatturaElettronica*>(screens.open(QStringLiteral("frmFatturaElettronica")));
    ASSERT_NE(screen, nullptr);
    auto* from = screen->findChild<QLineEdit*>(QStringLiteral("txtDataInizio"));
    auto* to = screen->findChild<QLineEdit*>(QStringLiteral("txtDataFine"));
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->text(), QStringLiteral("01/06/2005"));
    EXPECT_EQ(to->text(), QStringLiteral("15/06/2005"));

    to->setText(QStringLiteral("31/05/2005"));
    screen->cmdEsporta_Click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("La data di inizio del periodo è successiva alla data di fine."));
    // A start typed as ddmmyy without separators is read as 01/05/2005, as the message shows. May
    // 2005 has no documents.
    from->setText(QStringLiteral("010505"));
    screen->cmdEsporta_Click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Non ci sono fatture né note di credito dal 01/05/2005 al 31/05/2005."));
    to->setText(QStringLiteral("abc"));
    screen->cmdEsporta_Click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Indicare la data di inizio e la data di fine del periodo (gg/mm/aaaa)."));
    EXPECT_TRUE(files().isEmpty());

    // The real button is clicked with the mouse, so the click reaches the same export as
    // cmdEsporta_Click. The final message holds both the created file and the refusal of 05-00002.
    to->setText(QStringLiteral("30/06/2005"));
    QTest::mouseClick(screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    EXPECT_EQ(files(), QStringList{QStringLiteral("IT01234567897_00001.xml")});
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("La fattura elettronica è stata creata:")));
    EXPECT_TRUE(
        dialogs.last().text.contains(QStringLiteral("la fattura 05-00002:\n- Il documento non ha righe")));
}

// The credit note is also numbered 05-00001, and no file exists before it in this test, so its
// file takes progressive 00001 as well.
TEST_F(ExportScreensTest, ACreditNoteNamesTheInvoiceItCorrects) {
    db->execute(
        QStringLiteral("insert into NotaCredito (fat_Numero, fat_Data, fat_Codice_Cliente) values "
                       "('05-00001', '2005-06-12', 1)"));
    db->execute(
        QStringLiteral("insert into [Dettaglio Nota Credito] (df_Numero_NotaCredito, df_Descrizione, "
                       "df_Quantità, df_Prezzo, "
                       "df_Importo, df_IVA) select '05-00001', 'Storno', 1, 40, 40, IVA_Codice from IVA "
                       "where IVA_Aliquota = 22"));
    auto* editor = qobject_cast<documents::DocumentEditor*>(screens.open(QStringLiteral("frmNotaCredito")));
    ASSERT_NE(editor, nullptr);
    auto* number = editor->findChild<QLineEdit*>(QStringLiteral("txtFields(4)"));
    auto* date = editor->findChild<QLineEdit*>(QStringLiteral("txtFields(5)"));
    ASSERT_TRUE(number && date);
    // Each field gets the focus before typing, and the focus moves back to the number before the
    // date is checked. The date reads 10/06/2005 only once that field has lost the focus.
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("05-00001"));
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("100605"));
    number->setFocus();
    EXPECT_EQ(date->text(), QStringLiteral("10/06/2005"));
    // Saving fills the corrected invoice's number and date columns from the two fields that were
    // typed into. The export then writes TD04 with that number and date.
    editor->imgToolbar1_Click(documents::DocumentEditor::Save);
    EXPECT_EQ(db->scalar(QStringLiteral("select fat_Numero_Fattura_Rettificata from NotaCredito")).toString(),
              QStringLiteral("05-00001"));
    EXPECT_EQ(db->scalar(QStringLiteral("select fat_Data_Fattura_Rettificata from NotaCredito")).toString(),
              QStringLiteral("2005-06-10"));

    einvoice::exportActiveDocument(screens);
    ASSERT_EQ(files(), QStringList{QStringLiteral("IT01234567897_00001.xml")});
    QFile file(folder.file(QStringLiteral("fatture elettroniche/IT01234567897_00001.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<TipoDocumento>TD04</TipoDocumento>"));
    EXPECT_TRUE(xml.contains("<IdDocumento>05-00001</IdDocumento>"));
    EXPECT_TRUE(xml.contains("<Data>2005-06-10</Data>"));
}

// The screen lists the files of the period's documents with their state, filters them by state
// and marks the chosen ones sent; a new export of a sent one asks first.
TEST_F(ExportScreensTest, ThePeriodScreenListsTheFilesAndMarksThemSent) {
    // 05-00002 gets a line too, so both invoices export and the list shows two rows.
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Quantità, "
                       "df_Prezzo, df_Importo, df_IVA) select '05-00002', 'Corso', 1, 50, 50, IVA_Codice "
                       "from IVA where IVA_Aliquota = 22"));
    auto* screen =
        qobject_cast<einvoice::frmFatturaElettronica*>(screens.open(QStringLiteral("frmFatturaElettronica")));
    ASSERT_NE(screen, nullptr);
    auto* list = screen->findChild<QTableWidget*>(QStringLiteral("lstFile"));
    auto* state = screen->findChild<QComboBox*>(QStringLiteral("cboStato"));
    ASSERT_TRUE(list && state);
    // The list starts empty because the period has no files yet.
    EXPECT_EQ(list->rowCount(), 0);
    screen->cmdEsporta_Click();
    ASSERT_EQ(files().size(), 2);
    ASSERT_EQ(list->rowCount(), 2);
    // Column 4 holds the state and column 0 the document, as the later checks show. A new file
    // starts as "Da inviare".
    EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("Da inviare"));

    // With no row selected, marking as sent only asks the user to select a row.
    screen->cmdInviata_Click();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Selezionare nell'elenco i file inviati al Sistema di Interscambio."));
    // The row order is not assumed: the row of 05-00001 is found by the text of its first column.
    const int sentRow = list->item(0, 0)->text() == QStringLiteral("Fattura 05-00001") ? 0 : 1;
    list->selectRow(sentRow);
    screen->cmdInviata_Click();
    const auto sent =
        einvoice::filesOfDocument(*db, {einvoice::DocumentType::Invoice, QStringLiteral("05-00001")});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().state, QStringLiteral("Inviata"));
    // The state change is stamped with the fixed clock's time, so an exact comparison works.
    EXPECT_EQ(sent.first().stateChanged, clock.now());

    // The items of the filter combo carry the state as data. "Inviata" leaves the one sent row and
    // "Consegnata" leaves none.
    state->setCurrentIndex(state->findData(QStringLiteral("Inviata")));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Fattura 05-00001"));
    EXPECT_EQ(list->item(0, 2)->text(), sent.first().fileName);
    state->setCurrentIndex(state->findData(QStringLiteral("Consegnata")));
    EXPECT_EQ(list->rowCount(), 0);

    // A delivery receipt chosen in the folder sets the state of the file it answers.
    QDir().mkpath(folder.file(QStringLiteral("ricevute")));
    // The receipt is named after the file: its name without ".xml" (chopped(4)), plus _RC_001.xml.
    // Its NomeFile gives the file's full name.
    const QString receipt = folder.file(QStringLiteral("ricevute/") + sent.first().fileName.chopped(4) +
                                        QStringLiteral("_RC_001.xml"));
    QFile receiptFile(receipt);
    ASSERT_TRUE(receiptFile.open(QIODevice::WriteOnly));
    receiptFile.write(QStringLiteral("<?xml version=\"1.0\"?><types:RicevutaConsegna "
                                     "xmlns:types=\"http://www.fatturapa.gov.it/sdi/messaggi/v1.0\" "
                                     "versione=\"1.0\"><IdentificativoSdI>1</IdentificativoSdI><NomeFile>%1"
                                     "</NomeFile></types:RicevutaConsegna>")
                          .arg(sent.first().fileName)
                          .toUtf8());
    receiptFile.close();
    // The scripted file dialog returns this receipt when the screen asks for a file.
    dialogs.answerFile(receipt);
    screen->cmdRicevute_Click();
    EXPECT_TRUE(dialogs.last().text.contains(sent.first().fileName + QStringLiteral(": Consegnata")))
        << dialogs.last().text.toStdString();
    // The filter is still on "Consegnata", so the row that the receipt delivered now shows. Index
    // 0 shows every state, so both rows appear.
    EXPECT_EQ(list->rowCount(), 1);  // the list still shows "Consegnata" only
    state->setCurrentIndex(0);
    EXPECT_EQ(list->rowCount(), 2);

    // Exporting the period again refuses the delivered one and asks about the other; No writes nothing.
    dialogs.answer(platform::Answer::No);
    screen->cmdEsporta_Click();
    ASSERT_GE(dialogs.shown().size(), 2);
    const QString question = dialogs.shown().at(dialogs.shown().size() - 2).text;
    EXPECT_TRUE(question.contains(QStringLiteral("Questo documento ha già una fattura elettronica")))
        << question.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("già stato consegnato al cliente")));
    EXPECT_EQ(files().size(), 2);
}

// Deleting or changing a document whose file the exchange system has asks first and says why.
TEST_F(ExportScreensTest, ADeliveredDocumentIsChangedOrDeletedOnlyAfterAQuestion) {
    // After the export, the file's record is set to delivered directly, as a delivery receipt
    // would set it.
    auto* editor = qobject_cast<documents::DocumentEditor*>(screens.open(QStringLiteral("frmFattura")));
    ASSERT_NE(editor, nullptr);
    einvoice::exportActiveDocument(screens);
    ASSERT_EQ(files().size(), 1);
    const auto file =
        einvoice::filesOfDocument(*db, {einvoice::DocumentType::Invoice, QStringLiteral("05-00001")});
    ASSERT_EQ(file.size(), 1);
    einvoice::setFileState(*db, file.first().id, einvoice::kStateDelivered);

    dialogs.clear();
    // Answers are taken in the order the questions come: Yes to the usual deletion question, No to
    // the warning about the delivered file.
    dialogs.answer(platform::Answer::Yes);  // the usual "delete?"
    dialogs.answer(platform::Answer::No);   // ... but its file was delivered
    editor->imgToolbar1_Click(documents::DocumentEditor::Delete);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.last().text.contains(file.first().fileName + QStringLiteral(" (Consegnata)")));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("nota di credito")));
    // After the No, both the invoice and its line are still in the archive.
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from Fattura where fat_Numero = '05-00001'")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = "
                                        "'05-00001'"))
                  .toInt(),
              1);

    // Typing into the note of the delivered invoice asks; No puts the record back as it was.
    auto* note = editor->findChild<QPlainTextEdit*>();
    // Typing one character into the note should raise the question. The short wait lets pending
    // events run before the dialogs are counted. After the No, the editor is back out of edit
    // mode.
    ASSERT_NE(note, nullptr);
    dialogs.clear();
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("x"));
    QTest::qWait(20);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Modificare comunque il documento?")));
    EXPECT_EQ(editor->editMode(), data::EditMode::None);
}

// A line edit that claims Ctrl+E for itself, as it does under X11 (to the end of the line).
class EmacsLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting the ShortcutOverride event for Ctrl+E makes Qt send the key to the focused widget
    // instead of the shortcut. Returning true keeps QLineEdit's own handling from running.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(e)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_E)) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

// The action does not fire while the line edit claims the key. After ui::preferOverTextFields it
// fires once for the same key press.
TEST(ShortcutPriority, TheMenuShortcutWinsOverAFocusedLineEdit) {
    QWidget window;
    // The field and the action are parented to the window, so they are freed with it at the end of
    // the test.
    auto* field = new EmacsLineEdit(&window);
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    window.addAction(action);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0) << "the line edit keeps the key by itself";
    ui::preferOverTextFields(action);
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
}
