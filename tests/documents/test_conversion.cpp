// Documents made from others through the real editors: a quote into an invoice or a delivery note, a
// delivery note into an invoice, an invoice into a credit note, and delivery notes into one deferred
// invoice.
#include "data/datasource.h"
#include "data/recordset.h"
#include "documents/conversion.h"
#include "documents/conversionui.h"
#include "documents/documenteditor.h"
#include "documents/documentstore.h"
#include "editorfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using documents::DocumentEditor;
using documents::DocumentKind;
using documents_test::EditorFixture;

namespace {

// One stored line as addDocument writes it: figures go into the table as given, and rate is a VAT
// percentage that vat() turns into a code.
struct Line {
    const char* description;
    double quantity;
    double price;
    double discount;  // the delivery note's only
    double amount;
    double total;
    double rate;
};

class Conversion : public EditorFixture {
protected:
    // Opening a conversion's target goes through screens, so the other kinds' editors must be
    // added first. The deferred-invoice screen is registered here so that screens.open can create
    // it by name.
    Conversion() {
        addOtherEditors();
        screens.registerScreen("frmFatturaDifferita", [] { return new documents::frmFatturaDifferita; });
    }

    // Looks up the VAT code whose rate equals the percentage given. Each Line's rate must exist in
    // the archive for its df_IVA to be set.
    QVariant vat(double rate) {
        return db->scalar("select IVA_Codice from IVA where IVA_Aliquota = ?", {rate});
    }

    // A stored document with its lines and figures.
    void addDocument(const DocumentKind& kind, const QVariant& number, const QVariant& customer,
                     const QString& date, const QList<Line>& lines) {
        // The header gets a fixed payment description. Each line is tied to it through the kind's
        // own line-number field, because the field name differs from kind to kind.
        db->execute("insert into [" + kind.headerTable +
                        "] (fat_Numero, fat_Data, fat_Codice_Cliente, "
                        "fat_Descrizione_Pagamento) values (?, ?, ?, ?)",
                    {number, date, customer, "Rimessa diretta"});
        // Only kinds whose grid has a discount column get df_Sconto written; the others skip that
        // column.
        const bool discount = kind.columnIndex(documents::LineColumn::Discount) >= 0;
        for (const Line& l : lines) {
            if (discount)
                db->execute(
                    "insert into [" + kind.lineTable + "] (" + kind.lineNumberField +
                        ", df_Descrizione, df_Quantità, df_Prezzo, df_Sconto, df_Importo, df_IVA, "
                        "df_Totale_Ivato) values (?, ?, ?, ?, ?, ?, ?, ?)",
                    {number, l.description, l.quantity, l.price, l.discount, l.amount, vat(l.rate), l.total});
            else
                db->execute(
                    "insert into [" + kind.lineTable + "] (" + kind.lineNumberField +
                        ", df_Descrizione, df_Quantità, df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                        "values (?, ?, ?, ?, ?, ?, ?)",
                    {number, l.description, l.quantity, l.price, l.amount, vat(l.rate), l.total});
        }
        // Runs after every line is inserted, so the stored header figures and VAT groups read
        // later come from these lines.
        documents::DocumentStore(*db).storeFigures(kind, number);
    }

    // screens.open either opens the kind's screen or brings the open one forward. With a number,
    // the editor's recordset is moved onto that document, and a missing document fails the test.
    DocumentEditor* open(const DocumentKind& kind, const QVariant& number = {}) {
        m_editor = qobject_cast<DocumentEditor*>(screens.open(kind.screen));
        if (m_editor && !number.isNull()) {
            EXPECT_TRUE(m_editor->datPrimaryRs().findFirst(kind.header.number + " = ?", {number}));
        }
        return m_editor;
    }
    // Looks only for an already open editor, so it returns null when a refused conversion opened
    // none.
    DocumentEditor* editorOf(const DocumentKind& kind) {
        return qobject_cast<DocumentEditor*>(screens.find(kind.screen));
    }
    // A missing button fails the test and ends this helper without clicking.
    void press(DocumentEditor* editor, const QString& button) {
        auto* found = editor->findChild<QPushButton*>(button);
        ASSERT_TRUE(found) << button.toStdString();
        found->click();
    }
    // Saves through the toolbar's Save action, as the user would.
    void save(DocumentEditor* editor) { editor->imgToolbar1_Click(DocumentEditor::Save); }
    // Text of the most recent dialog shown, or an empty string if none was shown.
    QString lastMessage() const {
        return dialogs.shown().isEmpty() ? QString() : dialogs.shown().last().text;
    }
    // Table names are bracketed because several of them contain spaces, such as "Dettaglio
    // Fattura".
    int rows(const QString& table) { return count("select count(*) from [" + table + "]"); }
    // Returns the source document's take-up text, which is empty while no document has been made
    // from it.
    QString state(const DocumentKind& kind, const QVariant& number) {
        return documents::sourceState(*db, kind, number);
    }

    // Each amount is quantity x price, and each total adds its rate: 3 x 12.5 = 37.5, plus 22%
    // gives 45.75. Together the totals come to 45.75 + 22.22 - 6.95 = 61.02.
    const QList<Line> quoteLines = {
        {"Vite", 3, 12.5, 0, 37.5, 45.75, 22},
        {"Bullone", 2, 10.1, 0, 20.2, 22.22, 10},
        {"Sconto", 1, -5.7, 0, -5.7, -6.95, 22},
    };
};

// Pressing cmdCreaFattura only fills an invoice editor in Adding mode. The header, its lines and
// the quote's take-up are written only by the save.
TEST_F(Conversion, QuoteBecomesAnInvoiceWithTheSameFiguresOnlyWhenTheInvoiceIsSaved) {
    addDocument(documents::quoteKind(), 7, rossi, "2005-06-10", quoteLines);
    DocumentEditor* quote = open(documents::quoteKind(), 7);
    ASSERT_TRUE(quote);
    press(quote, "cmdCreaFattura");

    DocumentEditor* invoice = editorOf(documents::invoiceKind());
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->editMode(), data::EditMode::Adding);
    // No invoice is stored yet, so the number shown is the first of the series.
    EXPECT_EQ(invoice->shownNumber(), "05-00001");
    EXPECT_EQ(invoice->findChild<QLineEdit*>("txtCliente")->text(), "Rossi S.r.l.");
    // Shown for checking: no header yet, and the quote is not taken up.
    EXPECT_EQ(rows("Fattura"), 0);
    EXPECT_EQ(state(documents::quoteKind(), 7), "");

    save(invoice);
    ASSERT_EQ(rows("Fattura"), 1);
    documents::DocumentStore store(*db);
    const auto made = store.load(documents::invoiceKind(), "05-00001");
    const auto source = store.load(documents::quoteKind(), 7);
    ASSERT_TRUE(made && source);
    EXPECT_EQ(made->customer().toLongLong(), rossi.toLongLong());
    ASSERT_EQ(made->lineCount(), 3);
    // Every line value is copied from the quote row by row, with the VAT code included.
    for (int row = 0; row < 3; ++row)
        for (auto role : {documents::LineColumn::Description, documents::LineColumn::Quantity,
                          documents::LineColumn::Price, documents::LineColumn::Amount,
                          documents::LineColumn::Vat, documents::LineColumn::Total})
            EXPECT_EQ(made->lineValue(row, role), source->lineValue(row, role)) << row;
    EXPECT_EQ(made->storedTaxable(), source->storedTaxable());
    EXPECT_EQ(made->storedTotal(), source->storedTotal());
    // The 61.02 worked out for quoteLines, shown with a decimal comma.
    EXPECT_EQ(made->storedTotal().toString(), "61,02");
    ASSERT_EQ(made->figures().groups().size(), source->figures().groups().size());
    for (int g = 0; g < made->figures().groups().size(); ++g) {
        EXPECT_EQ(made->figures().groups()[g].taxable, source->figures().groups()[g].taxable);
        EXPECT_EQ(made->figures().groups()[g].tax, source->figures().groups()[g].tax);
    }
    EXPECT_EQ(state(documents::quoteKind(), 7), "Accettato: fattura n. 05-00001");

    // Taken up once: a second conversion is refused and writes nothing.
    const int invoiceLines = rows("Dettaglio Fattura");
    // Reopens the quote that is now taken up and tries again, expecting a refusal that writes
    // nothing.
    quote = open(documents::quoteKind(), 7);
    press(quote, "cmdCreaFattura");
    EXPECT_TRUE(lastMessage().contains("Dal preventivo n. 7 è già stata creata la fattura n. 05-00001"))
        << lastMessage().toStdString();
    EXPECT_EQ(rows("Fattura"), 1);
    EXPECT_EQ(rows("Dettaglio Fattura"), invoiceLines);
}

// Cancelling a made document leaves its source free. Closing the editor of another made document
// stores it and takes the source up.
TEST_F(Conversion, ADocumentDroppedTakesNothingUpAndOneWrittenOnClosingTakesItsSourceUp) {
    addDocument(documents::quoteKind(), 3, rossi, "2005-06-10", quoteLines);
    press(open(documents::quoteKind(), 3), "cmdCreaDDT");
    DocumentEditor* note = editorOf(documents::deliveryNoteKind());
    ASSERT_TRUE(note);
    // The delivery note's three lines are already in the detail table while its header is not yet
    // stored.
    ASSERT_EQ(rows("Dettaglio DDT"), 3);
    note->datPrimaryRs().cancel();
    EXPECT_EQ(rows("DDT"), 0);
    EXPECT_EQ(state(documents::quoteKind(), 3), "");

    press(open(documents::quoteKind(), 3), "cmdCreaFattura");
    DocumentEditor* invoice = editorOf(documents::invoiceKind());
    ASSERT_TRUE(invoice);
    // Closing the editor stores the pending invoice: Fattura gets a row and the quote becomes
    // accepted.
    ui::Screens::close(invoice);
    EXPECT_EQ(rows("Fattura"), 1);
    EXPECT_EQ(state(documents::quoteKind(), 3), "Accettato: fattura n. 05-00001");
}

TEST_F(Conversion, BadSourcesAreRefusedWithAMessageAndNothingWritten) {
    const QVariant gone = addCustomer("Cliente cancellato");
    addDocument(documents::quoteKind(), 1, gone, "2005-06-10", quoteLines);
    // The customer is deleted after the quote was stored, so the quote points at no customer
    // record.
    db->execute("delete from Anagrafica where anag_Contatore = ?", {gone});
    addDocument(documents::deliveryNoteKind(), "05-00001", rossi, "2005-06-10",
                {{"Vite", 1, 10, 0, 10, 12.2, 22}});
    addDocument(documents::invoiceKind(), "05-00009", rossi, "2005-06-10",
                {{"Vite", 1, 10, 0, 10, 12.2, 22}});
    // Ties invoice 05-00009 to delivery note 05-00001, which marks the note as already invoiced.
    documents::linkSources(*db, documents::invoiceKind(), "05-00009",
                           {{&documents::deliveryNoteKind(), QVariant("05-00001")}});

    const struct {
        const DocumentKind* kind;
        QVariant number;
        QString button;
        QString message;
    } cases[] = {
        {&documents::quoteKind(), 1, "cmdCreaFattura", "non è più in anagrafica"},
        {&documents::deliveryNoteKind(), "05-00001", "cmdCreaFattura",
         "Il DDT n. 05-00001 è già stato fatturato con la fattura n. 05-00009"},
    };
    for (const auto& c : cases) {
        const int invoices = rows("Fattura");
        const int lines = rows("Dettaglio Fattura");
        // Each refusal must show its message, add no header or line, and open no invoice editor.
        press(open(*c.kind, c.number), c.button);
        EXPECT_TRUE(lastMessage().contains(c.message)) << lastMessage().toStdString();
        EXPECT_EQ(rows("Fattura"), invoices);
        EXPECT_EQ(rows("Dettaglio Fattura"), lines);
        EXPECT_EQ(editorOf(documents::invoiceKind()), nullptr);
    }
}

// The invoice has no discount column. The note's 3 x 12.5 = 37.5 less 10% gives 33.75, which is
// kept as the amount, and the discount moves into the description, so both documents have the same
// total.
TEST_F(Conversion, DeliveryNoteInvoicedKeepsItsDiscountAndIsFreedWhenTheInvoiceIsDeleted) {
    addDocument(documents::deliveryNoteKind(), "05-00004", rossi, "2005-06-10",
                {{"Vite", 3, 12.5, 10, 33.75, 41.18, 22}, {"Dado", 4, 0.55, 0, 2.2, 2.68, 22}});
    press(open(documents::deliveryNoteKind(), "05-00004"), "cmdCreaFattura");
    DocumentEditor* invoice = editorOf(documents::invoiceKind());
    ASSERT_TRUE(invoice);
    save(invoice);
    documents::DocumentStore store(*db);
    const auto made = store.load(documents::invoiceKind(), "05-00001");
    const auto note = store.load(documents::deliveryNoteKind(), "05-00004");
    ASSERT_TRUE(made && note);
    EXPECT_EQ(made->storedTotal(), note->storedTotal());
    EXPECT_EQ(made->lineValue(0, documents::LineColumn::Description).toString(), "Vite (sconto 10%)");
    EXPECT_EQ(made->lineAmount(0).toString(), "33,75");
    EXPECT_EQ(documents::invoiceOfDeliveryNote(*db, "05-00004"), "05-00001");
    EXPECT_EQ(state(documents::deliveryNoteKind(), "05-00004"), "Fatturato: fattura n. 05-00001");

    // Deleting the invoice through its editor frees the note.
    invoice = open(documents::invoiceKind(), "05-00001");
    // Scripts the Yes answer to the confirmation that the delete asks for.
    dialogs.answer(platform::Answer::Yes);
    invoice->imgToolbar1_Click(DocumentEditor::Delete);
    EXPECT_EQ(rows("Fattura"), 0);
    EXPECT_EQ(documents::invoiceOfDeliveryNote(*db, "05-00004"), "");
    // Once freed, the note is listed again among the customer's open notes for June.
    EXPECT_EQ(documents::openDeliveryNotes(*db, rossi, {2005, 6, 1}, {2005, 6, 30}).size(), 1);
}

// Two documents made from one quote wait in separate editors. The one saved first takes the quote
// up, and the other's save is refused with a message.
TEST_F(Conversion, OfTwoConversionsOfOneQuoteTheFirstSavedWinsAndTheOtherIsTold) {
    addDocument(documents::quoteKind(), 5, rossi, "2005-06-10", quoteLines);
    press(open(documents::quoteKind(), 5), "cmdCreaFattura");
    press(open(documents::quoteKind(), 5), "cmdCreaDDT");
    DocumentEditor* invoice = editorOf(documents::invoiceKind());
    DocumentEditor* note = editorOf(documents::deliveryNoteKind());
    ASSERT_TRUE(invoice && note);
    save(note);
    EXPECT_EQ(rows("DDT"), 1);
    save(invoice);
    EXPECT_TRUE(lastMessage().contains("Dal preventivo n. 5 è già stato creato il DDT n. 05-00001"))
        << lastMessage().toStdString();
    EXPECT_EQ(rows("Fattura"), 0);
    // The refused invoice is not written and stays in Adding mode, so the user still has it in the
    // editor.
    EXPECT_EQ(invoice->editMode(), data::EditMode::Adding);
    EXPECT_EQ(state(documents::quoteKind(), 5), "Accettato: DDT n. 05-00001");
}

// An empty answer to the line prompt makes a credit note for the whole invoice. A second one for
// the same invoice is refused.
TEST_F(Conversion, CreditNoteCorrectsTheWholeInvoiceOnceAndNoMore) {
    addDocument(documents::invoiceKind(), "05-00002", rossi, "2005-06-03",
                {{"Vite", 3, 12.5, 0, 37.5, 45.75, 22}, {"Bullone", 2, 10.1, 0, 20.2, 22.22, 10}});
    dialogs.answerInput(QString());  // the whole invoice
    press(open(documents::invoiceKind(), "05-00002"), "cmdCreaNotaCredito");
    DocumentEditor* credit = editorOf(documents::creditNoteKind());
    ASSERT_TRUE(credit);
    // The credit note's field shows the number of the invoice it corrects.
    EXPECT_EQ(credit->findChild<QLineEdit*>("txtFields(4)")->text(), "05-00002");
    save(credit);
    documents::DocumentStore store(*db);
    const auto note = store.load(documents::creditNoteKind(), "05-00001");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->value("fat_Numero_Fattura_Rettificata").toString(), "05-00002");
    EXPECT_EQ(note->value("fat_Data_Fattura_Rettificata").toDate(), QDate(2005, 6, 3));
    // 45.75 + 22.22 from the two invoice lines.
    EXPECT_EQ(note->storedTotal().toString(), "67,97");

    const int notes = rows("NotaCredito");
    const int lines = rows("Dettaglio Nota Credito");
    press(open(documents::invoiceKind(), "05-00002"), "cmdCreaNotaCredito");
    EXPECT_TRUE(lastMessage().contains("è già interamente stornata")) << lastMessage().toStdString();
    EXPECT_EQ(rows("NotaCredito"), notes);
    EXPECT_EQ(rows("Dettaglio Nota Credito"), lines);
}

// Five lines of 12.20 each, 61.00 in all. The credit note takes only the lines chosen, and a later
// one may not correct more than is left of the invoice.
TEST_F(Conversion, CreditNoteForChosenLinesAndNeverForMoreThanTheInvoiceHasLeft) {
    QList<Line> five;
    for (const char* description : {"Uno", "Due", "Tre", "Quattro", "Cinque"})
        five.append({description, 1, 10, 0, 10, 12.2, 22});
    addDocument(documents::invoiceKind(), "05-00002", rossi, "2005-06-03", five);

    // Answers are queued in order: "9" names no line and is refused with a message, so the prompt
    // is shown again and receives "2,4".
    dialogs.answerInput("9");    // no such line: asked again
    dialogs.answerInput("2,4");  // two of five
    press(open(documents::invoiceKind(), "05-00002"), "cmdCreaNotaCredito");
    EXPECT_TRUE(std::any_of(dialogs.shown().begin(), dialogs.shown().end(), [](const auto& shown) {
        return shown.text.startsWith("Righe non valide: \"9\"");
    }));
    DocumentEditor* credit = editorOf(documents::creditNoteKind());
    ASSERT_TRUE(credit);
    save(credit);
    documents::DocumentStore store(*db);
    const auto note = store.load(documents::creditNoteKind(), "05-00001");
    ASSERT_TRUE(note);
    ASSERT_EQ(note->lineCount(), 2);
    EXPECT_EQ(note->lineValue(0, documents::LineColumn::Description).toString(), "Due");
    EXPECT_EQ(note->lineValue(1, documents::LineColumn::Description).toString(), "Quattro");
    // Two lines of 12.20 each.
    EXPECT_EQ(note->storedTotal().toString(), "24,40");

    // Four lines more would correct more than the invoice has left (36,60): refused, nothing written.
    const int lines = rows("Dettaglio Nota Credito");
    dialogs.answerInput("1-4");
    press(open(documents::invoiceKind(), "05-00002"), "cmdCreaNotaCredito");
    EXPECT_TRUE(lastMessage().contains("supera quanto resta da stornare della fattura n. 05-00002 (€ 36,60)"))
        << lastMessage().toStdString();
    EXPECT_EQ(rows("Dettaglio Nota Credito"), lines);
    EXPECT_EQ(rows("NotaCredito"), 1);
}

// Of five notes, only Rossi's from May and June are offered. 05-00004 belongs to another customer
// and 05-00005 falls in July.
TEST_F(Conversion, DeliveryNotesOfTwoMonthsBecomeOneDeferredInvoice) {
    const QVariant bianchi = addCustomer("Bianchi");
    addDocument(documents::deliveryNoteKind(), "05-00001", rossi, "2005-05-20",
                {{"Vite", 10, 1.5, 0, 15, 18.3, 22}});
    addDocument(documents::deliveryNoteKind(), "05-00002", rossi, "2005-06-02",
                {{"Dado", 4, 0.55, 0, 2.2, 2.68, 22}, {"Libro", 1, 20, 0, 20, 20.8, 4}});
    addDocument(documents::deliveryNoteKind(), "05-00003", rossi, "2005-06-12",
                {{"Rondella", 2, 1, 50, 1, 1.22, 22}});
    addDocument(documents::deliveryNoteKind(), "05-00004", bianchi, "2005-06-12",
                {{"Vite", 1, 1, 0, 1, 1.22, 22}});
    addDocument(documents::deliveryNoteKind(), "05-00005", rossi, "2005-07-01",
                {{"Vite", 1, 1, 0, 1, 1.22, 22}});

    auto* screen = qobject_cast<documents::frmFatturaDifferita*>(screens.open("frmFatturaDifferita"));
    ASSERT_TRUE(screen);
    screen->choose(rossi, {2005, 5, 1}, {2005, 6, 30});
    screen->cmdCerca_Click();
    ASSERT_EQ(screen->notes()->rowCount(), 3);
    EXPECT_EQ(screen->notes()->item(0, 0)->text(), "05-00001");
    // Row 1 is 05-00002, whose totals 2.68 + 20.8 make 23.48.
    EXPECT_EQ(screen->notes()->item(1, 2)->text(), "23,48");
    // 18.30 + 23.48 + 1.22 = 43.00 across the three notes chosen.
    EXPECT_EQ(screen->findChild<QLabel*>("lblTotale")->text(), "DDT scelti: 3   Totale: € 43,00");
    screen->cmdCreaFattura_Click();

    DocumentEditor* invoice = editorOf(documents::invoiceKind());
    ASSERT_TRUE(invoice);
    save(invoice);
    documents::DocumentStore store(*db);
    const auto made = store.load(documents::invoiceKind(), "05-00001");
    ASSERT_TRUE(made);
    QStringList descriptions;
    for (int row = 0; row < made->lineCount(); ++row)
        descriptions << made->lineValue(row, documents::LineColumn::Description).toString();
    // Each note's lines follow a heading line carrying its number and date, and the 50% discount
    // moves into the description.
    EXPECT_EQ(descriptions,
              QStringList({"DDT n. 05-00001 del 20/05/2005", "Vite", "DDT n. 05-00002 del 02/06/2005", "Dado",
                           "Libro", "DDT n. 05-00003 del 12/06/2005", "Rondella (sconto 50%)"}));
    EXPECT_EQ(made->storedTotal().toString(), "43,00");
    // Headings add no VAT group of their own.
    EXPECT_EQ(made->figures().groups().size(), 2);
    for (const char* number : {"05-00001", "05-00002", "05-00003"})
        EXPECT_EQ(documents::invoiceOfDeliveryNote(*db, number), "05-00001") << number;
    EXPECT_EQ(documents::invoiceOfDeliveryNote(*db, "05-00004"), "");

    // Invoiced once: the list no longer offers them, and a second invoice of them is refused.
    screen = qobject_cast<documents::frmFatturaDifferita*>(screens.open("frmFatturaDifferita"));
    screen->cmdCerca_Click();
    EXPECT_EQ(screen->notes()->rowCount(), 0);
    // Calls deferredInvoice directly, without the screen. It returns no document and a refusal
    // text for a note already invoiced.
    auto again = documents::deferredInvoice(*db, {"05-00002"}, {2005, 6, 15});
    EXPECT_FALSE(again.document);
    EXPECT_TRUE(again.refusal.contains("già stato fatturato")) << again.refusal.toStdString();
}

}  // namespace

namespace {

// What changed in the archive while a made document waited to be saved: the save is refused with
// a message and writes nothing.
TEST_F(Conversion, ChangesMadeMeanwhileAreToldWhenTheNewDocumentIsSaved) {
    // A credit note of the whole invoice, while another one for part of it was written elsewhere.
    addDocument(documents::invoiceKind(), "05-00002", rossi, "2005-06-03",
                {{"Vite", 3, 12.5, 0, 37.5, 45.75, 22}, {"Bullone", 2, 10.1, 0, 20.2, 22.22, 10}});
    // An empty answer asks for the whole invoice, 67.97.
    dialogs.answerInput(QString());
    press(open(documents::invoiceKind(), "05-00002"), "cmdCreaNotaCredito");
    DocumentEditor* credit = editorOf(documents::creditNoteKind());
    ASSERT_TRUE(credit);
    // A partial credit note is written behind the open editor and tied to 05-00002 through its
    // corrected-invoice field. This leaves 67.97 - 15.25 = 52.72 to correct, less than the
    // editor's whole invoice.
    addDocument(documents::creditNoteKind(), "05-00009", rossi, "2005-06-04",
                {{"Vite", 1, 12.5, 0, 12.5, 15.25, 22}});
    db->execute(
        "update NotaCredito set fat_Numero_Fattura_Rettificata = '05-00002' where fat_Numero = '05-00009'");
    save(credit);
    EXPECT_TRUE(lastMessage().contains("supera quanto resta da stornare della fattura n. 05-00002 (€ 52,72)"))
        << lastMessage().toStdString();
    // Only the credit note written behind the editor is stored.
    EXPECT_EQ(rows("NotaCredito"), 1);

    // A deferred invoice of a delivery note invoiced since the list was shown.
    addDocument(documents::deliveryNoteKind(), "05-00001", rossi, "2005-06-01",
                {{"Vite", 1, 10, 0, 10, 12.2, 22}});
    addDocument(documents::deliveryNoteKind(), "05-00002", rossi, "2005-06-02",
                {{"Dado", 1, 5, 0, 5, 6.1, 22}});
    auto* screen = qobject_cast<documents::frmFatturaDifferita*>(screens.open("frmFatturaDifferita"));
    ASSERT_TRUE(screen);
    screen->choose(rossi, {2005, 6, 1}, {2005, 6, 30});
    screen->cmdCerca_Click();
    ASSERT_EQ(screen->notes()->rowCount(), 2);
    // Invoices note 05-00001 after the list already showed it, so pressing cmdCreaFattura must
    // check the notes again.
    addDocument(documents::invoiceKind(), "05-00003", rossi, "2005-06-05",
                {{"Vite", 1, 10, 0, 10, 12.2, 22}});
    documents::linkSources(*db, documents::invoiceKind(), "05-00003",
                           {{&documents::deliveryNoteKind(), QVariant("05-00001")}});
    const int invoices = rows("Fattura");
    const int lines = rows("Dettaglio Fattura");
    screen->cmdCreaFattura_Click();
    EXPECT_TRUE(lastMessage().contains("Il DDT n. 05-00001 è già stato fatturato con la fattura n. 05-00003"))
        << lastMessage().toStdString();
    EXPECT_EQ(rows("Fattura"), invoices);
    EXPECT_EQ(rows("Dettaglio Fattura"), lines);
}

}  // namespace
