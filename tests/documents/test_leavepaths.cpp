// Every way of leaving a record, driven through the real screens: whatever the path, a header that
// fails the required-field check is never written, a new document nobody filled leaves nothing, and
// a line being typed lands in the document it was typed in or nowhere. The archive is read after
// each step.

#include "data/datasource.h"
#include "documents/documenteditor.h"
#include "editorfixture.h"
#include "registry/frmanagrafica.h"
#include "registry/frmcercaanagrafica.h"
#include "search/documentsearch.h"
#include "search/documentsearchkind.h"
#include "ui/datagrid.h"
#include "ui/resultlistmodel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using documents::DocumentEditor;

namespace {

enum { Numero, Descrizione, Quantita, Prezzo, Importo, Iva, Totale };

const QString kDiscard =
    "I campi Numero Fattura, Data e Cliente sono obbligatori.\r\nImpossibile salvare la fattura "
    "corrente.\r\nAnnullare le modifiche e proseguire?";
const QString kTyped = "Riga in sospeso";

// What the invoice editor holds when it is left.
enum class State {
    RefusedHeader,      // a stored invoice whose date was cleared
    UntouchedNew,       // New, and nothing else
    PendingLine,        // a line typed into a stored invoice, not yet written
    NewLineNoCustomer,  // New, and a line typed, but no customer
};

enum class Path { Next, New, Search, Close, Esci, OpenFromSearch, NewCustomerHandBack, Import };

const char* name(State s) {
    switch (s) {
        case State::RefusedHeader:
            return "RefusedHeader";
        case State::UntouchedNew:
            return "UntouchedNew";
        case State::PendingLine:
            return "PendingLine";
        case State::NewLineNoCustomer:
            return "NewLineNoCustomer";
    }
    return "";
}

const char* name(Path p) {
    switch (p) {
        case Path::Next:
            return "Next";
        case Path::New:
            return "New";
        case Path::Search:
            return "Search";
        case Path::Close:
            return "Close";
        case Path::Esci:
            return "Esci";
        case Path::OpenFromSearch:
            return "OpenFromSearch";
        case Path::NewCustomerHandBack:
            return "NewCustomerHandBack";
        case Path::Import:
            return "Import";
    }
    return "";
}

// The registry screens and the invoice search beside the invoice editor, ten invoices and a
// customer with a full address.
class LeaveFixture : public documents_test::EditorFixture {
protected:
    LeaveFixture() {
        screens.registerScreen(
            "frmAnagrafica", [] { return new registry::frmAnagrafica; }, ui::Placement::TopLeft);
        screens.registerScreen("frmCercaAnagrafica", [] { return new registry::frmCercaAnagrafica; });
        screens.registerScreen(search::invoiceSearch().screen(),
                               [] { return new search::DocumentSearch(search::invoiceSearch()); });
        addTenInvoices();
        db->execute(
            "insert into Anagrafica (anag_Denominazione, anag_Indirizzo, anag_Località) values "
            "('Verdi Costruzioni', 'Via Roma 1', 'Torino')");
        verdi = db->scalar("select max(anag_Contatore) from Anagrafica");
    }

    // A line typed into the grid's first free row and left pending.
    void typeLine() {
        const int row = grid()->recordCount();
        editCell(row, Descrizione, kTyped);
        editCell(row, Quantita, "2");
        editCell(row, Prezzo, "5");
        ASSERT_NE(grid()->editMode(), data::EditMode::None);
    }

    // An exchange file of an invoice 05-00020 that the archive does not hold.
    QString importFile() {
        addInvoice("05-00020", rossi);
        addLine("05-00020", "Importata", 1, 10, 10, 12.2);
        // The figures of its line, as a document written by the editor holds them.
        db->execute("update Fattura set fat_Imponibile = 10, fat_Totale = 10 where fat_Numero = '05-00020'");
        open();
        click(DocumentEditor::Last);
        widget<QToolButton>("cmdEsporta")->click();
        area.closeAllSubWindows();
        EXPECT_TRUE(area.subWindowList().isEmpty());
        db->execute("delete from [Dettaglio Fattura] where df_Numero_Fattura = '05-00020'");
        db->execute("delete from Fattura where fat_Numero = '05-00020'");
        const QString file = folder.file("05-00020.qrz");
        EXPECT_TRUE(QFile::rename(folder.file("esporta/05-00020.qrz"), file));
        dialogs.clear();
        return file;
    }

    void doubleClick(QTreeView* view, int row) {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Types into a registry field as the user would.
    void typeInto(QWidget* field, const QString& typed) {
        ASSERT_TRUE(field);
        field->setFocus(Qt::MouseFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
        if (auto* text = qobject_cast<QPlainTextEdit*>(field)) text->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        if (!typed.isEmpty()) QTest::keyClicks(field, typed);
    }

    // Lines whose header the archive does not hold.
    int headerlessLines() {
        return count(
            "select count(*) from [Dettaglio Fattura] d where not exists (select 1 from Fattura f where "
            "f.fat_Numero = d.df_Numero_Fattura)");
    }

    QVariant verdi;
};

std::string invoiceCaseName(const ::testing::TestParamInfo<std::tuple<Path, State>>& info) {
    return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
}

class InvoiceLeavePaths : public LeaveFixture,
                          public ::testing::WithParamInterface<std::tuple<Path, State>> {};

TEST_P(InvoiceLeavePaths, NothingIsWrittenUnaskedAndALineStaysWithItsDocument) {
    const auto [path, state] = GetParam();
    const QString file = path == Path::Import ? importFile() : QString();
    open();
    ASSERT_TRUE(m_editor);
    switch (state) {
        case State::RefusedHeader:
            click(DocumentEditor::Next);
            type("txtFields(1)", "");
            ASSERT_EQ(m_editor->editMode(), data::EditMode::Editing);
            break;
        case State::UntouchedNew:
            click(DocumentEditor::New);
            break;
        case State::PendingLine:
            click(DocumentEditor::Next);
            typeLine();
            break;
        case State::NewLineNoCustomer:
            click(DocumentEditor::New);
            typeLine();
            break;
    }
    ASSERT_EQ(count("select count(*) from Fattura"), 10);
    dialogs.clear();
    // Every question that would discard is answered Yes: what is refused must then be gone.
    dialogs.answer(platform::Answer::Yes);

    // Whether the path leaves the document shown (New and Search are refused while it is changed).
    bool leaves = true;
    switch (path) {
        case Path::Next:
            click(DocumentEditor::Next);
            break;
        case Path::New:
            click(DocumentEditor::New);
            leaves = state == State::PendingLine;
            break;
        case Path::Search:
            click(DocumentEditor::Search);
            leaves = state == State::PendingLine;
            break;
        case Path::Close:
            m_editor->parentWidget()->close();
            break;
        case Path::Esci:
            // What the main window's "&Esci" does: every screen closes by its own rules.
            area.closeAllSubWindows();
            break;
        case Path::OpenFromSearch: {
            auto* search =
                qobject_cast<search::DocumentSearch*>(screens.open(search::invoiceSearch().screen()));
            ASSERT_TRUE(search);
            search->findChild<QComboBox*>("cboSaldata")->setCurrentIndex(2);
            search->Trova();
            int row = -1;
            for (int r = 0; r < search->results().rowCount(); ++r)
                if (search->results().key(r) == "05-00005") row = r;
            ASSERT_GE(row, 0);
            search->apriDocumento(row);
            ASSERT_TRUE(m_editor);
            EXPECT_EQ(text("txtFields(0)"), "05-00005");
            break;
        }
        case Path::NewCustomerHandBack: {
            leaves = false;
            widget<QAbstractButton>("cmdNuovaAnagrafica")->click();
            auto* registry = qobject_cast<registry::frmAnagrafica*>(screens.find("frmAnagrafica"));
            ASSERT_TRUE(registry);
            typeInto(registry->findChild<QWidget*>("txtFields(1)"), "Bianchi Impianti");
            typeInto(registry->findChild<QWidget*>("txtFields(2)"), "Via Po 3");
            typeInto(registry->findChild<QWidget*>("txtFields(4)"), "Asti");
            registry->Toolbar_Buttonclick(registry::frmAnagrafica::HandBack);
            const QVariant handed = db->scalar(
                "select anag_Contatore from Anagrafica where anag_Denominazione = 'Bianchi Impianti'");
            ASSERT_FALSE(handed.isNull());
            ASSERT_TRUE(m_editor);
            // The invoice receives the code the archive gave the new customer.
            EXPECT_EQ(text("txtFields(2)"), handed.toString());
            EXPECT_EQ(text("txtCliente"), "Bianchi Impianti");
            break;
        }
        case Path::Import:
            dialogs.answerFile(file);
            widget<QToolButton>("cmdImporta")->click();
            EXPECT_EQ(dialogs.last().text, "L'importazione è stata completata con successo.");
            EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00020'"), 1);
            EXPECT_EQ(count("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = '05-00020'"),
                      1);
            break;
    }

    auto checkArchive = [&](const char* when, bool left) {
        SCOPED_TRACE(when);
        // The refused header is never written.
        EXPECT_EQ(count("select count(*) from Fattura where fat_Data is null"), 0);
        EXPECT_EQ(
            count("select count(*) from Fattura where fat_Numero = '05-00002' and fat_Data = '2005-06-01'"),
            1);
        // No line without its header, and the typed line only under the invoice it was typed in.
        EXPECT_EQ(headerlessLines(), 0);
        const int typed =
            count("select count(*) from [Dettaglio Fattura] where df_Descrizione = ?", {kTyped});
        const QString own = state == State::PendingLine ? "05-00002" : "05-00011";
        EXPECT_EQ(typed, count("select count(*) from [Dettaglio Fattura] where df_Descrizione = ? and "
                               "df_Numero_Fattura = ?",
                               {kTyped, own}));
        EXPECT_LE(typed, 1);
        const bool keptNew =
            path == Path::NewCustomerHandBack && state != State::RefusedHeader && state != State::PendingLine;
        if (state == State::PendingLine && left) {
            EXPECT_EQ(typed, 1);
        }
        if (state == State::NewLineNoCustomer && !keptNew) {
            EXPECT_EQ(typed, 0);
        }
        // A new document nobody completed leaves nothing, and takes no number.
        const int others = count("select count(*) from Fattura where fat_Numero <> '05-00020'");
        if (keptNew && left) {
            EXPECT_EQ(others, 11);
        } else if (!keptNew) {
            EXPECT_EQ(others, 10);
        }
    };
    checkArchive("after the path", leaves);
    if (leaves && (state == State::RefusedHeader || state == State::NewLineNoCustomer)) {
        EXPECT_TRUE(dialogs.texts().contains(kDiscard)) << dialogs.texts().join(" / ").toStdString();
    }

    // Whatever is still open closes as the program ends; a question is answered Yes again.
    dialogs.answer(platform::Answer::Yes);
    area.closeAllSubWindows();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    checkArchive("after closing everything", true);
    if (path == Path::NewCustomerHandBack && state == State::UntouchedNew) {
        EXPECT_EQ(
            count("select count(*) from Fattura where fat_Numero = '05-00011' and fat_Codice_Cliente is "
                  "not null"),
            1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPathEveryState, InvoiceLeavePaths,
                         ::testing::Combine(::testing::Values(Path::Next, Path::New, Path::Search,
                                                              Path::Close, Path::Esci, Path::OpenFromSearch,
                                                              Path::NewCustomerHandBack, Path::Import),
                                            ::testing::Values(State::RefusedHeader, State::UntouchedNew,
                                                              State::PendingLine, State::NewLineNoCustomer)),
                         invoiceCaseName);

// The registry editor's record, left by the registry search's pick, by "Nuova Anagrafica" of an
// invoice, by closing: a customer whose name was cleared or replaced by spaces is never written, a
// new record nobody filled leaves nothing.
enum class RegistryState { ClearedName, SpacesName, UntouchedNew };
enum class RegistryPath { Pick, NewCustomerFromInvoice, Close, Esci };

std::string registryCaseName(const ::testing::TestParamInfo<std::tuple<RegistryPath, RegistryState>>& info) {
    static const char* const paths[] = {"Pick", "NewCustomerFromInvoice", "Close", "Esci"};
    static const char* const states[] = {"ClearedName", "SpacesName", "UntouchedNew"};
    return std::string(paths[int(std::get<0>(info.param))]) + "_" + states[int(std::get<1>(info.param))];
}

class RegistryLeavePaths : public LeaveFixture,
                           public ::testing::WithParamInterface<std::tuple<RegistryPath, RegistryState>> {};

TEST_P(RegistryLeavePaths, NothingIsWrittenUnasked) {
    const auto [path, state] = GetParam();
    const int customers = count("select count(*) from Anagrafica");
    auto* registry = qobject_cast<registry::frmAnagrafica*>(screens.open("frmAnagrafica"));
    ASSERT_TRUE(registry);
    QPointer<registry::frmAnagrafica> alive(registry);
    ASSERT_TRUE(registry->showCustomer(verdi.toLongLong()));
    if (state == RegistryState::UntouchedNew)
        registry->Toolbar_Buttonclick(skin::RecordScreen::New);
    else
        typeInto(registry->findChild<QWidget*>("txtFields(1)"),
                 state == RegistryState::SpacesName ? "   " : "");
    ASSERT_NE(registry->editMode(), data::EditMode::None);
    dialogs.clear();
    dialogs.answer(platform::Answer::Yes);

    switch (path) {
        case RegistryPath::Pick: {
            auto* search = qobject_cast<registry::frmCercaAnagrafica*>(screens.open("frmCercaAnagrafica"));
            ASSERT_TRUE(search);
            search->TrovaAnagrafica();
            int row = -1;
            for (int r = 0; r < search->results().rowCount(); ++r)
                if (search->results().text(r, 1) == "Rossi S.r.l.") row = r;
            ASSERT_GE(row, 0);
            doubleClick(search->list(), row);
            ASSERT_TRUE(alive);
            EXPECT_EQ(registry->findChild<QLineEdit*>("txtFields(0)")->text(), rossi.toString());
            break;
        }
        case RegistryPath::NewCustomerFromInvoice:
            open();
            widget<QAbstractButton>("cmdNuovaAnagrafica")->click();
            ASSERT_TRUE(alive);
            EXPECT_EQ(registry->editMode(), data::EditMode::Adding);
            break;
        case RegistryPath::Close:
            registry->parentWidget()->close();
            break;
        case RegistryPath::Esci:
            area.closeAllSubWindows();
            break;
    }
    EXPECT_EQ(count("select count(*) from Anagrafica where anag_Contatore = ? and anag_Denominazione = "
                    "'Verdi Costruzioni'",
                    {verdi}),
              1);
    EXPECT_EQ(count("select count(*) from Anagrafica"), customers);
    dialogs.answer(platform::Answer::Yes);
    area.closeAllSubWindows();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(count("select count(*) from Anagrafica"), customers);
    EXPECT_EQ(count("select count(*) from Anagrafica where anag_Denominazione is null or "
                    "trim(anag_Denominazione) = ''"),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPathEveryState, RegistryLeavePaths,
    ::testing::Combine(::testing::Values(RegistryPath::Pick, RegistryPath::NewCustomerFromInvoice,
                                         RegistryPath::Close, RegistryPath::Esci),
                       ::testing::Values(RegistryState::ClearedName, RegistryState::SpacesName,
                                         RegistryState::UntouchedNew)),
    registryCaseName);

// Asked No, every path keeps the user on the refused invoice, and nothing is written.
TEST_F(LeaveFixture, AnsweringNoKeepsTheRefusedInvoiceOnEveryPath) {
    open();
    click(DocumentEditor::Next);
    type("txtFields(1)", "");
    auto* search = qobject_cast<search::DocumentSearch*>(screens.open(search::invoiceSearch().screen()));
    ASSERT_TRUE(search);
    search->findChild<QComboBox*>("cboSaldata")->setCurrentIndex(2);
    search->Trova();
    const std::function<void()> paths[] = {
        [&] { click(DocumentEditor::Next); },
        [&] { m_editor->parentWidget()->close(); },
        [&] { search->apriDocumento(4); },
        [&] {
            dialogs.answerFile(folder.file("nessuno.qrz"));
            widget<QToolButton>("cmdImporta")->click();
        },
        [&] { area.closeAllSubWindows(); },
    };
    int step = 0;
    for (const auto& leave : paths) {
        SCOPED_TRACE(step++);
        dialogs.clear();
        dialogs.answer(platform::Answer::No);
        leave();
        ASSERT_TRUE(m_editor);
        EXPECT_EQ(dialogs.texts().value(0), kDiscard);
        EXPECT_EQ(text("txtFields(0)"), "05-00002");
        EXPECT_EQ(m_editor->editMode(), data::EditMode::Editing);
        EXPECT_EQ(count("select count(*) from Fattura where fat_Data is null"), 0);
    }
    dialogs.answer(platform::Answer::Yes);
}

}  // namespace

namespace {

// A record that cannot be written (the archive refuses it) does not keep its screen, and the
// program, open for ever: closing reports the failure and offers to drop the changes.
TEST_F(LeaveFixture, ARecordThatCannotBeWrittenMayBeDroppedOnClosing) {
    open();
    click(DocumentEditor::Next);
    ASSERT_EQ(text("txtFields(0)"), "05-00002");
    db->execute(
        "create trigger no_paid before update of fat_Pagato on Fattura begin select raise(abort, "
        "'rifiutato'); "
        "end");
    widget<QCheckBox>("chkPagata")->click();
    ASSERT_EQ(m_editor->editMode(), data::EditMode::Editing);
    const QString question =
        "Le modifiche non sono state salvate. Chiudere comunque la finestra annullandole?";

    dialogs.clear();
    dialogs.answer(platform::Answer::Ok);  // the failure
    dialogs.answer(platform::Answer::No);
    m_editor->parentWidget()->close();
    ASSERT_TRUE(m_editor);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().front().title, "Errore");
    EXPECT_EQ(dialogs.last().text, question);

    dialogs.answer(platform::Answer::Ok);
    dialogs.answer(platform::Answer::Yes);
    m_editor->parentWidget()->close();
    QTRY_VERIFY(!m_editor);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(dialogs.last().text, question);
    EXPECT_EQ(count("select count(*) from Fattura where fat_Numero = '05-00002' and fat_Pagato <> 0"), 0);
}

}  // namespace

namespace {

// A line is stored only under a header the archive holds: one typed into a document that another
// copy of the program deleted meanwhile stays with the user, with a message.
TEST_F(LeaveFixture, ALineOfADocumentDeletedElsewhereIsNotStored) {
    open();
    click(DocumentEditor::Next);
    typeLine();
    db->execute("delete from Fattura where fat_Numero = '05-00002'");
    dialogs.clear();
    EXPECT_FALSE(grid()->commitRow());
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Il documento 05-00002 non è più in archivio: la riga non può essere salvata."});
    EXPECT_EQ(headerlessLines(), 0);
    // Escape drops the line; the screen closes once the user agrees to drop what cannot be written.
    grid()->cancelRow();
    dialogs.clear();
    dialogs.answer(platform::Answer::Ok);
    dialogs.answer(platform::Answer::Yes);
    area.closeAllSubWindows();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(headerlessLines(), 0);
}

}  // namespace
