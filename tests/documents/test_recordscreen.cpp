/*
 * Drives the real document editor to check the rules of the invoice screen. A record refused by
 * Save's check is never written by a move, a close or a print, and an untouched New leaves no
 * rows. Renumbering input and used-up numbering are refused, and a failed line write is reported
 * once. Screen, store and printed page agree to the cent. Tests prepare the database, open the
 * screen and act through toolbar clicks, typed fields, grid cells and keys, queuing answers on the
 * dialogs and picks stubs before the action that asks. They then check shown text, dialogs, print
 * jobs and row counts.
 */
#include "data/datasource.h"
#include "documents/documenteditor.h"
#include "documents/documentkind.h"
#include "documents/linerules.h"
#include "editorfixture.h"
#include "reportfixture.h"
#include "ui/datagrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using documents::DocumentEditor;
using documents_test::EditorFixture;

namespace {

// Grid column positions in declaration order, Numero 0 to Totale 6, passed to editCell as its
// column argument; the second-kind test below sets its cells by number instead.
enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };

// Save's refusal text, its two sentences joined by CR LF; Print and commitRow show it alone, while
// leaving a refused record shows kDiscard, which appends the question after another CR LF.
const QString kRequired =
    "I campi Numero Fattura, Data e Cliente sono obbligatori.\r\nImpossibile salvare la fattura corrente.";
const QString kDiscard = kRequired + "\r\nAnnullare le modifiche e proseguire?";

}  // namespace

// Adds nothing to EditorFixture; it only gives this file's tests their own suite name.
class RecordScreenRules : public EditorFixture {};

// A record that fails the check of Save is never written by a move or a close: the user discards
// it or stays on it.
TEST_F(RecordScreenRules, ARefusedRecordIsNeverWrittenByAMoveOrAClose) {
    addTenInvoices();
    open();
    // An impossible date does not stay in the field but leaves it empty, so the record now lacks a
    // required field and fails Save's check.
    type("txtFields(1)", "31/02/2005");
    ASSERT_EQ(text("txtFields(1)"), "");
    // The answer is queued before the click so the question raised by Next finds it; No means stay
    // on the record.
    dialogs.answer(platform::Answer::No);
    click(DocumentEditor::Next);
    EXPECT_EQ(dialogs.last().text, kDiscard);
    EXPECT_EQ(dialogs.last().buttons, platform::Buttons::YesNo);
    // Staying keeps the screen on the first invoice, and its stored row still carries its original
    // date because the emptied date was not written.
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00001' and fat_Data = '2005-06-01'"),
              1);

    // Closing asks the same; No keeps the screen and the record.
    dialogs.answer(platform::Answer::No);
    // Closing the parent widget goes through the same leave check as a move; with No queued the
    // close is refused, so m_editor still points at a live editor.
    m_editor->parentWidget()->close();
    ASSERT_TRUE(m_editor);
    EXPECT_EQ(dialogs.last().text, kDiscard);
    // No row lost its date, so the refused close wrote nothing either.
    EXPECT_EQ(count("select count(*) from Fattura where fat_Data is null"), 0);

    // Yes discards the edits: the move goes ahead, the stored date is untouched and the editor
    // leaves edit mode.
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Next);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00001' and fat_Data = '2005-06-01'"),
              1);
    EXPECT_EQ(m_editor->editMode(), data::EditMode::None);
}

// New followed by a move, First or a close stores nothing; the lines of a new document that is
// discarded go with it.
TEST_F(RecordScreenRules, AnUntouchedNewDocumentLeavesNoTrace) {
    addTenInvoices();
    open();
    // Each pass starts a New record and leaves it at once by another toolbar action; clearing the
    // dialog log first lets the check prove the leave asked nothing and the count stays at the ten
    // seeded invoices.
    for (int leave : {DocumentEditor::First, DocumentEditor::Previous, DocumentEditor::Last}) {
        dialogs.clear();
        click(DocumentEditor::New);
        click(leave);
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_EQ(count("select count(*) from Fattura"), 10);
    }
    click(DocumentEditor::New);
    // Closing right after New is silent too; QTRY_VERIFY polls until the editor is gone, so its
    // destruction need not happen inside the close call.
    m_editor->parentWidget()->close();
    QTRY_VERIFY(!m_editor);
    EXPECT_EQ(count("select count(*) from Fattura"), 10);

    // A line but no customer: the line waits for its header, which cannot be stored yet; leaving
    // asks, and Yes takes the line away too.
    open();
    // After ten invoices New proposes 05-00011, the number the line queries below look for.
    click(DocumentEditor::New);
    editCell(0, Descrizione, "Vite");
    editCell(0, Quantita, "1");
    editCell(0, Prezzo, "5");
    dialogs.clear();
    // A line can only be stored once its header is; with no customer the header fails Save's
    // check, so the commit returns false, shows kRequired alone without the discard question, and
    // writes no line row.
    EXPECT_FALSE(grid()->commitRow());
    EXPECT_EQ(dialogs.texts(), QStringList{kRequired});
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00011'"), 0);
    // Yes to the discard question raised by First drops the unsaved header and the line waiting
    // for it, so neither table gains a row.
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::First);
    EXPECT_EQ(dialogs.last().text, kDiscard);
    EXPECT_EQ(count("select count(*) from Fattura"), 10);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00011'"), 0);
}

TEST_F(RecordScreenRules, ACancelledCustomerPickKeepsTheCustomer) {
    addTenInvoices();
    open();
    // No answer is queued on picks, so the customer search ends without a choice; the shown
    // customer must stay and the record must not enter edit mode.
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    EXPECT_EQ(text("txtCliente"), "Rossi S.r.l.");
    EXPECT_EQ(m_editor->editMode(), data::EditMode::None);
    // Moving away then writes nothing over the customer: all ten invoices still belong to rossi.
    click(DocumentEditor::Next);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Codice_Cliente = ?", {rossi}), 10);
}

// Print writes the header's pending totals first, and refuses with Save's message what Save refuses.
TEST_F(RecordScreenRules, PrintWritesWhatItPrintsFirst) {
    addTenInvoices();
    open();
    // Edits go to 05-00002 so the check below can tell its header from the first invoice's.
    click(DocumentEditor::Next);
    editCell(0, Descrizione, "Dado");
    editCell(0, Quantita, "2");
    editCell(0, Prezzo, "10");
    // The 22% code is looked up rather than assumed, because the VAT cell takes the table's code,
    // not the rate.
    const QVariant ordinary = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
    editCell(0, Iva, ordinary);
    // Worked figures: 2 x 10 gives 20 taxable, 22% of it is 4.40, total 24.40; the header row must
    // hold these before the single print job is made, and the page shows the total in Italian
    // form.
    click(DocumentEditor::Print);
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00002' and fat_Imponibile = 20 and "
                    "fat_Totale = 24.4"),
              1);
    EXPECT_TRUE(reports_test::pageText(output.jobs.back().document.pages.front()).contains("24,40"));

    // Emptying the date makes the record one Save refuses; Print then shows kRequired alone and
    // adds no job.
    type("txtFields(1)", "");
    click(DocumentEditor::Print);
    EXPECT_EQ(dialogs.last().text, kRequired);
    EXPECT_EQ(output.jobs.size(), 1u);
}

TEST_F(RecordScreenRules, NumbersStayInTheirForm) {
    addTenInvoices();
    open();
    click(DocumentEditor::New);
    // Message shown for any renumber input outside 1 to 99999.
    const QString range = "Il numero deve essere un numero intero da 1 a 99999.";
    // Each input fails differently: too large for any int, one past the largest 32-bit int,
    // negative, one past 99999, and not whole; after each the proposed number stays 05-00011.
    for (const QString typed : {"99999999999", "2147483648", "-5", "100000", "1,5"}) {
        dialogs.clear();
        dialogs.answerInput(typed);
        widget<QAbstractButton>("cmdCambiaNumero")->click();
        EXPECT_EQ(dialogs.texts(), QStringList{range}) << typed.toStdString();
        EXPECT_EQ(text("txtFields(0)"), "05-00011");
    }
    // The upper bound itself is accepted and padded into the document number.
    dialogs.answerInput("99999");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(text("txtFields(0)"), "05-99999");
    // A customer is picked so that Save accepts the record and stores the row numbered 05-99999.
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    click(DocumentEditor::Save);

    // The year's numbers are used up: New says so and starts nothing.
    dialogs.clear();
    // With 99999 taken New finds no number: it shows one message, stays out of edit mode and adds
    // no row beyond the eleven.
    click(DocumentEditor::New);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith("I numeri disponibili sono esauriti"));
    EXPECT_EQ(m_editor->editMode(), data::EditMode::None);
    EXPECT_EQ(count("select count(*) from Fattura"), 11);
}

TEST_F(RecordScreenRules, AFailedLineWriteIsReportedOnceAndNeverConfirmed) {
    addTenInvoices();
    open();
    // The trigger aborts every insert into the line table, so the line write fails inside the
    // database.
    db->execute(
        "create trigger no_lines before insert on [Dettaglio Fattura] "
        "begin select raise(abort, 'riga rifiutata'); end");
    // Editing row 2 starts a new line, as the Adding mode checked below shows; Save is what tries
    // to write it.
    editCell(2, Descrizione, "Rifiutata");
    editCell(2, Quantita, "1");
    editCell(2, Prezzo, "5");
    dialogs.clear();
    // Save reports the failure in exactly one dialog, titled Errore, so no success message
    // follows; the grid stays in Adding with the line kept for correction, and no row is stored.
    click(DocumentEditor::Save);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().title, "Errore");
    EXPECT_EQ(grid()->editMode(), data::EditMode::Adding);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Descrizione = 'Rifiutata'"), 0);
}

// Screen, database and printed page agree to the cent on the awkward cases.
TEST_F(RecordScreenRules, ScreenStoreAndPrintAgreeToTheCent) {
    // Codes at 10% and 20%, then nine more at 1% to 9%, so each case can form its own groups.
    const QVariant ten = addVat(10, "Aliquota 10%");
    const QVariant twenty = addVat(20, "Aliquota 20%");
    QVariantList nine;
    for (int rate = 1; rate <= 9; ++rate)
        nine << addVat(rate + 0.0, QStringLiteral("Aliquota %1%").arg(rate));
    struct Line {
        QString quantity, price;
        QVariant vat;
    };
    // Worked cases: 10,05 at 10% is 1.005 of tax, a half going up to 1.01, plus 0.01 at 20%, so
    // 10,10 and 11,12; three lines of 0,333 count 0.33 each, so 0,99 taxable and 0.099 of tax
    // rounded to 0.10 give 1,09.
    const struct {
        const char* name;
        QList<Line> lines;
        QString taxable, total;
    } cases[] = {
        {"10,05 at 10% with 0,05 at 20%", {{"1", "10,05", ten}, {"1", "0,05", twenty}}, "10,10", "11,12"},
        {"3 x 0,333", {{"1", "0,333", ten}, {"1", "0,333", ten}, {"1", "0,333", ten}}, "0,99", "1,09"},
        {"1.000", {{"1", "1000", twenty}}, "1.000,00", "1.200,00"},
        {"nine codes",
         [&] {
             // Nine lines of 10,05, one per rate from 1% to 9%: each group's tax rounds alone,
             // from 0.1005 to 0.10 up to 0.9045 to 0.90, summing to 4.50 and a total of 94,95,
             // where rounding the unrounded sum 4.5225 once would give 94,97.
             QList<Line> l;
             for (int i = 0; i < 9; ++i) l << Line{"1", "10,05", nine[i]};
             return l;
         }(),
         "90,45", "94,95"},
    };
    // Four seeded invoices, 05-00001 to 05-00004, one per case; arg pads n to five digits with
    // zeros.
    for (int n = 1; n <= 4; ++n) addInvoice(QStringLiteral("05-%1").arg(n, 5, 10, QLatin1Char('0')), rossi);
    open();
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString doc = QStringLiteral("05-%1").arg(number++, 5, 10, QLatin1Char('0'));
        // number has already moved past doc, so the first case (doc 05-00001, number now 2) stays
        // on the opening record and each later case moves Next once.
        if (number > 2) click(DocumentEditor::Next);
        ASSERT_EQ(text("txtFields(0)"), doc);
        int row = 0;
        for (const Line& l : c.lines) {
            editCell(row, Descrizione, "Riga");
            editCell(row, Quantita, l.quantity);
            editCell(row, Prezzo, l.price);
            editCell(row, Iva, l.vat);
            // Each line is committed before the next row is edited so the screen totals include
            // it.
            ASSERT_TRUE(grid()->commitRow());
            ++row;
        }
        EXPECT_EQ(text("txtTotale"), c.taxable);
        EXPECT_EQ(text("txtTotaleIvato"), c.total);
        // Clearing earlier jobs makes the job count below belong to this case's Print, which also
        // writes the header's total.
        output.jobs.clear();
        click(DocumentEditor::Print);
        const QVariant stored = db->scalar("select fat_Totale from Fattura where fat_Numero = ?", {doc});
        // The stored real is formatted the Italian way with two decimals so it compares with the
        // screen text.
        EXPECT_EQ(QLocale(QLocale::Italian).toString(stored.toDouble(), 'f', 2), c.total);
        ASSERT_EQ(output.jobs.size(), 1u);
        EXPECT_TRUE(
            reports_test::pageText(output.jobs.back().document.pages.front()).contains("€ " + c.total));
    }
}

// A kind that exists only here, driven through the real editor: its tables, captions, columns and
// rules come from its descriptor alone.
TEST_F(RecordScreenRules, ASecondKindRunsOnTheSameEditor) {
    // The delivery note kind is copied and changed, so the editor's caption, position prefix and
    // amount rule can only come from this descriptor.
    documents::DocumentKind kind = documents::deliveryNoteKind();
    kind.screen = "frmProva";
    kind.caption = "Prova";
    kind.messages.positionPrefix = "Prova: ";
    kind.messages.firstDocument.reset();
    // Every line's amount becomes 99 whatever its quantity and price, which the line query below
    // relies on.
    kind.amountRule = [](documents::LineCells& line) { line.setValue(documents::LineColumn::Amount, 99.0); };
    // The factory captures kind by reference, so the editor must be destroyed before the test
    // returns and kind goes out of scope.
    screens.registerScreen("frmProva", [&kind] { return new DocumentEditor(kind); });
    // One existing delivery note, 05-00003, so the position reads 1 di 1 and New proposes
    // 05-00004.
    db->execute(
        "insert into DDT (fat_Numero, fat_Data, fat_Codice_Cliente) values ('05-00003', '2005-06-01', ?)",
        {rossi});
    auto* editor = qobject_cast<DocumentEditor*>(screens.open("frmProva"));
    ASSERT_TRUE(editor);
    m_editor = editor;
    EXPECT_EQ(text("txtToolBar"), "Prova: 1 di 1");
    // The kind's grid has nine columns and extra header fields, and it hides cmdNuovaAnagrafica.
    EXPECT_EQ(grid()->columnCount(), 9);
    EXPECT_TRUE(editor->findChild<QLineEdit*>("txtFields(4)"));
    EXPECT_FALSE(widget<QAbstractButton>("cmdNuovaAnagrafica")->isVisibleTo(editor));

    click(DocumentEditor::New);
    EXPECT_EQ(text("txtFields(0)"), "05-00004");
    // New fills txtFields(4) and txtFields(11) with the kind's defaults.
    EXPECT_EQ(text("txtFields(4)"), "Esteriore");
    EXPECT_EQ(text("txtFields(11)"), "Destinatario");
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    grid()->setCurrentCell(0, 2);
    // The invoice column enum does not fit this grid, so cells 2, 3 and 4 of row 0 are set
    // straight on the view's model before the commit.
    QAbstractItemModel* model = grid()->view()->model();
    ASSERT_TRUE(model->setData(model->index(0, 2), "Bancale", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(0, 3), "2", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(0, 4), "10", Qt::EditRole));
    ASSERT_TRUE(grid()->commitRow());
    click(DocumentEditor::Save);
    EXPECT_EQ(dialogs.last().text, "Il DDT è stato salvato");
    // The header keeps the value New filled in, and the line's amount is 99 from amountRule, not 2
    // x 10.
    EXPECT_EQ(
        count("select count(*) from DDT where fat_Numero = '05-00004' and fat_Aspetto = 'Esteriore' and "
              "fat_Colli = '1'"),
        1);
    EXPECT_EQ(
        count(
            "select count(*) from [Dettaglio DDT] where df_Numero_Fattura = '05-00004' and df_Importo = 99"),
        1);
    // The invoice header table stays empty: the kind wrote only to its own tables.
    EXPECT_EQ(count("select count(*) from Fattura"), 0);
    // The editor goes before the kind it was built with.
    area.closeAllSubWindows();
    QTRY_VERIFY(!m_editor);
}

TEST_F(RecordScreenRules, AStoredPaymentTypeNoLongerInTheTableShowsItsText) {
    addTenInvoices();
    db->execute(
        "update Fattura set fat_Descrizione_Pagamento = 'Cambiale 90 gg' where fat_Numero = '05-00001'");
    open();
    // The stored text matches no row of the payment list: the combo selects nothing and shows the
    // text as placeholder, and moving away leaves the stored value in place.
    auto* payment = widget<QComboBox>("dbcboPagamenti");
    EXPECT_EQ(payment->currentIndex(), -1);
    EXPECT_EQ(payment->placeholderText(), "Cambiale 90 gg");
    click(DocumentEditor::Next);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Descrizione_Pagamento = 'Cambiale 90 gg'"), 1);
}

TEST_F(RecordScreenRules, TheToolbarActionsHaveTooltipsAndKeys) {
    addTenInvoices();
    open();
    EXPECT_EQ(widget<QWidget>("imgToolbar1(3)")->toolTip(), "Salva (Ctrl+S)");
    // Keys go to the txtCopie field, so the shortcuts work while an edit field has focus:
    // Ctrl+PageDown moves Next, Ctrl+End to the last of ten, Ctrl+Home to the first and Ctrl+N
    // starts New.
    QTest::keyClick(field("txtCopie"), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");
    QTest::keyClick(field("txtCopie"), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text("txtFields(0)"), "05-00010");
    QTest::keyClick(field("txtCopie"), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    QTest::keyClick(field("txtCopie"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_editor->editMode(), data::EditMode::Adding);
}

// The header table is gone: a clear message, the editor closes, the program goes on.
TEST_F(RecordScreenRules, AnUnreadableArchiveClosesTheEditorWithAMessage) {
    // Without the header table the first read fails; exactly one dialog carries the read-error
    // text, and the editor closes itself, which QTRY_VERIFY waits for.
    db->execute("drop table Fattura");
    open();
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_TRUE(dialogs.texts().filter("Impossibile leggere i dati dall'archivio").size() == 1);
    QTRY_VERIFY(!m_editor);
}
