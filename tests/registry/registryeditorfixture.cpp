/*
 * Sets up a program folder holding a new main database, a small Clienti report template and a
 * visible screen area where the customer register editor opens, and routes report jobs to the
 * recording output. SetUp must run before any helper, because the helpers use the database, the
 * screens and the window it prepares. The remaining helpers fill the register, open the editor,
 * find its fields by name, type into them through real key events and read today's log. TearDown
 * closes the editor's windows and detaches the output.
 */
#include "registryeditorfixture.h"

#include "data/recordset.h"
#include "diagnostics/deb.h"
#include "platform/appstate.h"
#include "reports/reportrequest.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace registry_tests {

namespace {

// A one-band list of the register, enough for the request to find its records.
const char* const kClientiTemplate = R"(report "Clienti"
page A4 portrait
margins 15 12 15 12
font "DejaVu Sans" 9
data Anagrafica
from Anagrafica
band details height 6
text 0 0 100 5 "{Anagrafica.anag_Denominazione}"
)";

}  // namespace

void RegistryEditorTest::SetUp() {
    // The database path goes into the shared application state before opening, so the code under
    // test finds this same file.
    platform::appState().PathDatabase = m_folder.file(QStringLiteral("fatturazione.mdb"));
    m_db = data::openMain(platform::appState().PathDatabase);
    m_folder.copyResource(QStringLiteral("tspix"));
    QFile rpt(m_folder.file(QStringLiteral("clienti.rpt")));
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.write(kClientiTemplate);
    rpt.close();
    reports::setOutput(&m_output);
    m_screens.registerScreen(
        QStringLiteral("frmAnagrafica"), [] { return new registry::frmAnagrafica; }, ui::Placement::TopLeft);
    m_area.resize(1000, 760);
    m_area.show();
    m_area.activateWindow();
    // Key events typed through QTest reach the fields only once the window is active, so setup
    // stops here if it never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_area));
}

void RegistryEditorTest::TearDown() {
    // Detaching the output after the windows close means no report is delivered to a recording
    // output that is about to be destroyed.
    m_area.closeAllSubWindows();
    reports::setOutput(nullptr);
}

void RegistryEditorTest::addCustomers(int count) {
    // All the inserts go in one transaction and are committed together.
    auto transaction = m_db->transaction();
    for (int i = 1; i <= count; ++i)
        m_db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Indirizzo, anag_Località) "
                           "values (?, 'Via Roma 1', 'Milano')"),
            {QStringLiteral("Cliente %1").arg(i)});
    transaction.commit();
}

int RegistryEditorTest::customerCount() {
    return m_db->scalar(QStringLiteral("select count(*) from Anagrafica")).toInt();
}

registry::frmAnagrafica* RegistryEditorTest::openEditor() {
    auto* editor = qobject_cast<registry::frmAnagrafica*>(m_screens.open(QStringLiteral("frmAnagrafica")));
    EXPECT_NE(editor, nullptr);
    return editor;
}

bool RegistryEditorTest::waitUntilClosed() {
    // Polls until the screens no longer list the editor, and returns false when QTest's wait runs
    // out first.
    return QTest::qWaitFor([&] { return m_screens.find(QStringLiteral("frmAnagrafica")) == nullptr; });
}

QLineEdit* RegistryEditorTest::line(registry::frmAnagrafica* editor, int index) {
    auto* w = editor->findChild<QLineEdit*>(QStringLiteral("txtFields(%1)").arg(index));
    EXPECT_NE(w, nullptr) << index;
    return w;
}

QPlainTextEdit* RegistryEditorTest::text(registry::frmAnagrafica* editor, int index) {
    auto* w = editor->findChild<QPlainTextEdit*>(QStringLiteral("txtFields(%1)").arg(index));
    EXPECT_NE(w, nullptr) << index;
    return w;
}

QString RegistryEditorTest::position(registry::frmAnagrafica* editor) {
    return editor->findChild<QLineEdit*>(QStringLiteral("txtToolBar"))->text();
}

void RegistryEditorTest::type(registry::frmAnagrafica* editor, int index, const QString& value) {
    // A field that is not a single-line edit is looked up as a multi-line one; in both cases
    // selecting everything first makes the keys replace the old text, and Delete clears it when
    // the value is empty.
    if (QLineEdit* field = editor->findChild<QLineEdit*>(QStringLiteral("txtFields(%1)").arg(index))) {
        field->selectAll();
        if (value.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, value);
        return;
    }
    QPlainTextEdit* field = text(editor, index);
    field->selectAll();
    if (value.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, value);
}

// Reads today's log file in the log folder and splits it on CR LF; a missing file gives an empty
// list.
QStringList RegistryEditorTest::logLines() const {
    QFile file(QDir(diagnostics::Deb::logFolder()).filePath(diagnostics::Deb::dayFileName()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace registry_tests
