/*
 * Drives the delivery note, quote and credit note editors, plus the invoice's exchange buttons,
 * through their real screens. The tests check each kind's defaults and numbering, line entry and
 * the amounts it computes, printing, export and import, and the grid's layout. The KindEditor
 * fixture opens a kind's screen and keeps the editor in m_editor for the helpers and assertions.
 * It types into grid cells only after activating the window, because keys go to the focus widget.
 * Each test reads the archive through SQL after driving the screen.
 */
#include "documents/documenteditor.h"

#include "data/datasource.h"
#include "data/recordset.h"
#include "editorfixture.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using documents::DocumentEditor;
using documents::DocumentKind;
using documents_test::EditorFixture;

namespace {

// Columns of the delivery-note grid, and of the quote's and credit note's (the invoice's).
enum { DdtNumero, Codice, DdtDescrizione, DdtQuantita, DdtPrezzo, Sconto, DdtImporto, DdtIva, DdtTotale };
// This grid has no code or discount columns, so Importo is column 4 here but column 6 in the
// delivery-note grid.
enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };

// The editors of the delivery note, the quote and the credit note beside the invoice's.
class KindEditor : public EditorFixture {
protected:
    KindEditor() { addOtherEditors(); }

    // The editor is stored in m_editor for the tests to read. qobject_cast yields null if the
    // screen that opened is not a DocumentEditor.
    DocumentEditor* open(const DocumentKind& kind) {
        m_editor = qobject_cast<DocumentEditor*>(screens.open(kind.screen));
        return m_editor;
    }

    // Inserts a bare header dated 2005-06-01 for the customer rossi. The number is passed as a
    // QVariant, so quotes get whole numbers and the other kinds get text numbers such as 05-00001.
    void addHeader(const QString& table, const QVariant& number) {
        db->execute("insert into " + table + " (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)",
                    {number, "2005-06-01", rossi});
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    void typeInCell(int row, int column, const QString& text) {
        ASSERT_TRUE(grid()->setCurrentCell(row, column));
        // Keys go to the focus, which only an active window has.
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        grid()->view()->setFocus();
        // focused() is asked again for every key, so the keys follow the focus if typing moves it.
        // Each character goes through toLatin1, so only plain single-byte text types as written.
        for (const QChar key : text) QTest::keyClick(focused(), key.toLatin1());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Fails the test here rather than sending the key to no widget.
        ASSERT_TRUE(focused());
        QTest::keyClick(focused(), key, modifiers);
    }
};

}  // namespace

// One stored delivery note lets New propose 05-00002 and fill in the transport defaults. Saving
// with the paid box ticked first shows that New clears it again.
TEST_F(KindEditor, NewDeliveryNoteHasItsTransportDefaults) {
    addHeader("DDT", "05-00001");
    open(documents::deliveryNoteKind());
    EXPECT_EQ(m_editor->windowTitle(), "Documento di Trasporto");
    EXPECT_EQ(text("txtToolBar"), "DDT: 1 di 1");
    EXPECT_EQ(text("txtFields(4)"), "");
    widget<QCheckBox>("chkPagata")->setChecked(true);
    click(DocumentEditor::Save);
    click(DocumentEditor::New);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");
    // New writes the date with a two-digit year, while the empty-archive case below expects four
    // digits.
    EXPECT_EQ(text("txtFields(1)"), "15/06/05");
    EXPECT_EQ(text("txtFields(4)"), "Esteriore");
    EXPECT_EQ(text("txtFields(5)"), "1");
    EXPECT_EQ(text("txtFields(6)"), "Vendita");
    EXPECT_EQ(text("txtFields(11)"), "Destinatario");
    EXPECT_FALSE(widget<QCheckBox>("chkPagata")->isChecked());
    // Only the customer pick; the two expense fields stay hidden.
    EXPECT_FALSE(widget<QWidget>("cmdNuovaAnagrafica")->isVisible());
    EXPECT_TRUE(widget<QWidget>("cmdCercaAnagrafica")->isVisible());
    EXPECT_FALSE(widget<QWidget>("txtFields(9)")->isVisible());
    EXPECT_FALSE(widget<QWidget>("txtFields(10)")->isVisible());
    EXPECT_TRUE(widget<QWidget>("txtFields(7)")->isVisible());

    // The pick-up date is checked on leaving as the document date is.
    type("txtFields(7)", "010105");
    EXPECT_EQ(text("txtFields(7)"), "01/01/2005");
    // Text that is not a date empties the field instead of being kept.
    type("txtFields(7)", "domani");
    EXPECT_EQ(text("txtFields(7)"), "");
}

// With no delivery notes stored, opening shows one message and proposes 05-00001 with a date.
// Field 4 stays empty, unlike after New.
TEST_F(KindEditor, TheFirstDeliveryNoteOfAnEmptyArchiveGetsNumberAndDateOnly) {
    open(documents::deliveryNoteKind());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith("In questo momento non sono presenti DDT in archivio. "));
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(text("txtFields(1)"), "15/06/2005");
    EXPECT_EQ(text("txtFields(4)"), "");
}

TEST_F(KindEditor, CtrlEnterAfterAnArticleCodeStoresTheFilledLineAndMovesDown) {
    const QVariant twenty = addVat(20, "Iva 20%");
    addArticle("V6", "Vite M6", 100, twenty);
    addHeader("DDT", "05-00001");
    open(documents::deliveryNoteKind());

    typeInCell(0, Codice, "V6");
    // Plain Return stays in the code column and writes nothing. Only Ctrl+Return stores the line.
    press(Qt::Key_Return);
    EXPECT_EQ(grid()->currentColumn(), Codice);
    EXPECT_EQ(count("select count(*) from [Dettaglio DDT]"), 0);
    press(Qt::Key_Return, Qt::ControlModifier);
    // QTRY_COMPARE polls, so the line may be written after the key event returns.
    QTRY_COMPARE(count("select count(*) from [Dettaglio DDT]"), 1);
    // The line takes the article's description and price 100 with quantity 1. With 20% VAT that
    // gives 100 × 1.2 = 120 as the VAT-inclusive total.
    EXPECT_EQ(
        count("select count(*) from [Dettaglio DDT] where df_Numero_Fattura = '05-00001' and "
              "df_Codice_Articolo "
              "= 'V6' and df_Descrizione = 'Vite M6' and df_Quantità = 1 and df_Prezzo = 100 and df_Sconto = "
              "0 and df_Importo = 100 and df_IVA = ? and df_Totale_Ivato = 120",
              {twenty}),
        1);
    QTRY_COMPARE(grid()->currentRowPosition(), 1);
    // The editor's total shows two decimals with a comma.
    EXPECT_EQ(text("txtTotaleIvato"), "120,00");

    // A code no article has: the line keeps what was typed and takes the default VAT code.
    typeInCell(1, Codice, "ZZ");
    press(Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(count("select count(*) from [Dettaglio DDT]"), 2);
    EXPECT_EQ(
        db->scalar("select i.IVA_Descrizione from [Dettaglio DDT] d, IVA i where d.df_IVA = i.IVA_Codice and "
                   "d.df_Codice_Articolo = 'ZZ'")
            .toString(),
        "Aliquota ordinaria 22%");
    // With no matching article, there is no description to copy, so the field stays null.
    EXPECT_TRUE(
        db->scalar("select df_Descrizione from [Dettaglio DDT] where df_Codice_Articolo = 'ZZ'").isNull());
}

TEST_F(KindEditor, DeliveryNoteAmountsTakeTheDiscountAndTheVatButtonDoesNothing) {
    const QVariant twenty = addVat(20, "Iva 20%");
    addHeader("DDT", "05-00001");
    open(documents::deliveryNoteKind());
    editCell(0, DdtDescrizione, "Tubo");
    editCell(0, DdtQuantita, "2");
    editCell(0, DdtPrezzo, "100");
    editCell(0, Sconto, "25");
    // 2 × 100 = 200, less 25%, gives 150.
    EXPECT_EQ(grid()->cellText(0, DdtImporto), "150");
    editCell(0, Sconto, "abc");
    // A discount that is not a number reads as 0, and the amount returns to 200.
    EXPECT_EQ(grid()->cellText(0, Sconto), "0");
    EXPECT_EQ(grid()->cellText(0, DdtImporto), "200");
    editCell(0, Sconto, "25");
    editCell(0, DdtIva, twenty);
    ASSERT_TRUE(grid()->commitRow());
    // The stored line keeps the 25% discount, giving 150, and 20% VAT on it gives 180.
    EXPECT_EQ(count("select count(*) from [Dettaglio DDT] where df_Importo = 150 and df_Totale_Ivato = 180"),
              1);

    grid()->setCurrentCell(1, DdtIva);
    // F4 on the VAT column of the next row asks the picker nothing.
    QTest::keyClick(grid()->view(), Qt::Key_F4);
    EXPECT_TRUE(picks.asked.isEmpty());
}

TEST_F(KindEditor, QuotesAreWholeNumbersStartedByRenumberingInAnEmptyArchive) {
    open(documents::quoteKind());
    // No message, no number, no date.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(text("txtFields(0)"), "");
    EXPECT_EQ(text("txtFields(1)"), "");
    EXPECT_EQ(m_editor->editMode(), data::EditMode::Adding);
    EXPECT_FALSE(widget<QWidget>("chkPagata")->isVisible());
    EXPECT_FALSE(widget<QWidget>("txtFields(3)")->isVisible());
    EXPECT_FALSE(widget<QWidget>("chkBozza")->isVisible());
    EXPECT_FALSE(widget<QWidget>("chkBozza")->isEnabled());

    // Queues the text that the change-number input dialog will return.
    dialogs.answerInput("1");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(text("txtFields(0)"), "1");
    type("txtFields(1)", "010605");
    // Queues the customer that the search button's pick will return.
    picks.answer(rossi, "Rossi S.r.l.");
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    click(DocumentEditor::Save);
    EXPECT_EQ(dialogs.last().text, "Il preventivo è stato salvato");
    // The quote table stores the number as the integer 1.
    EXPECT_EQ(count("select count(*) from Preventivo where fat_Numero = 1"), 1);
}

TEST_F(KindEditor, QuoteNumbersFollowTheGreatestAndATakenNumberIsRefused) {
    for (int n = 1; n <= 41; ++n) addHeader("Preventivo", n);
    open(documents::quoteKind());
    EXPECT_EQ(text("txtToolBar"), "Preventivo: 1 di 41");
    click(DocumentEditor::New);
    // New proposes one more than the greatest stored number: 41 + 1 = 42.
    EXPECT_EQ(text("txtFields(0)"), "42");
    // 7 is already stored, so the change is refused and the field keeps 42.
    dialogs.answerInput("7");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(
        dialogs.last().text,
        "Il Preventivo inserita risulta già esistente. Impossibile assegnare il numero 7 alla Preventivo "
        "corrente");
    EXPECT_EQ(text("txtFields(0)"), "42");
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();

    // Price abc gives 0, a negative price a negative amount.
    const int row = grid()->recordCount();
    editCell(row, Descrizione, "Riga");
    editCell(row, Quantita, "2");
    editCell(row, Prezzo, "abc");
    EXPECT_EQ(grid()->cellText(row, Importo), "0");
    // The amount reads "abc" as 0, but the cell keeps what was typed.
    EXPECT_EQ(grid()->cellText(row, Prezzo), "abc");
    editCell(row, Prezzo, "-5");
    // 2 × -5 = -10.
    EXPECT_EQ(grid()->cellText(row, Importo), "-10");
    // A line without VAT code takes the first code as the table stores them.
    ASSERT_TRUE(grid()->commitRow());
    EXPECT_EQ(grid()->cellText(row, Iva), "Aliquota ordinaria 22%");
    EXPECT_EQ(count("select count(*) from [Dettaglio Preventivo] where df_Numero_Preventivo = 42"), 1);
    // The line's header was stored first.
    EXPECT_EQ(count("select count(*) from Preventivo where fat_Numero = 42"), 1);
}

TEST_F(KindEditor, EachNewKindPrintsThroughItsOwnRoutine) {
    const QVariant twenty = addVat(20, "Iva 20%");
    addHeader("DDT", "05-00003");
    addHeader("Preventivo", 9);
    addHeader("NotaCredito", "05-00004");
    db->execute(
        "insert into [Dettaglio DDT] (df_Numero_Fattura, df_Descrizione, df_Importo, df_IVA) values "
        "('05-00003', 'a', 1, ?)",
        {twenty});
    db->execute(
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione, df_Importo, df_IVA) "
        "values (9, 'a', 1, ?)",
        {twenty});
    db->execute(
        "insert into [Dettaglio Nota Credito] (df_Numero_NotaCredito, df_Descrizione, df_Importo, df_IVA) "
        "values ('05-00004', 'a', 1, ?)",
        {twenty});
    // Each kind is paired with the window title its print job must carry.
    const struct {
        const DocumentKind& kind;
        QString title;
    } cases[] = {
        {documents::deliveryNoteKind(), "Stampa del Documento di Trasporto numero 05-00003"},
        {documents::quoteKind(), "Stampa del preventivo numero 9"},
        {documents::creditNoteKind(), "Stampa della Nota di Credito numero 05-00004"},
    };
    for (const auto& c : cases) {
        output.jobs.clear();
        open(c.kind);
        // With the preview unticked, the job must go straight to the printer.
        widget<QCheckBox>("chkAnteprima")->setChecked(false);
        click(DocumentEditor::Print);
        ASSERT_EQ(output.jobs.size(), 1u) << c.kind.screen.toStdString();
        EXPECT_EQ(output.jobs.front().windowTitle, c.title);
        EXPECT_EQ(output.jobs.front().destination, reports::Destination::Printer);
        EXPECT_EQ(output.jobs.front().copies, 2);
        // Closing the windows makes the next open() build a fresh editor.
        area.closeAllSubWindows();
    }
    // No dialog appears across all three prints.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(KindEditor, CreditNoteGridTakesTheVatFromItsListOnly) {
    const QVariant twenty = addVat(20, "Iva 20%");
    addHeader("NotaCredito", "05-00001");
    open(documents::creditNoteKind());
    // The credit note editor has neither Toolbar1 nor an export button.
    EXPECT_FALSE(m_editor->findChild<QToolBar*>("Toolbar1"));
    EXPECT_FALSE(m_editor->findChild<QWidget*>("cmdEsporta"));

    editCell(0, Descrizione, "Reso");
    editCell(0, Quantita, "1");
    editCell(0, Prezzo, "100");
    const QString vatBefore = grid()->cellText(0, Iva);
    typeInCell(0, Iva, "22");
    // Typing a rate into the VAT cell is ignored; only a value from the list, set below by its
    // code, is taken.
    EXPECT_EQ(grid()->cellText(0, Iva), vatBefore);
    editCell(0, Iva, twenty);
    EXPECT_EQ(grid()->cellText(0, Iva), "Iva 20%");

    // Ctrl+Enter in the first column stores the line and moves down.
    grid()->setCurrentCell(0, Numero);
    grid()->view()->setFocus();
    press(Qt::Key_Return, Qt::ControlModifier);
    // 100 plus 20% VAT is stored as 120.
    QTRY_COMPARE(count("select count(*) from [Dettaglio Nota Credito] where df_Importo = 100 and "
                       "df_Totale_Ivato = 120"),
                 1);
    QTRY_COMPARE(grid()->currentRowPosition(), 1);
    EXPECT_EQ(text("txtTotaleIvato"), "120,00");
}

TEST_F(KindEditor, HiddenExchangeButtonsCarryAnInvoiceIntoTheArchive) {
    addTenInvoices();
    // The figures of 05-00001 agree with its lines, as those of a saved invoice do: the import checks them.
    db->execute("update [Dettaglio Fattura] set df_Totale_Ivato = df_Importo * 1.22");
    // 47.5 × 1.22 = 57.95, which matches the line totals set just above.
    db->execute("update Fattura set fat_Imponibile = 47.5, fat_Totale = 57.95 where fat_Numero = '05-00001'");
    open(documents::invoiceKind());
    auto* esporta = widget<QToolButton>("cmdEsporta");
    auto* importa = widget<QToolButton>("cmdImporta");
    ASSERT_TRUE(esporta && importa);
    EXPECT_FALSE(esporta->isVisible());
    EXPECT_EQ(esporta->toolTip(), "Esporta la fattura corrente");
    EXPECT_EQ(importa->toolTip(), "Importa fattura da file");
    esporta->click();
    EXPECT_EQ(dialogs.last().text, "La fattura corrente è stata esportata.");
    // Export writes the file into the esporta folder, named after the invoice number.
    const QString path = folder.file("esporta/05-00001.qrz");
    ASSERT_TRUE(QFile::exists(path));

    // Renamed, the file is refused for the number inside it; as 05-00001 it comes back once deleted.
    QFile::copy(path, folder.file("05-00011.qrz"));
    dialogs.answerFile(folder.file("05-00011.qrz"));
    importa->click();
    EXPECT_TRUE(dialogs.last().text.startsWith("La fattura numero 05-00001 è gia presente"));
    // Yes answers the delete confirmation. After the delete, the editor shows 05-00002.
    dialogs.answer(platform::Answer::Yes);
    click(DocumentEditor::Delete);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");
    dialogs.answerFile(path);
    importa->click();
    EXPECT_EQ(dialogs.last().text, "L'importazione è stata completata con successo.");
    // The nine invoices left plus the imported one make ten, and the editor shows the imported
    // invoice as the tenth.
    EXPECT_EQ(text("txtFields(0)"), "05-00010");
    EXPECT_EQ(text("txtToolBar"), "Fattura: 10 di 10");
    // Both lines of the exported invoice come back under its number.
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00001'"), 2);

    // The delivery note's buttons stand hidden on its toolbar panel, and its import does nothing.
    area.closeAllSubWindows();
    addHeader("DDT", "05-00001");
    open(documents::deliveryNoteKind());
    EXPECT_EQ(widget<QToolButton>("cmdEsporta")->toolTip(), "Esporta la DDT corrente");
    dialogs.clear();
    dialogs.answerFile(path);
    widget<QToolButton>("cmdImporta")->click();
    // The delivery note's import shows no dialog at all.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    widget<QToolButton>("cmdEsporta")->click();
    EXPECT_EQ(dialogs.last().text, "Il DDT corrente è stato esportato.");
}

TEST_F(KindEditor, AnImportIntoAnEmptyArchiveTakesThePlaceOfTheBlankFirstDocument) {
    addTenInvoices();
    // The figures of 05-00001 agree with its lines, as those of a saved invoice do: the import checks them.
    db->execute("update [Dettaglio Fattura] set df_Totale_Ivato = df_Importo * 1.22");
    db->execute("update Fattura set fat_Imponibile = 47.5, fat_Totale = 57.95 where fat_Numero = '05-00001'");
    open(documents::invoiceKind());
    widget<QToolButton>("cmdEsporta")->click();
    area.closeAllSubWindows();
    const QString file = folder.file("05-00001.qrz");
    // The file is moved out of the esporta folder before the archive is emptied, lines first and
    // then headers.
    ASSERT_TRUE(QFile::rename(folder.file("esporta/05-00001.qrz"), file));
    db->execute("delete from [Dettaglio Fattura]");
    db->execute("delete from Fattura");
    dialogs.clear();

    open(documents::invoiceKind());
    // An empty invoice archive opens on a blank 05-00001 in Adding mode.
    EXPECT_EQ(text("txtFields(0)"), "05-00001");
    EXPECT_EQ(m_editor->editMode(), data::EditMode::Adding);
    dialogs.answerFile(file);
    widget<QToolButton>("cmdImporta")->click();
    EXPECT_EQ(dialogs.last().text, "L'importazione è stata completata con successo.");
    for (const auto& shown : dialogs.shown()) EXPECT_NE(shown.title, "Errore") << shown.text.toStdString();
    // The import replaces the blank document instead of sitting beside it: one document, two
    // lines, and no edit pending.
    EXPECT_EQ(text("txtToolBar"), "Fattura: 1 di 1");
    EXPECT_EQ(text("txtCliente"), "Rossi S.r.l.");
    EXPECT_EQ(grid()->recordCount(), 2);
    EXPECT_EQ(m_editor->editMode(), data::EditMode::None);
}

namespace {

// On a 1280×1024 screen the delivery-note and credit-note editors open showing every column of
// their grid, Totale and IVA included; enlarged from their corner, the grid grows with them.
TEST_F(KindEditor, EveryGridColumnIsInSightAndTheGridGrowsWithTheEditor) {
    // 960 pixels is the working area's height, not the screen's.
    area.resize(1280, 960);
    for (const DocumentKind* kind : {&documents::deliveryNoteKind(), &documents::creditNoteKind()}) {
        DocumentEditor* editor = open(*kind);
        ASSERT_TRUE(editor);
        QWidget* window = editor->parentWidget();
        EXPECT_LE(window->width(), area.viewport()->width()) << kind->screen.toStdString();
        QTableView* view = grid()->view();
        // Room is kept for the vertical scroll bar that many lines bring.
        const int room = view->viewport()->width() - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        int used = 0;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            if (view->isColumnHidden(column)) continue;
            // A column counts as visible only at the larger of its configured width and its
            // header's size hint.
            const int width =
                std::max(grid()->column(column).width, view->horizontalHeader()->sectionSizeHint(column));
            EXPECT_GE(view->columnWidth(column), width)
                << kind->screen.toStdString() << " "
                << view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
            used += width;
        }
        EXPECT_LE(used, room) << kind->screen.toStdString();
        // A maximum of 0 means no horizontal scrolling is possible.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << kind->screen.toStdString();
        EXPECT_TRUE(editor->findChild<QSizeGrip*>());
        const QSize before = grid()->size();
        // Growing the window by 150 × 120 must grow the grid by exactly that much.
        window->resize(window->size() + QSize(150, 120));
        QApplication::processEvents();
        EXPECT_EQ(grid()->width(), before.width() + 150) << kind->screen.toStdString();
        EXPECT_EQ(grid()->height(), before.height() + 120) << kind->screen.toStdString();
        area.closeAllSubWindows();
        // Processing events here lets the closed window go before the next kind opens.
        QApplication::processEvents();
    }
}

}  // namespace

namespace {

// On an empty quote archive the first quote has no number until the user gives one: a line typed
// before that is answered with what to do, and once numbered the grid takes lines.
TEST_F(KindEditor, TypingALineBeforeTheFirstQuoteHasANumberSaysWhatToDo) {
    open(documents::quoteKind());
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    grid()->view()->setFocus();
    // Typing V before any number is given brings up the message below.
    QTest::keyClick(grid()->view(), Qt::Key_V);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Per scrivere le righe assegnare prima un numero al documento con il pulsante "
                             "\"Cambia Numero di Preventivo\" accanto al numero."));

    dialogs.answerInput("1");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    typeInCell(0, Descrizione, "Viti");
    // Once the quote has a number, typing a line adds no dialog, so the count stays at 1.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

}  // namespace
