// Opening, browsing, printing and exporting stored documents leaves the archive as it was, also
// after the rate of a VAT code their lines use has been changed.
#include "data/recordset.h"
#include "documents/documenteditor.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "editorfixture.h"
#include "ui/datagrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QToolButton>

using documents::DocumentEditor;
using documents_test::EditorFixture;

namespace {

enum { Numero, Descrizione, Quantita, Prezzo };

class LookingNeverWrites : public EditorFixture {
protected:
    // Every stored value of a table in key order, as text that tells the stored types apart.
    QStringList dump(const QString& table, const QString& order) {
        QStringList out;
        const auto records = db->openReadOnlyRecordset("select * from [" + table + "] order by " + order);
        for (; !records->eof(); records->moveNext()) {
            QStringList row;
            for (const QString& column : records->columnNames()) {
                const QVariant v = records->value(column);
                row << column + '=' + v.typeName() + ':' +
                           (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                            : v.toString());
            }
            out << row.join('|');
        }
        return out;
    }

    static QString number(int n) { return QStringLiteral("05-%1").arg(n, 5, 10, QLatin1Char('0')); }
};

}  // namespace

TEST_F(LookingNeverWrites, ARateChangedSinceLeavesEveryStoredFigureAsItWas) {
    const QVariant ordinary = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
    const QVariant reduced = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 10");
    // Two codes on one invoice, a half of a cent, an invoice without lines, and one written by an
    // older program whose header holds no totals.
    addInvoice(number(1), rossi);
    addLine(number(1), "Vite", 3, 12.5, 37.5, 45.75, ordinary);
    addLine(number(1), "Dado", 1, 10.05, 10.05, 11.06, reduced);
    addInvoice(number(2), rossi);
    addLine(number(2), "Filo", 3, 0.335, 1.01, 1.23, ordinary);
    addInvoice(number(3), rossi);
    addInvoice(number(4), rossi);
    addLine(number(4), "Chiodi", 1, 2.85, 2.85, 3.48, ordinary);
    for (int n = 1; n <= 4; ++n)
        documents::DocumentStore(*db).storeFigures(documents::invoiceKind(), number(n));
    addInvoice(number(5), rossi);
    addLine(number(5), "Bulloni", 2, 5, 10, 12.2, ordinary);
    ASSERT_EQ(db->scalar("select fat_Totale from Fattura where fat_Numero = ?", {number(1)}).toDouble(),
              56.81);

    const QStringList headers = dump("Fattura", "fat_Numero");
    const QStringList lines = dump("Dettaglio Fattura", "df_Id_Dettaglio");
    db->execute("update IVA set IVA_Aliquota = 25 where IVA_Codice = ?", {ordinary});

    DocumentEditor* editor = open();
    ASSERT_TRUE(editor);
    // Every invoice shown, printed and exported, forwards and then backwards.
    for (int n = 1; n <= 5; ++n) {
        if (n > 1) click(DocumentEditor::Next);
        ASSERT_EQ(text("txtFields(0)"), number(n));
        click(DocumentEditor::Print);
        widget<QToolButton>("cmdEsporta")->click();
    }
    for (int n = 4; n >= 1; --n) {
        click(DocumentEditor::Previous);
        ASSERT_EQ(text("txtFields(0)"), number(n));
    }
    // What is shown is what is stored, not the figures at the new rate (57,94).
    EXPECT_EQ(text("txtTotale"), "47,55");
    EXPECT_EQ(text("txtTotaleIvato"), "56,81");
    click(DocumentEditor::Last);
    click(DocumentEditor::First);
    EXPECT_GE(output.jobs.size(), 4u);
    EXPECT_EQ(editor->editMode(), data::EditMode::None);
    area.closeAllSubWindows();

    EXPECT_EQ(dump("Fattura", "fat_Numero"), headers);
    EXPECT_EQ(dump("Dettaglio Fattura", "df_Id_Dettaglio"), lines);
}

// Changing a document's lines is what stores its figures again, by the rates of now, in the same
// write as the line; the other documents stay as they were.
TEST_F(LookingNeverWrites, ChangingTheLinesStoresTheFiguresOfThatDocumentOnly) {
    const QVariant ordinary = db->scalar("select IVA_Codice from IVA where IVA_Aliquota = 22");
    for (int n = 1; n <= 2; ++n) {
        addInvoice(number(n), rossi);
        addLine(number(n), "Vite", 1, 100, 100, 122, ordinary);
        documents::DocumentStore(*db).storeFigures(documents::invoiceKind(), number(n));
    }
    db->execute("update IVA set IVA_Aliquota = 25 where IVA_Codice = ?", {ordinary});
    const QStringList before = dump("Fattura", "fat_Numero");

    open();
    click(DocumentEditor::Next);
    ASSERT_EQ(text("txtFields(0)"), number(2));
    editCell(0, Quantita, "2");
    ASSERT_TRUE(grid()->commitRow());
    EXPECT_EQ(text("txtTotaleIvato"), "250,00");
    EXPECT_EQ(db->scalar("select fat_Totale from Fattura where fat_Numero = ?", {number(2)}).toDouble(),
              250.0);
    click(DocumentEditor::First);
    EXPECT_EQ(text("txtTotaleIvato"), "122,00");
    area.closeAllSubWindows();
    EXPECT_EQ(dump("Fattura", "fat_Numero").first(), before.first());
}

// A new document written as it is left, not by Save, takes the figures of its lines with it.
TEST_F(LookingNeverWrites, ANewDocumentWrittenAsItIsLeftGetsItsFigures) {
    addInvoice(number(1), rossi);
    open();
    click(DocumentEditor::New);
    ASSERT_EQ(text("txtFields(0)"), number(2));
    picks.answer(rossi);
    widget<QAbstractButton>("cmdCercaAnagrafica")->click();
    editCell(0, Descrizione, "Filo");
    editCell(0, Quantita, "3");
    editCell(0, Prezzo, "0,335");
    ASSERT_TRUE(grid()->commitRow());
    EXPECT_EQ(text("txtTotaleIvato"), "1,23");
    click(DocumentEditor::First);
    ASSERT_EQ(text("txtFields(0)"), number(1));
    EXPECT_EQ(db->scalar("select fat_Imponibile from Fattura where fat_Numero = ?", {number(2)}).toDouble(),
              1.01);
    EXPECT_EQ(db->scalar("select fat_Totale from Fattura where fat_Numero = ?", {number(2)}).toDouble(),
              1.23);
}
