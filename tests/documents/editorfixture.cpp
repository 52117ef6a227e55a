/*
 * Sets up tests of the invoice editor: copies the report and image resources it needs, adds the
 * customer rossi, and registers "frmFattura" with screens so that opening it builds a
 * DocumentEditor for the invoice kind, placed top left in an area shown and made active. open goes
 * through screens and remembers the editor, which click then drives by calling its toolbar handler
 * directly; type and editCell change fields and grid cells as a user would. The destructor closes
 * every subwindow of the area.
 */
#include "editorfixture.h"

#include "documents/documenteditor.h"
#include "documents/documentkind.h"
#include "ui/datagrid.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace documents_test {

void EditorFixture::addOtherEditors() {
    // Delivery notes, quotes and credit notes need their own report files before their editors are
    // registered under each kind's screen name.
    for (const char* file : {"DDT.rpt", "preventivo.rpt", "NotaCredito.rpt"})
        EXPECT_TRUE(folder.copyResource(QString::fromLatin1(file)));
    for (const documents::DocumentKind* kind :
         {&documents::deliveryNoteKind(), &documents::quoteKind(), &documents::creditNoteKind()})
        screens.registerScreen(
            kind->screen, [kind] { return new documents::DocumentEditor(*kind); }, ui::Placement::TopLeft);
}

EditorFixture::EditorFixture() {
    EXPECT_TRUE(folder.copyResource(QStringLiteral("fattura.rpt")));
    EXPECT_TRUE(folder.copyResource(QStringLiteral("tspix")));
    rossi = addCustomer(QStringLiteral("Rossi S.r.l."));
    screens.registerScreen(
        QStringLiteral("frmFattura"), [] { return new documents::DocumentEditor(documents::invoiceKind()); },
        ui::Placement::TopLeft);
    area.resize(1000, 760);
    area.show();
    area.activateWindow();
    // An active window is needed for the focus changes that type relies on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
}

EditorFixture::~EditorFixture() {
    area.closeAllSubWindows();
}

documents::DocumentEditor* EditorFixture::open() {
    m_editor = qobject_cast<documents::DocumentEditor*>(screens.open(QStringLiteral("frmFattura")));
    return m_editor;
}

void EditorFixture::addTenInvoices() {
    // Numbers are zero-padded to five digits: n = 1 gives "05-00001", n = 10 gives "05-00010".
    for (int n = 1; n <= 10; ++n) addInvoice(QStringLiteral("05-%1").arg(n, 5, 10, QLatin1Char('0')), rossi);
    const QVariant ordinary =
        db->scalar(QStringLiteral("select IVA_Codice from IVA where IVA_Aliquota = 22"));
    // Quantity times price gives the amount: 3 × 12.5 = 37.5.
    addLine(QStringLiteral("05-00001"), QStringLiteral("Vite"), 3, 12.5, 37.5, 45, ordinary);
    addLine(QStringLiteral("05-00001"), QStringLiteral("Bullone"), 1, 10, 10, 12, ordinary);
}

QLineEdit* EditorFixture::field(const QString& name) const {
    return widget<QLineEdit>(name);
}

QString EditorFixture::text(const QString& name) const {
    const QLineEdit* f = field(name);
    // A field that does not exist reads as empty text.
    return f ? f->text() : QString();
}

ui::DataGrid* EditorFixture::grid() const {
    return widget<ui::DataGrid>(QStringLiteral("TDBGrid1"));
}

void EditorFixture::click(int button) {
    // Fails and returns when open was not called or did not answer a DocumentEditor.
    ASSERT_TRUE(m_editor);
    m_editor->imgToolbar1_Click(button);
}

void EditorFixture::type(const QString& name, const QString& typed) {
    QLineEdit* f = field(name);
    ASSERT_TRUE(f);
    f->setFocus(Qt::MouseFocusReason);
    // Selecting all first makes typed text replace the old value; empty text is typed as a Delete
    // that clears it.
    f->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(f, Qt::Key_Delete);
    else
        QTest::keyClicks(f, typed);
    // Moving focus to txtCopie with a Tab reason makes the edited field lose focus, so whatever
    // the editor does then happens before the test reads on.
    field(QStringLiteral("txtCopie"))->setFocus(Qt::TabFocusReason);
}

void EditorFixture::editCell(int row, int column, const QVariant& value) {
    QAbstractItemModel* model = grid()->view()->model();
    // The edit goes through the grid's model in edit role and must be accepted, or the test stops
    // here.
    ASSERT_TRUE(model->setData(model->index(row, column), value, Qt::EditRole));
}

}  // namespace documents_test
