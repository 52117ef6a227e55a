// The search screens as the user meets them: criteria, the list, its print, the customer pick, and
// opening a listed document or record.
#include "searchscreenfixture.h"
#include "searchtestdata.h"

#include "data/datasource.h"
#include "data/recordset.h"
#include "documents/documenteditor.h"
#include "registry/frmanagrafica.h"
#include "reports/reportrequest.h"
#include "search/documentsearch.h"
#include "skin/skinablebutton.h"
#include "skin/twips.h"
#include "ui/resultlistmodel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

using search_test::SearchScreenFixture;

// Seeds two customers and three Fattura documents, newest number last. The update has no where
// clause and runs while only 05-00001 exists, so only that invoice gets a payment date. Moving it
// below the later addDocument calls would mark all three as paid and change every expected row
// below.
class DocumentSearchScreen : public SearchScreenFixture {
protected:
    DocumentSearchScreen() {
        rossi = addCustomer(QStringLiteral("Rossi S.r.l."));
        bianchi = addCustomer(QStringLiteral("Bianchi & C."));
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00001"), QStringLiteral("2005-03-01"),
                    rossi, -1);
        db->execute(QStringLiteral("update Fattura set fat_Data_Pagamento = '2005-04-01'"));
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00002"), QStringLiteral("2005-03-05"),
                    bianchi);
        addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), QStringLiteral("2005-03-09"),
                    rossi);
    }
    // Looked up on each call because `screen` changes with every open; findChild gives nullptr on
    // a screen without cboSaldata, as the quote search shows.
    QComboBox* saldata() const { return screen->findChild<QComboBox*>(QStringLiteral("cboSaldata")); }

    // Keys returned by addCustomer, used as the picker's answer and compared as text with
    // txtCodiceCliente.
    QVariant rossi;
    QVariant bianchi;
};

// Covers the opening state, a full search, sorting by heading, a narrowed search and cmdCancella,
// all on one screen instance.
TEST_F(DocumentSearchScreen, InvoiceSearchListsWhatTheCriteriaFind) {
    open(QStringLiteral("frmCercaFattura"));
    EXPECT_EQ(list()->objectName(), QStringLiteral("lvwFatture"));
    EXPECT_EQ(field(QStringLiteral("txtNumero"))->maxLength(), 10);
    // No paid state is chosen at first, and the first search lists both paid and unpaid invoices.
    EXPECT_EQ(saldata()->currentIndex(), -1);
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("cmdHelp(0)"))->toolTip(),
              QStringLiteral("Elenco dei clienti"));
    EXPECT_TRUE(field(QStringLiteral("txtNumero"))->hasFocus());
    // Fatal mode aborts on the first model inconsistency the tester detects while the list fills
    // and re-sorts. Parenting it to the screen ends its checks with the screen.
    new QAbstractItemModelTester(list()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                 screen);

    // Each row is its columns joined by '|', with dates shown as dd/MM/yyyy from the stored ISO
    // text. An unpaid invoice has an empty last column because it has no payment date.
    click(QStringLiteral("cmdTrova"));
    // Newest first.
    EXPECT_EQ(rows(),
              (QStringList{"05-00012|09/03/2005|Rossi S.r.l.|No|", "05-00002|05/03/2005|Bianchi & C.|No|",
                           "05-00001|01/03/2005|Rossi S.r.l.|Si|01/04/2005"}));
    // A heading sorts by its column; clicked again, the other way round.
    QHeaderView* header = list()->header();
    // Clicks 5 pixels into the section's visible start, halfway down the header, so the click
    // lands inside that heading whatever its width.
    const auto clickHeading = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Column 2 is the customer, so the first click puts Bianchi & C. ahead of both Rossi rows and
    // the second click moves it to the end.
    clickHeading(2);
    EXPECT_TRUE(rows().first().contains(QStringLiteral("Bianchi & C."))) << rows().join(' ').toStdString();
    clickHeading(2);
    EXPECT_TRUE(rows().last().contains(QStringLiteral("Bianchi & C."))) << rows().join(' ').toStdString();
    // Column 0 is the number: ascending starts at 05-00001, and a second click starts at 05-00012.
    clickHeading(0);
    EXPECT_TRUE(rows().first().startsWith(QStringLiteral("05-00001")));
    clickHeading(0);
    EXPECT_TRUE(rows().first().startsWith(QStringLiteral("05-00012")));

    // The number criterion is not an exact match, since "12" finds 05-00012. Combined with the
    // paid state "No", it leaves that single invoice.
    type(QStringLiteral("txtNumero"), QStringLiteral("12"));
    saldata()->setCurrentText(QStringLiteral("No"));
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows(), QStringList{"05-00012|09/03/2005|Rossi S.r.l.|No|"});
    // A search that finds rows raises no dialog; only an empty result does.
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // New search empties the criteria and the list; the paid state stays.
    click(QStringLiteral("cmdCancella"));
    // cmdCancella clears txtNumero and the list but not cboSaldata, and focus goes back to the
    // number field ready for typing.
    EXPECT_EQ(field(QStringLiteral("txtNumero"))->text(), QString());
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_EQ(saldata()->currentText(), QStringLiteral("No"));
    EXPECT_TRUE(field(QStringLiteral("txtNumero"))->hasFocus());
}

// Each text holds characters that mean something to SQL or to LIKE patterns (a quote, a comment
// marker, %, _, a bracket set), or one character outside the basic plane. None of these appears in
// any invoice number, so each must find nothing.
TEST_F(DocumentSearchScreen, AnyTextIsSearchedLiterallyAndNothingFoundIsSaid) {
    open(QStringLiteral("frmCercaFattura"));
    for (const QString& typed : {QStringLiteral("'\";--"), QStringLiteral("%"), QStringLiteral("_"),
                                 QStringLiteral("[0]"), QStringLiteral("\U0001F600")}) {
        // Cleared per attempt so the count below is per typed text, not cumulative.
        dialogs.clear();
        type(QStringLiteral("txtNumero"), typed);
        click(QStringLiteral("cmdTrova"));
        EXPECT_EQ(rows(), QStringList{}) << typed.toStdString();
        // ASSERT stops here so dialogs.last() is never read from an empty list.
        ASSERT_EQ(dialogs.shown().size(), 1) << typed.toStdString();
        EXPECT_EQ(dialogs.last().text,
                  QStringLiteral("Nessuna fattura trovata con le caratteristiche specificate"));
        EXPECT_EQ(dialogs.last().icon, platform::Icon::Information);
    }
    // The table still holds the three seeded invoices, so no typed text changed the data.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Fattura")), 3);
}

// A date field keeps only a complete, valid date typed as six digits.
TEST_F(DocumentSearchScreen, DateFieldsKeepOnlyWholeDates) {
    open(QStringLiteral("frmCercaFattura"));
    // "320105" has day 32, so the field is emptied rather than left holding a partial or invalid
    // value.
    type(QStringLiteral("txtDataInizio"), QStringLiteral("320105"));
    EXPECT_EQ(field(QStringLiteral("txtDataInizio"))->text(), QString());
    type(QStringLiteral("txtDataInizio"), QStringLiteral("050305"));
    EXPECT_EQ(field(QStringLiteral("txtDataInizio"))->text(), QStringLiteral("05/03/2005"));
    // Both bounds are inclusive. The range 05/03/2005–09/03/2005 finds 05-00002 and 05-00012, and
    // newest first puts 05-00002 last.
    type(QStringLiteral("txtDataFine"), QStringLiteral("09/03/2005"));
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(rows().last().startsWith(QStringLiteral("05-00002")));
}

TEST_F(DocumentSearchScreen, CustomerPick) {
    open(QStringLiteral("frmCercaFattura"));
    auto* help = screen->findChild<QToolButton*>(QStringLiteral("cmdHelp(0)"));
    // Queues the answer the picker returns on its next use. After this one use, nothing is queued.
    picks.answer(rossi, QStringLiteral("Rossi S.r.l."));
    help->click();
    ASSERT_EQ(picks.asked.size(), 1);
    // The picker is asked about the Anagrafica table; this is the one request made so far.
    EXPECT_EQ(picks.asked.first().QryTable, QStringLiteral("Anagrafica"));
    EXPECT_EQ(field(QStringLiteral("txtCodiceCliente"))->text(), rossi.toString());
    EXPECT_EQ(field(QStringLiteral("txtCliente"))->text(), QStringLiteral("Rossi S.r.l."));
    // With Rossi as the customer, the search finds 05-00001 and 05-00012.
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows().size(), 2);

    // A pick closed without a choice gives customer 0, which finds nothing until a new search.
    help->click();
    // No answer is queued this time, so the code field gets "0" and the name is cleared.
    EXPECT_EQ(field(QStringLiteral("txtCodiceCliente"))->text(), QStringLiteral("0"));
    EXPECT_EQ(field(QStringLiteral("txtCliente"))->text(), QString());
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows(), QStringList{});
    // The single dialog is the nothing-found message from this search; the earlier searches found
    // rows and raised none.
    EXPECT_EQ(dialogs.shown().size(), 1);
    // cmdCancella clears the customer code, so the next search lists all three invoices again.
    click(QStringLiteral("cmdCancella"));
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows().size(), 3);
}

// Printing sends the listed rows to a preview of the list report.
TEST_F(DocumentSearchScreen, PrintsTheListedInvoices) {
    open(QStringLiteral("frmCercaFattura"));
    // With an empty list, cmdStampa produces no job and, as checked below, no dialog.
    click(QStringLiteral("cmdStampa"));
    EXPECT_TRUE(output.jobs.empty());

    click(QStringLiteral("cmdTrova"));
    click(QStringLiteral("cmdStampa"));
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].windowTitle, QStringLiteral("Lista Fatture"));
    EXPECT_EQ(output.jobs[0].destination, reports::Destination::Preview);
    const reports::ReportRequest& report = reports::Report();
    EXPECT_TRUE(report.templatePath().endsWith(QStringLiteral("listafat.rpt")));
    // The formula ORs each listed number in list order, newest first. The numbers are quoted
    // because fat_Numero is text in Fattura.
    EXPECT_EQ(report.selectionFormula(),
              QStringLiteral("{fattura.fat_Numero} = '05-00012' or {fattura.fat_Numero} = '05-00002' or "
                             "{fattura.fat_Numero} = '05-00001'"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DocumentSearchScreen, OpensTheInvoiceInItsEditorAndHidesUntilOpenedAgain) {
    open(QStringLiteral("frmCercaFattura"));
    // "0" appears in every number, so all three rows are listed. Row 1, newest first, is 05-00002.
    type(QStringLiteral("txtNumero"), QStringLiteral("0"));
    click(QStringLiteral("cmdTrova"));
    doubleClick(1);
    auto* editor = qobject_cast<documents::DocumentEditor*>(screens.find(QStringLiteral("frmFattura")));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->datPrimaryRs().recordset()->value(QStringLiteral("fat_Numero")).toString(),
              QStringLiteral("05-00002"));
    EXPECT_TRUE(editor->isVisible());
    // The search is hidden, not closed, once the invoice editor takes over.
    EXPECT_FALSE(isShown(QStringLiteral("frmCercaFattura")));

    // Opened again, the search is as it was left.
    EXPECT_EQ(screens.open(QStringLiteral("frmCercaFattura")), screen.data());
    EXPECT_TRUE(isShown(QStringLiteral("frmCercaFattura")));
    EXPECT_EQ(field(QStringLiteral("txtNumero"))->text(), QStringLiteral("0"));
    EXPECT_EQ(rows().size(), 3);
}

// The list is not refreshed when a row's document disappears; the lookup on double-click finds
// nothing.
TEST_F(DocumentSearchScreen, ADocumentDeletedSinceTheSearchIsNotFound) {
    open(QStringLiteral("frmCercaFattura"));
    click(QStringLiteral("cmdTrova"));
    db->execute(QStringLiteral("delete from Fattura where fat_Numero = '05-00002'"));
    doubleClick(1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Impossibile trovare la fattura selezionata."));
    EXPECT_EQ(dialogs.last().icon, platform::Icon::Warning);
    EXPECT_TRUE(isShown(QStringLiteral("frmCercaFattura")));
    // After the warning, the search stays shown and its subwindow stays active.
    EXPECT_EQ(area.activeSubWindow(), screen->parentWidget());
    // Polls the event loop until no frmFattura exists, so a screen removed on a later event still
    // passes.
    QTRY_VERIFY(!screens.find(QStringLiteral("frmFattura")));
}

// The quote numbers are integers. The dates come from 10 - n % 9: n=12 gives 10-3, so 2005-01-07;
// n=3 also gives 2005-01-07; n=7 gives 10-7, so 2005-01-03.
TEST_F(DocumentSearchScreen, QuoteSearchSortsByHeaderAndStaysAfterOpening) {
    for (int n : {12, 3, 7})
        addDocument(QStringLiteral("Preventivo"), n, QStringLiteral("2005-01-0%1").arg(10 - n % 9), bianchi);
    open(QStringLiteral("frmCercaPreventivo"));
    // The quote search has no paid combo at all.
    EXPECT_EQ(screen->findChild<QComboBox*>(QStringLiteral("cboSaldata")), nullptr);
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("cmdHelp(0)"))->toolTip(),
              QStringLiteral("Elenco Clienti"));
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows().size(), 3);

    QHeaderView* header = list()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    // Sorting is numeric: 3, 7, 12. Text order would put "12" before "3".
    EXPECT_EQ(screen->results().key(0), QStringLiteral("3"));
    EXPECT_EQ(screen->results().key(2), QStringLiteral("12"));
    // The sort stays on for later searches.
    click(QStringLiteral("cmdTrova"));
    // The heading's sort is applied again to the new result.
    EXPECT_EQ(screen->results().key(2), QStringLiteral("12"));

    click(QStringLiteral("cmdStampa"));
    // Quote numbers are unquoted in the formula and listed in the sorted order.
    EXPECT_EQ(reports::Report().selectionFormula(),
              QStringLiteral("{preventivo.fat_Numero} = 3 or {preventivo.fat_Numero} = 7 or "
                             "{preventivo.fat_Numero} = 12"));

    // Row 1 in sorted order is quote 7.
    doubleClick(1);
    QWidget* editor = screens.find(QStringLiteral("frmPreventivo"));
    ASSERT_TRUE(editor);
    // The editor is only a QWidget here, so its data source is found by object name.
    auto* records = editor->findChild<data::DataSource*>(QStringLiteral("datPrimaryRs"));
    EXPECT_EQ(records->recordset()->value(QStringLiteral("fat_Numero")).toInt(), 7);
    // Unlike the invoice search, the quote search stays shown after opening a quote.
    EXPECT_TRUE(isShown(QStringLiteral("frmCercaPreventivo")));
}

// Every kind searches its own table into its own list; an editor not built yet is reported.
TEST_F(DocumentSearchScreen, EachKind) {
    addDocument(QStringLiteral("DDT"), QStringLiteral("05-00007"), QStringLiteral("2005-01-01"), rossi);
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("05-00008"), QStringLiteral("2005-01-01"),
                rossi);
    // Per kind: the search screen, the list's object name, the window title, the list's column
    // count and the single row expected. DDT has three columns, so its row has no paid fields.
    const struct {
        const char* screen;
        const char* list;
        const char* caption;
        int columns;
        const char* found;
    } kinds[] = {{"frmCercaDDT", "lvwFatture", "Cerca DDT", 3, "05-00007|01/01/2005|Rossi S.r.l."},
                 {"frmCercaNotaCredito", "lvwNotaCredito", "Cerca Nota di Credito", 5,
                  "05-00008|01/01/2005|Rossi S.r.l.|No|"}};
    for (const auto& k : kinds) {
        // Each open replaces `screen`, so after the loop frmCercaNotaCredito is the current screen
        // for the double-click below.
        open(QString::fromLatin1(k.screen));
        EXPECT_EQ(screen->windowTitle(), QString::fromLatin1(k.caption));
        EXPECT_EQ(list()->objectName(), QString::fromLatin1(k.list));
        EXPECT_EQ(list()->model()->columnCount(), k.columns);
        click(QStringLiteral("cmdTrova"));
        EXPECT_EQ(rows(), QStringList{QString::fromLatin1(k.found)});
    }
    // frmNotaCredito is not registered here: the failure is reported under the list's label.
    doubleClick(0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Errore"));
    // The log line names the screen and the list's double-click handler.
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("frmCercaNotaCredito.lvwNotaCredito_dblClick")));
    EXPECT_TRUE(isShown(QStringLiteral("frmCercaNotaCredito")));
}

// The layout is checked in pixels from twip margins. At 15 twips per pixel, as in the twips test,
// the window is 800×600, the list is 13 pixels narrower than the screen and 173 pixels shorter.
TEST_F(DocumentSearchScreen, ListFollowsTheWindowsSize) {
    open(QStringLiteral("frmCercaFattura"));
    QWidget* window = screen->parentWidget();
    window->resize(skin::twipsToPixels(12000), skin::twipsToPixels(9000));
    const QRect listRect(list()->mapTo(screen, QPoint(0, 0)), list()->size());
    EXPECT_EQ(listRect.width(), screen->width() - skin::twipsToPixels(200));
    EXPECT_EQ(listRect.height(), screen->height() - skin::twipsToPixels(2590));
    auto* cancella = screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdCancella"));
    auto* trova = screen->findChild<skin::SkinableButton*>(QStringLiteral("cmdTrova"));
    // cmdCancella is right-aligned with a 200-twip margin, and cmdTrova shares its x, so they
    // stand in one column.
    EXPECT_EQ(cancella->mapTo(screen, QPoint(0, 0)).x(),
              screen->width() - cancella->width() - skin::twipsToPixels(200));
    EXPECT_EQ(trova->mapTo(screen, QPoint(0, 0)).x(), cancella->mapTo(screen, QPoint(0, 0)).x());

    // Narrower than 8600 twips the layout stays.
    window->resize(skin::twipsToPixels(7000), skin::twipsToPixels(9000));
    // At 7000 twips the list keeps the width it had at 12000.
    EXPECT_EQ(list()->width(), listRect.width());
}

// Starts with no data; each test adds its own records.
class RegistrySearchScreen : public SearchScreenFixture {
protected:
    // Returns the new record's key; supplier marks the record as a supplier.
    QVariant addRecord(const QString& name, bool supplier = false) {
        return search_test::addRecord(*db, name, supplier);
    }
    QComboBox* tipo() const { return screen->findChild<QComboBox*>(QStringLiteral("cboTipo")); }
};

// Without criteria, the registry search lists 100 records sorted by name.
TEST_F(RegistrySearchScreen, NoCriterionListsTheFirstHundredByName) {
    // The 150 inserts commit together when guard.commit() runs.
    auto guard = db->transaction();
    for (int i = 150; i >= 1; --i)
        addRecord(QStringLiteral("Ditta %1").arg(i, 3, 10, QLatin1Char('0')), i > 140);
    guard.commit();
    open(QStringLiteral("frmCercaAnagrafica"));
    EXPECT_EQ(tipo()->currentIndex(), -1);
    click(QStringLiteral("cmdTrova"));
    ASSERT_EQ(rows().size(), 100);
    EXPECT_TRUE(rows().first().startsWith(QStringLiteral(" 150|Ditta 001||")));
    // The row's key is "A150", not the bare counter shown in the first column.
    EXPECT_EQ(screen->results().key(0), QStringLiteral("A150"));

    tipo()->setCurrentText(QStringLiteral("Fornitori"));
    click(QStringLiteral("cmdTrova"));
    // Fornitori keeps the ten suppliers, 141 to 150.
    EXPECT_EQ(rows().size(), 10);
    tipo()->setCurrentText(QStringLiteral("Tutte"));
    // "abc" in the code field finds nothing and shows the registry's own nothing-found text.
    type(QStringLiteral("txtCodice"), QStringLiteral("abc"));
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Nessuna anagrafica trovata con le caratteristiche specificate"));

    // "Nuova Ricerca" empties the fields but keeps the type.
    click(QStringLiteral("cmdCancella"));
    EXPECT_EQ(field(QStringLiteral("txtCodice"))->text(), QString());
    EXPECT_EQ(tipo()->currentText(), QStringLiteral("Tutte"));
    EXPECT_TRUE(field(QStringLiteral("txtCodice"))->hasFocus());
}

// Name matching ignores case but is exact unless the text ends in *, which matches any
// continuation.
TEST_F(RegistrySearchScreen, NamePatternsPrintAndPick) {
    addRecord(QStringLiteral("Ferramenta"));
    const QVariant rossi = addRecord(QStringLiteral("Ferramenta Rossi"));
    addRecord(QStringLiteral("Idraulica"));
    open(QStringLiteral("frmCercaAnagrafica"));
    // With nothing listed, cmdStampa prints nothing.
    click(QStringLiteral("cmdStampa"));
    EXPECT_TRUE(output.jobs.empty());

    type(QStringLiteral("txtDenominazione"), QStringLiteral("ferramenta"));
    click(QStringLiteral("cmdTrova"));
    // "ferramenta" finds only the record named exactly Ferramenta, counter 1, not Ferramenta
    // Rossi.
    EXPECT_EQ(rows(), QStringList{" 1|Ferramenta||"});
    type(QStringLiteral("txtDenominazione"), QStringLiteral("Ferramenta*"));
    click(QStringLiteral("cmdTrova"));
    EXPECT_EQ(rows().size(), 2);

    click(QStringLiteral("cmdStampa"));
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].windowTitle, QStringLiteral("Lista Clienti"));
    EXPECT_TRUE(reports::Report().templatePath().endsWith(QStringLiteral("lstclienti.rpt")));
    // The two spaces after each "=" are part of the expected text.
    EXPECT_EQ(reports::Report().selectionFormula(),
              QStringLiteral("{Anagrafica.anag_Contatore} =  1 or {Anagrafica.anag_Contatore} =  2"));

    // The pick shows the record in the registry editor and hides the search until it is opened again.
    doubleClick(1);
    auto* editor = qobject_cast<registry::frmAnagrafica*>(screens.find(QStringLiteral("frmAnagrafica")));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->datPrimaryRs().recordset()->value(QStringLiteral("anag_Contatore")), rossi);
    EXPECT_FALSE(isShown(QStringLiteral("frmCercaAnagrafica")));
    screens.open(QStringLiteral("frmCercaAnagrafica"));
    EXPECT_TRUE(isShown(QStringLiteral("frmCercaAnagrafica")));
    EXPECT_EQ(field(QStringLiteral("txtDenominazione"))->text(), QStringLiteral("Ferramenta*"));
    EXPECT_EQ(rows().size(), 2);

    // cmdEsci closes the search; QTRY_VERIFY waits until the screen is really gone.
    click(QStringLiteral("cmdEsci"));
    QTRY_VERIFY(!screens.find(QStringLiteral("frmCercaAnagrafica")));
}

// The editors' Search actions close the editor and show its search in the top-left corner.
TEST_F(DocumentSearchScreen, EditorsSearchActionsOpenTheirSearch) {
    // The editor is opened directly, with no search screen open yet.
    auto* invoice = qobject_cast<documents::DocumentEditor*>(screens.open(QStringLiteral("frmFattura")));
    ASSERT_TRUE(invoice);
    invoice->imgToolbar1_Click(documents::DocumentEditor::Search);
    QWidget* search = screens.find(QStringLiteral("frmCercaFattura"));
    ASSERT_TRUE(search);
    // The search's subwindow is placed at the area's top-left corner.
    EXPECT_EQ(search->parentWidget()->pos(), QPoint(0, 0));
    QTRY_VERIFY(!screens.find(QStringLiteral("frmFattura")));

    auto* registry = qobject_cast<registry::frmAnagrafica*>(screens.open(QStringLiteral("frmAnagrafica")));
    ASSERT_TRUE(registry);
    registry->Toolbar_Buttonclick(registry::frmAnagrafica::Search);
    search = screens.find(QStringLiteral("frmCercaAnagrafica"));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->parentWidget()->pos(), QPoint(0, 0));
    QTRY_VERIFY(!screens.find(QStringLiteral("frmAnagrafica")));
}

}  // namespace
