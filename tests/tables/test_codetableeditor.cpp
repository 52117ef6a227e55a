/*
 * Drives the code-table editors for VAT codes, payment types and banks inside a real MDI area with
 * its one-instance screen registry. Each test opens an editor through open(), which goes through
 * openCodeTable with the fixture's Screens. It then types, commits or deletes rows with simulated
 * keys and checks two things: the dialogs the fixture records, and the rows read straight from the
 * database with scalar(). The recorder is given its answer before any action that asks, and it is
 * cleared between rounds so that a count of shown dialogs covers one action only. Several steps
 * use qWaitFor because some writes and messages land only once the event loop has run.
 */
#include "tables/codetableeditor.h"

#include "data/database.h"
#include "screenfixture.h"
#include "tables/codetablekind.h"
#include "tables/codetablerules.h"
#include "ui/datagrid.h"
#include "ui/screens.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace tables;

namespace {

// The confirmation shown before an existing row is changed. The CRLF breaks and the leading space
// of the second line are part of the text, because ChangingAnExistingRowAsksFirst compares it
// whole.
const QString kQuestion = QStringLiteral(
    "Attenzione. Una modifica o una cancellazione su questa\r\n"
    " tabella potrebbero avere effetti anche su altre tabelle, \r\n"
    "compromettendo l'integrità dei dati.\r\n"
    "Si desidera procedere comunque?");

// The main window's client area with its one-instance registry, as the menu entries use it.
class CodeTableEditorTest : public tables_test::ScreenFixture {
protected:
    // m_screens is built over m_area's address, and m_area is declared first, so it is already
    // constructed at that point. The area is sized and handed to activate before any editor opens,
    // so sub-windows land in a known 1000x700 client area.
    CodeTableEditorTest() : m_screens(&m_area) {
        m_area.resize(1000, 700);
        activate(&m_area);
    }

    // qobject_cast yields null when openCodeTable returns null or a widget of another class, which
    // is why tests assert the result is not null before using it.
    CodeTableEditor* open(const CodeTableKind& kind) {
        return qobject_cast<CodeTableEditor*>(openCodeTable(m_screens, kind));
    }
    // Collects the displayed text (cellText) of one column, row by row up to recordCount. List
    // columns therefore come back as "code - text" rather than the stored code.
    static QStringList column(const ui::DataGrid* grid, int column) {
        QStringList cells;
        for (int row = 0; row < grid->recordCount(); ++row) cells << grid->cellText(row, column);
        return cells;
    }
    // Reads a payment type's description from the table itself, bypassing the grid, so a test can
    // tell a written edit from one only shown.
    QString payment(const QString& code) {
        return scalar(QStringLiteral("select pag_Descrizione from Pagamenti where pag_Codice = ?"), {code})
            .toString();
    }
    // The seeded Pagamenti table has three rows, the baseline several tests compare against.
    int payments() { return scalar(QStringLiteral("select count(*) from Pagamenti")).toInt(); }

    QMdiArea m_area;
    ui::Screens m_screens;
};

}  // namespace

TEST_F(CodeTableEditorTest, CodiciIvaShowsTheRatesInOrderWithBothColumns) {
    CodeTableEditor* editor = open(codiciIva());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QStringLiteral("frmIVA"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Codici IVA")) << "the frame's caption replaces sTitolo";
    // parentWidget() is the MDI sub-window, so the editor is placed at the area's top-left corner.
    EXPECT_EQ(editor->parentWidget()->pos(), QPoint(0, 0));
    ui::DataGrid* grid = editor->grid();
    // The same statement that codeTableStatement builds from the kind's parameters, as checked in
    // the rules tests.
    EXPECT_EQ(grid->recordSource(), QStringLiteral("select IVA_Aliquota as ID , IVA_Descrizione as "
                                                   "DESCRIZIONE , IVA_Natura as NATURA from [IVA] order "
                                                   "by IVA_Aliquota"));
    // The rates sort as numbers (0, 4, 5, 10, 22), not as text, where "10" would come before "4".
    EXPECT_EQ(column(grid, ColCodiceTabella), (QStringList{"0", "4", "5", "10", "22"}));
    EXPECT_EQ(column(grid, ColDescrizioneTabella).last(), QStringLiteral("Aliquota ordinaria 22%"));
    EXPECT_FALSE(grid->view()->isColumnHidden(ColCodiceTabella));
    EXPECT_EQ(grid->view()->model()->headerData(ColCodiceTabella, Qt::Horizontal).toString(),
              QStringLiteral("Codice"));
    EXPECT_EQ(grid->view()->model()->headerData(ColDescrizioneTabella, Qt::Horizontal).toString(),
              QStringLiteral("Descrizione"));
    EXPECT_EQ(grid->column(ColCodiceTabella).maxLength, 2);
    EXPECT_EQ(grid->column(ColDescrizioneTabella).maxLength, 40);

    // One past the last record is the new-record row, where typing starts a new row.
    const int newRow = grid->recordCount();
    typeInCell(grid, newRow, ColCodiceTabella, QStringLiteral("a"));
    press(Qt::Key_Return);
    // The lower-case letter comes out as a capital, as filterCodeTableKey does for a code column
    // that takes more than digits.
    EXPECT_EQ(grid->cellText(newRow, ColCodiceTabella), QStringLiteral("A"));
    // A letter is no rate: the row is refused with the reason rather than dropped in silence.
    typeInCell(grid, newRow, ColDescrizioneTabella, QStringLiteral("Prova"));
    press(Qt::Key_Return);
    // The first Return moves from Descrizione to Natura; the second leaves the row and triggers
    // the write attempt.
    press(Qt::Key_Return);  // past the Natura column, out of the row
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(QStringLiteral("Il dato inserito non può essere salvato.")))
        << m_dialogs.last().text.toStdString();
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
    // The refused row is not written: IVA keeps its five seeded codes.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from IVA")).toInt(), 5);
}

TEST_F(CodeTableEditorTest, ChangingAnExistingRowAsksFirst) {
    ui::DataGrid* grid = open(tipiPagamento())->grid();
    // Row 0 is code 01 because the grid orders by pag_Codice.
    ASSERT_EQ(grid->cellText(0, ColCodiceTabella), QStringLiteral("01"));

    // The same edit is tried twice: No first, then Yes. A refused change leaves the row pending,
    // so cancelRow drops it before the Yes round types it again.
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        m_dialogs.clear();
        m_dialogs.answer(answer);
        typeInCell(grid, 0, ColDescrizioneTabella, QStringLiteral("Contanti"));
        press(Qt::Key_Return);
        // The payment row has more columns after the description, so Down is used to leave the
        // row.
        press(Qt::Key_Down);  // past the payment terms, out of the row
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, kQuestion);
        EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Question);
        EXPECT_EQ(m_dialogs.last().buttons, platform::Buttons::YesNo);
        EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Tessaro"));
        if (answer == platform::Answer::No) {
            EXPECT_EQ(payment(QStringLiteral("01")), QStringLiteral("Rimessa diretta"));
            // After No the database keeps the old description and the cursor stays on the edited
            // row.
            EXPECT_EQ(grid->currentRowPosition(), 0) << "the row stays for the user";
            grid->cancelRow();
        } else {
            // After Yes the write arrives later, so the test polls until the new description is
            // stored.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return payment(QStringLiteral("01")) == QStringLiteral("Contanti"); }));
        }
    }
}

// Documents name a VAT code in their lines and a payment type by its description: those rows stay.
// Any other row is deleted only once the user has confirmed.
TEST_F(CodeTableEditorTest, CodesInUseStayAndDeletingAsksFirst) {
    // A delivery note that names payment type 01 by its description "Rimessa diretta", which makes
    // grid row 0 of Pagamenti in use.
    db().execute(
        QStringLiteral("insert into DDT (fat_Numero, fat_Descrizione_Pagamento) values "
                       "('05-00001', 'Rimessa diretta')"));
    // A quote line that points at the 22% code, which sorts last, at grid row 4 of IVA.
    db().execute(
        QStringLiteral("insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_IVA) "
                       "select 7, IVA_Codice from IVA where IVA_Aliquota = 22"));
    // Clears the recorded dialogs, selects the whole row and gives the view focus so that Delete
    // reaches the grid.
    const auto deleteRow = [&](ui::DataGrid* grid, int row) {
        m_dialogs.clear();
        grid->view()->selectRow(row);
        grid->view()->setFocus();
        press(Qt::Key_Delete);
    };
    // Taken before the loop, to check at the end that exactly one payment type went.
    const int payments0 = payments();
    // usedRow is the grid row of the referenced code, freeRow one that no document uses. refusal
    // is the exact warning for the used row.
    const struct {
        const CodeTableKind& kind;
        QString table;
        int usedRow;
        QString refusal;
        int freeRow;
    } cases[] = {
        {codiciIva(), QStringLiteral("IVA"), 4,
         QStringLiteral("Impossibile cancellare il codice IVA: è usato da una riga di documento."), 3},
        {tipiPagamento(), QStringLiteral("Pagamenti"), 0,
         QStringLiteral("Impossibile cancellare il tipo di pagamento: è usato da un documento."), 1},
    };
    for (const auto& c : cases) {
        ui::DataGrid* grid = open(c.kind)->grid();
        // Counts rows of the case's table straight from the database.
        const auto rows = [&] { return scalar(QStringLiteral("select count(*) from ") + c.table).toInt(); };
        const int before = rows();
        deleteRow(grid, c.usedRow);
        ASSERT_EQ(m_dialogs.shown().size(), 1) << c.table.toStdString();
        EXPECT_EQ(m_dialogs.last().text, c.refusal);
        EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
        EXPECT_EQ(rows(), before);

        // The free row's description is taken before deletion so it can be looked for afterwards.
        const QString freeText = grid->cellText(c.freeRow, ColDescrizioneTabella);
        // With No the count stays at before; with Yes it drops by one. Each press shows exactly
        // one question.
        for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
            m_dialogs.answer(answer);
            deleteRow(grid, c.freeRow);
            ASSERT_EQ(m_dialogs.shown().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Eliminare la riga selezionata?"));
            EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Question);
            EXPECT_EQ(rows(), answer == platform::Answer::Yes ? before - 1 : before);
        }
        // The deleted row is gone from the grid too, not only from the table.
        EXPECT_FALSE(column(grid, ColDescrizioneTabella).contains(freeText));
    }
    // Of the three payment types only the free one went, so the count fell by one.
    EXPECT_EQ(payments(), payments0 - 1);
}

// An article fills its lines with its VAT code: a code an article names stays too.
TEST_F(CodeTableEditorTest, AVatCodeAnArticleUsesStays) {
    ui::DataGrid* grid = open(codiciIva())->grid();
    // Row 3 is the 10% code. Its description is used to find the same IVA_Codice for the article.
    const QString description = grid->cellText(3, ColDescrizioneTabella);
    // No document line uses this code, only an article, so the refusal must come from the article
    // check.
    db().execute(QStringLiteral("insert into Articoli (art_Codice, art_Descrizione, art_Aliquota_IVA) "
                                "select 'A1', 'Vite', IVA_Codice from IVA where IVA_Descrizione = ?"),
                 {description});
    grid->view()->selectRow(3);
    grid->view()->setFocus();
    press(Qt::Key_Delete);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
              QStringLiteral("Impossibile cancellare il codice IVA: è usato da un articolo."));
    // The code is still stored once after the refused delete.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from IVA where IVA_Descrizione = ?"), {description}).toInt(),
        1);
}

// Stored lines keep the amounts their code's rate gave them: changing the rate of a code in use asks,
// and offers a new code with the new rate instead.
TEST_F(CodeTableEditorTest, ChangingTheRateOfAVatCodeInUseAsksAndOffersANewCode) {
    // An invoice line on the 22% code makes a change of that code's rate ask first.
    db().execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_IVA) "
                       "select '26-00001', IVA_Codice from IVA where IVA_Aliquota = 22"));
    ui::DataGrid* grid = open(codiciIva())->grid();
    ASSERT_EQ(grid->cellText(4, ColDescrizioneTabella), QStringLiteral("Aliquota ordinaria 22%"));
    // Counts the VAT codes with a given rate, so 22 and 23 can be checked apart.
    const auto rates = [&](double rate) {
        return scalar(QStringLiteral("select count(*) from IVA where IVA_Aliquota = ?"), {rate}).toInt();
    };
    // Types 23 over the rate of row 4 (the 22% code) and leaves the cell; the short wait lets
    // queued dialogs run.
    const auto changeRate = [&](platform::Answer answer) {
        m_dialogs.clear();
        m_dialogs.answer(answer);
        typeInCell(grid, 4, ColCodiceTabella, QStringLiteral("23"));
        press(Qt::Key_Return);
        QTest::qWait(20);
    };

    // With Cancel nothing changes. The first dialog names the document line as the reason.
    changeRate(platform::Answer::Cancel);
    ASSERT_FALSE(m_dialogs.shown().isEmpty());
    EXPECT_TRUE(m_dialogs.shown().first().text.contains(QStringLiteral("una riga di documento")))
        << m_dialogs.shown().first().text.toStdString();
    // commitRow after the cancelled change must not write 23 over the code in use.
    grid->commitRow();
    EXPECT_EQ(rates(22), 1);
    EXPECT_EQ(rates(23), 0);

    // With Yes a new code with rate 23 is added. QTRY_COMPARE polls because the insert lands
    // later.
    changeRate(platform::Answer::Yes);
    QTRY_COMPARE(rates(23), 1);
    grid->commitRow();
    EXPECT_EQ(rates(22), 1) << "the code in use keeps its rate";
    // The new code's description is made from its rate.
    EXPECT_EQ(scalar(QStringLiteral("select IVA_Descrizione from IVA where IVA_Aliquota = 23")).toString(),
              QStringLiteral("Aliquota 23%"));
}

// The default VAT code of the settings stays while it is the default; once the settings name
// another, it goes like any unused code.
TEST_F(CodeTableEditorTest, TheDefaultVatCodeStays) {
    ui::DataGrid* grid = open(codiciIva())->grid();
    const auto ordinary = [&] {
        return scalar(QStringLiteral("select count(*) from IVA where IVA_Aliquota = 22"));
    };
    // Row 4 is the 22% code, which the settings name as the default.
    ASSERT_EQ(grid->cellText(4, ColDescrizioneTabella), QStringLiteral("Aliquota ordinaria 22%"));
    grid->view()->selectRow(4);
    grid->view()->setFocus();
    press(Qt::Key_Delete);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
              QStringLiteral(
                  "Impossibile cancellare il codice IVA: è il codice IVA predefinito delle Impostazioni."));
    EXPECT_EQ(ordinary().toInt(), 1);

    // With the default cleared, the same row goes through the ordinary confirmation and, answered
    // Yes, is deleted.
    db().execute(QStringLiteral("update Impostazione set imp_IVA_Predefinita = null"));
    m_dialogs.clear();
    m_dialogs.answer(platform::Answer::Yes);
    grid->view()->selectRow(4);
    grid->view()->setFocus();
    press(Qt::Key_Delete);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Eliminare la riga selezionata?"));
    EXPECT_EQ(ordinary().toInt(), 0);
}

TEST_F(CodeTableEditorTest, NewRowsAreCheckedButNotQuestioned) {
    ui::DataGrid* grid = open(tipiPagamento())->grid();

    // A new row with an empty description is refused with one warning and no question, and nothing
    // is written.
    typeNewRow(grid, {"04", ""});
    EXPECT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(payments(), 3);
    // Escape abandons the refused row so the next one starts clean.
    press(Qt::Key_Escape);

    // A valid new row is written without any question: the count reaches four and no dialog is
    // added.
    typeNewRow(grid, {"05", "Contrassegno"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return payments() == 4; }));

    // Code 01 already exists, so this row is refused with a second dialog and the stored 01 keeps
    // its description.
    typeNewRow(grid, {"01", "Doppione"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialogs.shown().size() >= 2; }));
    EXPECT_EQ(payments(), 4);
    EXPECT_EQ(payment(QStringLiteral("01")), QStringLiteral("Rimessa diretta"));

    // Exactly two texts in all, the two refusals, confirming that no question was asked for any
    // new row.
    const QStringList texts = m_dialogs.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_EQ(
        texts[0],
        QStringLiteral("Il campo Descrizione è obbligatorio.\r\nIl dato inserito non può essere salvato."));
    EXPECT_EQ(texts[1],
              QStringLiteral("Si sta tentando di inserire un dato che ha il codice uguale ad un altro già "
                             "esistente.\r\nLe modifiche non verranno salvate."));
}

// The engine's own English text and the table's column names never reach the user.
TEST_F(CodeTableEditorTest, RefusedRowsAreExplainedWithTheGridsHeadings) {
    ui::DataGrid* grid = open(tipiPagamento())->grid();
    // A payment row with no code. The refusal names the grid heading "Codice".
    typeNewRow(grid, {"", "Senza codice"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialogs.shown().isEmpty(); }));
    EXPECT_EQ(m_dialogs.last().text.toStdString(),
              QStringLiteral("Il dato inserito non può essere salvato.\r\nIl campo Codice è obbligatorio.")
                  .toStdString());
    // Two Escapes leave the refused row before the next editor opens.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);

    m_dialogs.clear();
    grid = open(codiciIva())->grid();
    // In the VAT editor "a" becomes "A", which is no rate. The conversion message quotes the
    // capital and the heading.
    typeNewRow(grid, {"a", "Prova"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialogs.shown().isEmpty(); }));
    EXPECT_EQ(m_dialogs.last().text.toStdString(),
              QStringLiteral(
                  "Il dato inserito non può essere salvato.\r\nErrore di conversione del tipo di dati: il "
                  "valore \"A\" non è valido per il campo Codice.")
                  .toStdString());
    // Neither refused row reached Pagamenti.
    EXPECT_EQ(payments(), 3);
}

TEST_F(CodeTableEditorTest, TheVatAndPaymentEditorsOpenTogetherEachOnce) {
    CodeTableEditor* iva = open(codiciIva());
    CodeTableEditor* pagamenti = open(tipiPagamento());
    // The two kinds register under different names, so both stay open side by side.
    ASSERT_NE(iva, pagamenti);
    EXPECT_EQ(pagamenti->objectName(), QStringLiteral("frmPagamento"));
    EXPECT_EQ(pagamenti->windowTitle(), QStringLiteral("Tipi di pagamento"));
    EXPECT_EQ(iva->grid()->recordCount(), 5);
    EXPECT_EQ(pagamenti->grid()->recordCount(), 3);
    EXPECT_EQ(m_area.subWindowList().size(), 2);

    // Chosen again, the open VAT editor comes forward as it was, even after the table changed.
    db().execute(QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (7, 'Sette')"));
    // A second open of the same kind returns the existing instance and makes its sub-window
    // active.
    EXPECT_EQ(open(codiciIva()), iva);
    EXPECT_EQ(m_area.activeSubWindow()->widget(), iva);
    // The existing editor is not reloaded: it still shows five codes, not six.
    EXPECT_EQ(iva->grid()->recordCount(), 5);
    EXPECT_EQ(m_area.subWindowList().size(), 2);
}

TEST_F(CodeTableEditorTest, BancheOpensASeparateCopyEveryTime) {
    CodeTableEditor* iva = open(codiciIva());
    // Bank editors are not kept to one instance: each open creates a new one.
    CodeTableEditor* first = open(banche());
    CodeTableEditor* second = open(banche());
    ASSERT_NE(first, second);
    EXPECT_NE(first, iva);
    EXPECT_EQ(m_area.subWindowList().size(), 3);
    // The bank copies leave the registry's entry for frmIVA in place.
    EXPECT_EQ(m_screens.find(QStringLiteral("frmIVA")), iva);
    // The bank statement uses ba_Descrizione as both ID and description, so the code column is
    // hidden.
    EXPECT_TRUE(first->grid()->view()->isColumnHidden(ColCodiceTabella));

    // With the code hidden, a row with only a description is accepted and written.
    typeNewRow(second->grid(), {"", "Banca Popolare"});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return scalar(QStringLiteral("select count(*) from Banche")).toInt() == 1; }));
    EXPECT_EQ(scalar(QStringLiteral("select ba_Descrizione from Banche")).toString(),
              QStringLiteral("Banca Popolare"));

    // QPointer becomes null once the editor is deleted. Deletion comes after close returns, hence
    // the wait.
    QPointer<CodeTableEditor> closed = first;
    ui::Screens::close(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
    EXPECT_EQ(m_area.subWindowList().size(), 2);
}

TEST_F(CodeTableEditorTest, ATableThatCannotBeOpenedGetsAnOrderlyMessage) {
    // missing names a table the schema lacks. badName gives sID text that is not a bare column
    // name, which codeTableStatement refuses.
    CodeTableKind missing = codiciIva();
    missing.screenName = QStringLiteral("frmMancante");
    missing.parameters.sNomeTabella = QStringLiteral("[Nazioni]");
    CodeTableKind badName = codiciIva();
    badName.screenName = QStringLiteral("frmNomeErrato");
    badName.parameters.sID = QStringLiteral("IVA_Aliquota; drop table IVA");

    // Both kinds still yield an editor with one warning, a disabled grid and no rows.
    for (const CodeTableKind& kind : {missing, badName}) {
        m_dialogs.clear();
        CodeTableEditor* editor = open(kind);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(m_dialogs.shown().size(), 1) << kind.screenName.toStdString();
        EXPECT_TRUE(m_dialogs.last().text.startsWith(QStringLiteral("Impossibile aprire la tabella ")))
            << m_dialogs.last().text.toStdString();
        EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
        EXPECT_FALSE(editor->grid()->isEnabled());
        EXPECT_EQ(editor->grid()->recordCount(), 0);
    }
    // IVA keeps its five rows after both attempts.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from IVA")).toInt(), 5);
}

TEST_F(CodeTableEditorTest, ClosingWithARowBeingTypedChecksItOnce) {
    QPointer<CodeTableEditor> editor = open(tipiPagamento());
    // A new row with only a code, still being typed when the screen closes.
    typeInCell(editor->grid(), editor->grid()->recordCount(), ColCodiceTabella, QStringLiteral("09"));
    ui::Screens::close(editor);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }));
    // Closing checks the pending row exactly once: one refusal and no write.
    ASSERT_EQ(m_dialogs.shown().size(), 1) << m_dialogs.texts().join('|').toStdString();
    EXPECT_EQ(
        m_dialogs.last().text,
        QStringLiteral("Il campo Descrizione è obbligatorio.\r\nIl dato inserito non può essere salvato."));
    EXPECT_EQ(payments(), 3);
}

TEST_F(CodeTableEditorTest, TheVatCodesTakeTheirNaturaFromItsList) {
    ui::DataGrid* grid = open(codiciIva())->grid();
    // Code, description and nature.
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->view()->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Natura (solo IVA 0%)"));
    // Row 0 is the 0% code.
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("N4 - Esenti"));  // the 0% code the program made
    EXPECT_EQ(grid->cellText(4, 2), QString());
    const ui::ValueList& natures = grid->column(2).valueList;
    // An empty entry plus 21 natures. N6.9 sits at index 20 of that list.
    EXPECT_EQ(natures.size(), 22);  // none and the 21 natures
    EXPECT_EQ(natures.indexOf(QStringLiteral("N6.9")), 20);

    // Changing an existing row asks first, so Yes is set before the commit.
    m_dialogs.answer(platform::Answer::Yes);
    grid->setCurrentCell(0, 2);
    // setCellValue takes the nature's code, while the cell displays "code - text".
    grid->setCellValue(0, 2, QStringLiteral("N2.2"));
    ASSERT_TRUE(grid->commitRow());
    EXPECT_EQ(scalar(QStringLiteral("select IVA_Natura from IVA where IVA_Aliquota = 0")).toString(),
              QStringLiteral("N2.2"));
}

// The payment types' terms are edited in the grid: the method from the schema's list, the days of
// the instalments, end of month and the company's IBAN; days that are no list are refused with why.
TEST_F(CodeTableEditorTest, ThePaymentTypesEditTheirTerms) {
    ui::DataGrid* grid = open(tipiPagamento())->grid();
    // Code, description, method, days, end of month and company IBAN.
    ASSERT_EQ(grid->columnCount(), 6);
    QStringList headings;
    for (int c = 0; c < grid->columnCount(); ++c)
        headings << grid->view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Codice", "Descrizione", QStringLiteral("Modalità"),
                                     "Giorni (es. 30 60 90)", "Fine mese", "IBAN azienda"}));
    // The first contents: cash at once, a transfer at 30 days to the company's account, RIBA 30/60 end
    // of month.
    EXPECT_EQ(column(grid, ColModalita), (QStringList{"MP01 - Contanti", "MP05 - Bonifico", "MP12 - RIBA"}));
    EXPECT_EQ(column(grid, ColGiorni), (QStringList{"", "30", "30 60"}));
    EXPECT_EQ(column(grid, ColFineMese), (QStringList{"No", "No", QStringLiteral("Sì")}));
    EXPECT_EQ(column(grid, ColIban), (QStringList{"No", QStringLiteral("Sì"), "No"}));
    // An empty entry plus MP01 to MP23.
    EXPECT_EQ(grid->column(ColModalita).valueList.size(), 24);  // none and MP01 to MP23

    // Reads one column of row '03', the RIBA row at grid row 2.
    const auto terms = [&](const char* column) {
        return scalar(QStringLiteral("select %1 from Pagamenti where pag_Codice = '03'")
                          .arg(QLatin1StringView(column)));
    };
    grid->setCurrentCell(2, ColGiorni);
    grid->setCellValue(2, ColGiorni, QStringLiteral("30, sessanta"));
    // commitRow returns false for the refused days, and the stored days stay "30 60".
    EXPECT_FALSE(grid->commitRow());
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(
        QStringLiteral("I giorni di pagamento \"30, sessanta\" non sono validi")))
        << m_dialogs.last().text.toStdString();
    EXPECT_EQ(m_dialogs.last().icon, platform::Icon::Warning);
    EXPECT_EQ(terms("pag_Giorni").toString(), QStringLiteral("30 60"));

    // Valid days, another method and the IBAN flag set. -1 is passed as the ticked value and read
    // back as non-zero.
    grid->setCellValue(2, ColGiorni, QStringLiteral("30 60 90"));
    grid->setCellValue(2, ColModalita, QStringLiteral("MP05"));
    grid->setCellValue(2, ColIban, -1);
    // The row exists, so the change is asked about and Yes lets it through.
    m_dialogs.answer(platform::Answer::Yes);
    ASSERT_TRUE(grid->commitRow()) << m_dialogs.texts().join('|').toStdString();
    EXPECT_EQ(terms("pag_Giorni").toString(), QStringLiteral("30 60 90"));
    EXPECT_EQ(terms("pag_Modalita").toString(), QStringLiteral("MP05"));
    EXPECT_NE(terms("pag_Fine_Mese").toInt(), 0);
    EXPECT_NE(terms("pag_IBAN").toInt(), 0);
}
