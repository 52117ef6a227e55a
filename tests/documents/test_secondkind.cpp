// A kind of document that exists only here, with tables and columns of its own, driven through the
// real editor: everything the editor knows of a kind comes from its DocumentKind.
#include "data/recordset.h"
#include "documents/documenteditor.h"
#include "documents/documentstore.h"
#include "documents/linerules.h"
#include "documents/vatbreakdown.h"
#include "editorfixture.h"
#include "ui/datagrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using documents::DocumentEditor;
using documents::DocumentKind;
using documents::LineColumn;
using documents_test::EditorFixture;

namespace {

// Column positions of the order grid, Numero 0 to Totale 6, in the order of k.columns below.
enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };

// Builds an order kind whose screen, tables, header fields, grid columns and messages are all its
// own, so the editor has only the Ordine and Righe Ordine tables to touch.
DocumentKind orderKind() {
    DocumentKind k;
    k.screen = "frmOrdine";
    k.caption = "Ordini";
    k.windowTitle = "Ordini";
    k.firstToolbarButton = QPoint(45, 90);
    k.searchScreen = "frmCercaOrdine";
    k.headerTable = "Ordine";
    k.lineTable = "Righe Ordine";
    k.lineNumberField = "ro_Numero_Ordine";
    k.nextNumberRoutine = "CercaNumeroOrdine";
    // Each name must be a column of the Ordine table the fixture creates.
    k.header = {"ord_Numero", "ord_Data",      "ord_Cliente",    "ord_Pagamento", "ord_Nota",
                "ord_Pagato", "ord_Pagato_Il", "ord_Imponibile", "ord_Totale"};
    k.numberLabel = "Ordine Numero";
    k.renumberTooltip = "Cambia Numero di ordine";
    k.gridCaption = "Righe Ordine";
    // Each entry ties a line role to its caption and its Righe Ordine field.
    k.columns = {{LineColumn::Number, "Numero Ordine", "ro_Numero_Ordine"},
                 {LineColumn::Description, "Descrizione", "ro_Descrizione"},
                 {LineColumn::Quantity, "Quantità", "ro_Quantita"},
                 {LineColumn::Price, "Prezzo", "ro_Prezzo"},
                 {LineColumn::Amount, "Importo", "ro_Importo"},
                 {LineColumn::Vat, "IVA", "ro_IVA"},
                 {LineColumn::Total, "Totale", "ro_Totale"}};
    k.vatListStatement = "select * from IVA order by iva_Aliquota";
    // Amounts come from computeAmount, so 2 x 10,05 gives the 20.1 checked in the test.
    k.amountRule = &documents::computeAmount;
    documents::DocumentMessages& m = k.messages;
    m.positionPrefix = "Ordine: ";
    m.newRefused = "Salvare prima di inserire un nuovo ordine.";
    m.searchRefused = "Salvare prima di ricercare un ordine.";
    m.deleteRefused = "Salvare prima di cancellare un ordine.";
    m.deleteQuestion = "Cancellare definitivamente l'ordine corrente?";
    // One chained assignment gives savedFirst and saved the same text.
    m.savedFirst = m.saved = "L'ordine è stato salvato";
    m.printRefused = "Salvare l'ordine prima di stamparlo.";
    m.alreadySaved = "L'ordine è già stato salvato.";
    m.renumberPrompt = "Numero dell'ordine";
    // The taken-number message is numberTakenBefore, then the refusal naming the number, then
    // numberTakenAfter, as the expected text in the test shows.
    m.numberTakenBefore = "L'ordine esiste già. ";
    m.numberTakenAfter = " all'ordine corrente";
    m.requiredFirstLine = "I campi Numero Ordine, Data e Cliente sono obbligatori.";
    m.requiredSecondLine = "Impossibile salvare l'ordine corrente.";
    return k;
}

class SecondKind : public EditorFixture {
protected:
    // Creates the two tables orderKind names and registers its screen; the factory captures this,
    // so each editor reads the fixture's m_kind, which is initialized before the constructor body
    // runs.
    SecondKind() {
        db->execute(
            "create table Ordine (ord_Numero text not null primary key, ord_Data date, ord_Cliente integer, "
            "ord_Pagamento text, ord_Nota text, ord_Pagato boolean default 0, ord_Pagato_Il date, "
            "ord_Imponibile real, ord_Totale real)");
        db->execute(
            "create table [Righe Ordine] (ro_Id integer primary key autoincrement, ro_Numero_Ordine text, "
            "ro_Descrizione text, ro_Quantita real, ro_Prezzo real, ro_Importo real, ro_IVA integer, "
            "ro_Totale real)");
        screens.registerScreen("frmOrdine", [this] { return new DocumentEditor(m_kind); });
    }

    void addOrder(const QString& number) {
        db->execute("insert into Ordine (ord_Numero, ord_Data, ord_Cliente) values (?, '2005-06-01', ?)",
                    {number, rossi});
    }
    // Quantity 1 and price equal to the amount, with the total given by the caller, so seeded
    // lines already hold their figures.
    void addOrderLine(const QString& number, double amount, double total, const QVariant& vat) {
        db->execute(
            "insert into [Righe Ordine] (ro_Numero_Ordine, ro_Descrizione, ro_Quantita, ro_Prezzo, "
            "ro_Importo, ro_IVA, ro_Totale) values (?, 'Riga', 1, ?, ?, ?, ?)",
            {number, amount, amount, vat, total});
    }
    // ASSERT_TRUE ends only this helper on failure, which is why it sits in a void function.
    void openOrders() {
        m_editor = qobject_cast<DocumentEditor*>(screens.open("frmOrdine"));
        ASSERT_TRUE(m_editor);
    }

    const DocumentKind m_kind = orderKind();
};

}  // namespace

TEST_F(SecondKind, NewLineSaveMoveAndFiguresOnItsOwnTables) {
    const QVariant ordinary = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
    const QVariant reduced = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 10");
    addOrder("05-00001");
    addOrder("05-00002");
    // Worked figures: 10.05 at 10% is 1.005 of tax, rounded 1.01, and 0.05 at 22% is 0.011,
    // rounded 0.01, so the screen shows 10,10 and 11,12.
    addOrderLine("05-00001", 10.05, 11.06, reduced);
    addOrderLine("05-00001", 0.05, 0.06, ordinary);
    openOrders();
    EXPECT_EQ(m_editor->windowTitle(), "Ordini");
    EXPECT_EQ(text("txtToolBar"), "Ordine: 1 di 2");
    EXPECT_EQ(text("txtCliente"), "Rossi S.r.l.");
    EXPECT_EQ(grid()->recordCount(), 2);
    EXPECT_EQ(text("txtTotale"), "10,10");
    EXPECT_EQ(text("txtTotaleIvato"), "11,12");

    // Moves.
    click(DocumentEditor::Next);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");
    EXPECT_EQ(text("txtToolBar"), "Ordine: 2 di 2");
    // The second order has no lines, so its grid is empty and its total is zero.
    EXPECT_EQ(grid()->recordCount(), 0);
    EXPECT_EQ(text("txtTotaleIvato"), "0,00");
    click(DocumentEditor::First);
    EXPECT_EQ(text("txtFields(0)"), "05-00001");

    // New takes the next number of its own table; a taken one is refused by renumbering.
    click(DocumentEditor::New);
    // New takes the next free number of Ordine, 05-00003.
    EXPECT_EQ(text("txtFields(0)"), "05-00003");
    EXPECT_EQ(text("txtFields(1)"), "15/06/05");
    dialogs.clear();
    // Typed 2 becomes 05-00002, which exists, so the kind's before and after parts wrap the
    // refusal and the number is kept.
    dialogs.answerInput("2");
    widget<QAbstractButton>("cmdCambiaNumero")->click();
    EXPECT_EQ(
        dialogs.texts(),
        QStringList{"L'ordine esiste già. Impossibile assegnare il numero 05-00002 all'ordine corrente"});
    EXPECT_EQ(text("txtFields(0)"), "05-00003");

    // A line, then Save.
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    // No VAT cell is edited, yet the stored line carries the 22% code; 20.10 at 22% is 4.422,
    // rounded 4.42, total 24.52.
    editCell(0, Descrizione, "Bulloni");
    editCell(0, Quantita, "2");
    editCell(0, Prezzo, "10,05");
    ASSERT_TRUE(grid()->commitRow());
    EXPECT_EQ(
        count("select count(*) from [Righe Ordine] where ro_Numero_Ordine = '05-00003' and ro_Importo = "
              "20.1 and ro_IVA = ? and ro_Totale = 24.52",
              {ordinary}),
        1);
    EXPECT_EQ(text("txtTotaleIvato"), "24,52");
    // Save writes the header with the customer, a date and both totals, and the position count
    // grows to 3.
    click(DocumentEditor::Save);
    EXPECT_EQ(dialogs.last().text, "L'ordine è stato salvato");
    EXPECT_EQ(text("txtToolBar"), "Ordine: 3 di 3");
    EXPECT_EQ(count("select count(*) from Ordine where ord_Numero = '05-00003' and ord_Cliente = ? and "
                    "ord_Data is not null and ord_Imponibile = 20.1 and ord_Totale = 24.52",
                    {rossi}),
              1);

    // The stored document, read from its own tables.
    const std::optional<documents::Document> stored = documents::DocumentStore(*db).load(m_kind, "05-00001");
    // DocumentStore reads 05-00001 back from the kind's own tables, not the invoice's.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lineCount(), 2);
    // Figures are recomputed from the two lines: one group per code, 1.01 plus 0.01 of tax over
    // 10.10.
    const documents::VatBreakdown& figures = stored->figures();
    ASSERT_EQ(figures.groups().size(), 2);
    EXPECT_DOUBLE_EQ(figures.taxableTotal().toDouble(), 10.10);
    EXPECT_DOUBLE_EQ(figures.taxTotal().toDouble(), 1.02);
    EXPECT_DOUBLE_EQ(figures.total().toDouble(), 11.12);
    // Its header never held totals, and showing it wrote none.
    EXPECT_FALSE(stored->hasStoredFigures());

    // Delete takes the header and its lines.
    click(DocumentEditor::Previous);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");
    click(DocumentEditor::First);
    dialogs.answer(platform::Answer::Yes);
    // With Yes queued Delete removes 05-00001 and its lines and shows the next order, 05-00002.
    click(DocumentEditor::Delete);
    EXPECT_EQ(dialogs.last().text, "Cancellare definitivamente l'ordine corrente?");
    EXPECT_EQ(count("select count(*) from Ordine"), 2);
    EXPECT_EQ(count("select count(*) from [Righe Ordine] where ro_Numero_Ordine = '05-00001'"), 0);
    EXPECT_EQ(text("txtFields(0)"), "05-00002");

    // Nothing reached the invoice's tables, and nothing failed on the way.
    EXPECT_EQ(count("select count(*) from Fattura"), 0);
    EXPECT_EQ(count("select count(*) from [Dettaglio Fattura]"), 0);
    // The log is printed on failure so any logged error shows in the test output.
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join("\n").toStdString();
    // All sub-windows close and the test waits until the editor is destroyed.
    area.closeAllSubWindows();
    QTRY_VERIFY(!m_editor);
}
