// From delivery notes to a deferred invoice's electronic file, documents handed to the mail
// program, and the accountant's lists on paper and in CSV: through the real editors and screens.
#include "data/recordset.h"
#include "documents/conversion.h"
#include "documents/conversionui.h"
#include "documents/documentstore.h"
#include "documents/editorfixture.h"
#include "einvoice/arithmeticchecks.h"
#include "einvoice/exporter.h"
#include "einvoice/invoicesource.h"
#include "einvoice/invoicexml.h"
#include "einvoice/schemavalidator.h"
#include "mail/documentmail.h"
#include "platform/appstate.h"
#include "receivables/turnover.h"
#include "receivables/vatregister.h"
#include "receivables/vatregisterui.h"
#include "support/fakeshell.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QXmlStreamReader>

using documents::DocumentEditor;
using documents::DocumentKind;
using documents_test::EditorFixture;

namespace {

// Builds on the document-editor fixture with the other editors, the deferred-invoice screen, the
// company's own details and one customer, Verdi S.p.A., whose company name and e-mail the mail
// tests expect to see.
class Workflow : public EditorFixture {
protected:
    Workflow() {
        addOtherEditors();
        screens.registerScreen("frmFatturaDifferita", [] { return new documents::frmFatturaDifferita; });
        db->execute(
            "update Impostazione set imp_Denominazione = 'Tessaro S.n.c.', imp_Partita_Iva = '01234567897', "
            "imp_Indirizzo = 'Via Roma 1', imp_CAP = '20100', imp_Localita = 'Milano', imp_Provincia = 'MI'");
        db->execute(
            "insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Indirizzo, anag_Cap, "
            "anag_Località, anag_Provincia, anag_Email) values ('Verdi S.p.A.', '12345678903', "
            "'Corso Italia 10', '10121', 'Torino', 'TO', 'verdi@example.it')");
        // Reads back the counter of the customer just inserted, taken as the largest one; every
        // document added below is charged to it.
        verdi = db->scalar("select max(anag_Contatore) from Anagrafica");
    }

    // Maps a VAT rate such as 22 to the code of the IVA row with that rate, which is what document
    // lines store in df_IVA.
    QVariant vat(double rate) {
        return db->scalar("select IVA_Codice from IVA where IVA_Aliquota = ?", {rate});
    }

    // A stored document of lines (description, quantity, price, rate) with its figures.
    void addDocument(const DocumentKind& kind, const QVariant& number, const QString& date,
                     const QList<std::tuple<const char*, double, double, double>>& lines,
                     const QString& corrects = {}) {
        // The header comes first so that the lines, joined to it by kind.lineNumberField, and the
        // stored figures have a document to belong to.
        db->execute(
            "insert into [" + kind.headerTable +
                "] (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Descrizione_Pagamento) values (?, ?, "
                "?, 'Rimessa diretta')",
            {number, date, verdi});
        // Only the NotaCredito table is updated, so the corrected invoice counts only when kind is
        // the credit-note kind.
        if (!corrects.isEmpty())
            db->execute("update NotaCredito set fat_Numero_Fattura_Rettificata = ? where fat_Numero = ?",
                        {corrects, number});
        // Each line's amount is rounded to cents by the database: 3 × 33,35 gives 100,05, and 4 ×
        // 0,55 gives 2,20.
        for (const auto& [description, quantity, price, rate] : lines)
            db->execute(
                "insert into [" + kind.lineTable + "] (" + kind.lineNumberField +
                    ", df_Descrizione, df_Quantità, df_Prezzo, df_Importo, df_IVA) values (?, ?, ?, ?, "
                    "round(? * ?, 2), ?)",
                {number, description, quantity, price, quantity, price, vat(rate)});
        // Runs after all the lines are in, so the stored figures are computed from every line of
        // the document.
        documents::DocumentStore(*db).storeFigures(kind, number);
    }

    // Opens the kind's editor and moves its primary recordset to the given number; the lookup
    // failing only marks the test failed and still returns the editor.
    DocumentEditor* openOn(const DocumentKind& kind, const QVariant& number) {
        auto* editor = qobject_cast<DocumentEditor*>(screens.open(kind.screen));
        if (editor) {
            EXPECT_TRUE(editor->datPrimaryRs().findFirst(kind.header.number + " = ?", {number}));
        }
        return editor;
    }
    // ASSERT_TRUE ends only this helper when the button is missing, with its name as the message;
    // the calling test goes on.
    void press(QWidget* screen, const char* button) {
        auto* found = screen->findChild<QPushButton*>(button);
        ASSERT_TRUE(found) << button;
        found->click();
    }
    // Builds the invoice's XML in memory from the database, without going through the export
    // folder.
    QByteArray fileOf(const QString& number) {
        einvoice::InvoiceSource source(*db);
        return einvoice::invoiceXml(source.read({einvoice::DocumentType::Invoice, number}), "00001");
    }
    // A function-local static, so the schema file named by TESSARO_RESOURCES is loaded once and
    // shared by every test in the run.
    const einvoice::SchemaValidator& schema() {
        static const einvoice::SchemaValidator validator(
            QDir(qEnvironmentVariable("TESSARO_RESOURCES")).filePath("xsd/FatturaPA_v1.2.2.xsd"));
        return validator;
    }
    // Every text the pages of the last report carry, row by row as laid out.
    QStringList pageTexts() {
        QStringList texts;
        // Without any report job the list is empty; otherwise only the last job is read.
        if (output.jobs.empty()) return texts;
        const reports::ReportDocument& document = output.jobs.back().document;
        // Only text items are collected, in page order and item order; items of other kinds on the
        // pages are skipped.
        for (size_t p = 0; p < document.pageCount(); ++p)
            for (const reports::PageItem& item : document.page(p).items)
                if (const auto* text = std::get_if<reports::TextItem>(&item)) texts << text->text;
        return texts;
    }

    // The counter of Verdi S.p.A., set in the constructor.
    QVariant verdi;
};

// "05-00001 2005-05-20 2" for each DatiDDT of the file: number, date and the lines it covers.
QStringList deliveryNotesOf(const QByteArray& xml) {
    QStringList notes;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        // A new DatiDDT block starts an empty entry, so the fields of one note never run into the
        // next.
        if (reader.isStartElement() && reader.name() == u"DatiDDT") current.clear();
        if (reader.isStartElement() && (reader.name() == u"NumeroDDT" || reader.name() == u"DataDDT" ||
                                        reader.name() == u"RiferimentoNumeroLinea"))
            current += (current.isEmpty() ? "" : " ") + reader.readElementText();
        if (reader.isEndElement() && reader.name() == u"DatiDDT") notes << current;
    }
    return notes;
}

// Returns the text of the first TipoDocumento element, or an empty string when the file has none.
QString typeOf(const QByteArray& xml) {
    const auto match =
        QRegularExpression("<TipoDocumento>(\\w+)</TipoDocumento>").match(QString::fromUtf8(xml));
    return match.captured(1);
}

// The notes of 20 May, 28 May and 12 June all fall between 1 May and 30 June, so the search lists
// all three and a single invoice covers them.
TEST_F(Workflow, DeliveryNotesOfTwoMonthsMakeADeferredInvoiceWhoseFileNamesEachNoteAndItsLines) {
    addDocument(documents::deliveryNoteKind(), "05-00001", "2005-05-20", {{"Vite", 10, 1.5, 22}});
    addDocument(documents::deliveryNoteKind(), "05-00002", "2005-05-28",
                {{"Dado", 4, 0.55, 22}, {"Libro", 1, 20, 4}});
    addDocument(documents::deliveryNoteKind(), "05-00003", "2005-06-12", {{"Rondella", 2, 1, 22}});
    auto* screen = qobject_cast<documents::frmFatturaDifferita*>(screens.open("frmFatturaDifferita"));
    ASSERT_TRUE(screen);
    screen->choose(verdi, {2005, 5, 1}, {2005, 6, 30});
    screen->cmdCerca_Click();
    ASSERT_EQ(screen->notes()->rowCount(), 3);
    // The button opens an invoice editor filled from the listed notes; nothing is stored until
    // Save, which the count of one Fattura row then confirms.
    screen->cmdCreaFattura_Click();
    auto* invoice = qobject_cast<DocumentEditor*>(screens.find(documents::invoiceKind().screen));
    ASSERT_TRUE(invoice);
    invoice->imgToolbar1_Click(DocumentEditor::Save);
    ASSERT_EQ(count("select count(*) from Fattura"), 1);

    // An invoice of one note (no headings) covers it whole; one made by hand is an ordinary invoice.
    addDocument(documents::deliveryNoteKind(), "05-00004", "2005-06-13", {{"Vite", 1, 1, 22}});
    // Making an invoice from a single note's own editor gives the second stored invoice, 05-00002;
    // the one added by hand afterwards is 05-00003.
    press(openOn(documents::deliveryNoteKind(), "05-00004"), "cmdCreaFattura");
    invoice = qobject_cast<DocumentEditor*>(screens.find(documents::invoiceKind().screen));
    ASSERT_TRUE(invoice);
    invoice->imgToolbar1_Click(DocumentEditor::Save);
    addDocument(documents::invoiceKind(), "05-00003", "2005-06-14", {{"Vite", 1, 1, 22}});

    // The line numbers in the first case skip 1, 3 and 6, which belong to the invoice's own lines
    // between notes; a note without line numbers is covered whole, and the hand-made invoice names
    // no note.
    const struct {
        const char* invoice;
        const char* type;
        QStringList notes;
    } cases[] = {
        {"05-00001", "TD24", {"05-00001 2005-05-20 2", "05-00002 2005-05-28 4 5", "05-00003 2005-06-12 7"}},
        {"05-00002", "TD24", {"05-00004 2005-06-13"}},
        {"05-00003", "TD01", {}},
    };
    for (const auto& c : cases) {
        const QByteArray xml = fileOf(c.invoice);
        EXPECT_EQ(typeOf(xml), c.type) << c.invoice;
        EXPECT_EQ(deliveryNotesOf(xml), c.notes) << c.invoice;
        // Each file must pass both the schema and the arithmetic checks; the problems of both are
        // joined into one message.
        const QStringList problems = schema().validate(xml) + einvoice::arithmeticProblems(xml);
        EXPECT_TRUE(problems.isEmpty()) << c.invoice << ": " << problems.join("\n").toStdString();
    }
}

// A stand-in for xdg-email in a folder put first on the PATH: it writes its arguments, one per line
// with the line breaks of each written as "\n", and exits with the code in the file "exit".
class StandIn {
public:
    // Keeps the PATH in force, writes an executable shell script named xdg-email into the folder
    // and puts the folder first on PATH, so the program under test runs this script.
    explicit StandIn(const QString& folder) : m_folder(folder), m_path(qgetenv("PATH")) {
        QDir().mkpath(folder);
        QFile script(QDir(folder).filePath("xdg-email"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Each run empties the args file, writes each argument through awk so that its inner line
        // breaks become a literal backslash-n, ends it with a real newline, and exits with the
        // number in "exit", or 0 when that file is missing.
        script.write(
            "#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            ": > \"$dir/args\"\n"
            "for a in \"$@\"; do printf '%s' \"$a\" | awk 'BEGIN{ORS=\"\\\\n\"} {print}' >> \"$dir/args\"; "
            "echo >> \"$dir/args\"; done\n"
            "exit $(cat \"$dir/exit\" 2>/dev/null || echo 0)\n");
        script.close();
        // Without the owner's execute bit the shell could not run the script.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", folder.toUtf8() + ":" + m_path);
    }
    // Puts back the PATH saved at construction, so later tests find the real programs again.
    ~StandIn() { qputenv("PATH", m_path); }
    // The file stays in place, so every later run exits with this code.
    void exitWith(int code) {
        QFile file(QDir(m_folder).filePath("exit"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(code));
    }
    // The arguments of the last run; removes the record.
    QStringList arguments() {
        QFile file(QDir(m_folder).filePath("args"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        // Real newlines separate the arguments; turning the literal backslash-n back into a line
        // break restores each argument's own breaks.
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.remove();
        for (QString& line : lines) {
            line.replace("\\n", "\n");
            if (line.endsWith('\n')) line.chop(1);  // awk's last separator
        }
        return lines;
    }

private:
    QString m_folder;
    QByteArray m_path;
};

// FakeShell records the paths the program asks to open, which the last part of the test checks.
TEST_F(Workflow, EmailHandsThePdfAndTheElectronicFileToTheMailProgram) {
    StandIn xdgEmail(folder.file("bin"));
    testing_support::FakeShell shell;
    addDocument(documents::invoiceKind(), "05-00001", "2005-06-10", {{"Vite", 3, 12.5, 22}});
    addDocument(documents::quoteKind(), 7, "2005-06-11", {{"Vite", 1, 10, 22}});
    einvoice::InvoiceSource source(*db);
    // The electronic file is exported first, because the mail hands over a copy of the exported
    // file and not a new one.
    const einvoice::ExportResult exported =
        einvoice::exportDocuments(*db, schema(), einvoice::exportFolder(platform::appState().PathDatabase),
                                  {{einvoice::DocumentType::Invoice, "05-00001"}});
    ASSERT_EQ(exported.files.size(), 1) << exported.refusals.join("\n").toStdString();

    press(openOn(documents::invoiceKind(), "05-00001"), "cmdInviaEmail");
    const QStringList arguments = xdgEmail.arguments();
    const QString pdf = QDir(mail::mailFolder()).filePath("Fattura 05-00001.pdf");
    const QString xml = QDir(mail::mailFolder()).filePath(QFileInfo(exported.files.first()).fileName());
    // The subject and body show the stored date 2005-06-10 as 10/06/2005, greet the customer by
    // name and sign with the company name from the settings.
    EXPECT_EQ(arguments, QStringList({"--utf8", "--subject", "Fattura n. 05-00001 del 10/06/2005", "--body",
                                      "Gentile Verdi S.p.A.,\n\nin allegato Fattura n. 05-00001 del "
                                      "10/06/2005.\n\nCordiali saluti\nTessaro S.n.c.",
                                      "--attach", pdf, "--attach", xml, "verdi@example.it"}));
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    QFile original(exported.files.first());
    QFile copy(xml);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // The copy in the mail folder must equal the exported file byte for byte.
    EXPECT_EQ(copy.readAll(), original.readAll());

    // The templates of the settings; a quote has no electronic file.
    db->execute(
        "update Impostazione set imp_Email_Oggetto = 'Offerta {numero} per {cliente}', "
        "imp_Email_Testo = 'Vedi allegato. {ignoto}'");
    // The settings' templates take over: {numero} and {cliente} are filled in, while the unknown
    // {ignoto} is left as written; the quote gets only its PDF as an attachment.
    press(openOn(documents::quoteKind(), 7), "cmdInviaEmail");
    EXPECT_EQ(
        xdgEmail.arguments(),
        QStringList({"--utf8", "--subject", "Offerta 7 per Verdi S.p.A.", "--body", "Vedi allegato. {ignoto}",
                     "--attach", QDir(mail::mailFolder()).filePath("Preventivo 7.pdf"), "verdi@example.it"}));

    // Without a mail program the user is told, and the folder of the files opens.
    xdgEmail.exitWith(3);
    press(openOn(documents::invoiceKind(), "05-00001"), "cmdInviaEmail");
    EXPECT_TRUE(dialogs.last().text.startsWith("Non è configurato un programma di posta"))
        << dialogs.last().text.toStdString();
    // The dialog shows the mail folder with the platform's native separators.
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(mail::mailFolder())));
    EXPECT_EQ(shell.opened, QStringList{mail::mailFolder()});
}

TEST_F(Workflow, WithoutXdgEmailTheFolderOfTheFilesOpens) {
    const QByteArray path = qgetenv("PATH");
    // PATH is pointed at a folder without xdg-email, so the mail program cannot be found at all.
    qputenv("PATH", folder.file("nothing").toUtf8());
    testing_support::FakeShell shell;
    addDocument(documents::deliveryNoteKind(), "05-00001", "2005-06-10", {{"Vite", 3, 12.5, 22}});
    press(openOn(documents::deliveryNoteKind(), "05-00001"), "cmdInviaEmail");
    // PATH is restored right after the press, before any check that could stop the test.
    qputenv("PATH", path);
    EXPECT_TRUE(dialogs.last().text.startsWith("Non è configurato un programma di posta"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(shell.opened, QStringList{mail::mailFolder()});
    // The PDF is still written to the mail folder even though no mail program runs.
    EXPECT_TRUE(QFile::exists(QDir(mail::mailFolder()).filePath("DDT 05-00001.pdf")));
}

TEST_F(Workflow, TheVatRegisterAndTheTurnoverOnPaperAndInCsvAgreeWithTheDocuments) {
    addDocument(documents::invoiceKind(), "05-00001", "2005-04-10", {{"Vite", 3, 33.35, 22}});
    addDocument(documents::invoiceKind(), "05-00002", "2005-06-30",
                {{"Libro", 1, 7.77, 10}, {"Vite", 1, 33.33, 22}});
    addDocument(documents::creditNoteKind(), "05-00001", "2005-05-02", {{"Reso", 1, 10.01, 22}}, "05-00001");
    // Invoice 05-00003 is dated 1 July, outside the second quarter, so the register leaves it out;
    // moving it to Bianchi gives the year's turnover a second customer.
    addDocument(documents::invoiceKind(), "05-00003", "2005-07-01", {{"Vite", 1, 999, 22}});
    const QVariant bianchi = addCustomer("Bianchi");
    db->execute("update Fattura set fat_Codice_Cliente = ? where fat_Numero = '05-00003'", {bianchi});
    const receivables::VatRegister r = receivables::vatRegister(*db, {2005, 4, 1}, {2005, 6, 30});
    EXPECT_EQ(r.taxable.toString(), "131,14");  // 100,05 + 7,77 + 33,33 - 10,01
    EXPECT_EQ(r.tax.toString(), "27,92");       // 22,01 + 0,78 + 7,33 - 2,20

    // On paper: the preview of the quarter, its totals row as the register's.
    dialogs.answerInput("T2/2005");
    dialogs.answer(platform::Answer::Yes);
    receivables::saveVatRegister();
    ASSERT_EQ(output.jobs.size(), 1u);
    const QStringList texts = pageTexts();
    // The last "Totale" is the register's totals row; the two texts after it are its taxable and
    // tax figures.
    const qsizetype total = texts.lastIndexOf("Totale");
    ASSERT_GE(total, 0) << texts.join("|").toStdString();
    EXPECT_EQ(texts.mid(total, 3), QStringList({"Totale", "131,14", "27,92"}));
    EXPECT_TRUE(texts.contains("Periodo T2/2005: dal 01/04/2005 al 30/06/2005"));

    // In CSV: the same totals row.
    const QString path = folder.file("registro.csv");
    // Answering No instead leads to the CSV file, saved at the path given to the file dialog.
    dialogs.answerInput("T2/2005");
    dialogs.answer(platform::Answer::No);
    dialogs.answerFile(path);
    receivables::saveVatRegister();
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The CSV starts with a UTF-8 byte order mark, separates fields with semicolons, writes comma
    // decimals and ends each row with CR LF; the totals row leaves the six fields between its
    // label and its figures empty.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFTipo;Numero;Data;"));
    EXPECT_TRUE(bytes.endsWith("Totale;;;;;;;131,14;27,92\r\n")) << bytes.toStdString();

    // The turnover of the year: each customer's invoices less credit notes, the largest first.
    const receivables::Turnover t = receivables::turnover(*db, 2005);
    ASSERT_EQ(t.customers.size(), 2);
    EXPECT_EQ(t.customers[0].customer, "Bianchi");
    EXPECT_EQ(t.customers[0].total.toString(), "1.218,78");
    EXPECT_EQ(t.customers[1].customer, "Verdi S.p.A.");
    EXPECT_EQ(t.customers[1].invoices, 2);
    EXPECT_EQ(t.customers[1].creditNotes, 1);
    EXPECT_EQ(*t.customers[1].taxable.plus(t.customers[1].tax), t.customers[1].total);
    EXPECT_EQ(t.customers[1].total.toString(), "159,06");
    dialogs.answerInput("2005");
    dialogs.answer(platform::Answer::Yes);
    receivables::showTurnover();
    ASSERT_EQ(output.jobs.size(), 2u);
    // The report's grand total is 1.218,78 + 159,06 = 1.377,84.
    EXPECT_TRUE(pageTexts().contains("1.377,84")) << pageTexts().join("|").toStdString();
    // A year that is not a number and one of five digits are both refused with a message and
    // produce no report, so the job count stays at two.
    for (const char* wrong : {"duemila", "20055"}) {
        dialogs.answerInput(QString::fromLatin1(wrong));
        receivables::showTurnover();
        EXPECT_TRUE(dialogs.last().text.startsWith("Anno non valido")) << wrong;
    }
    EXPECT_EQ(output.jobs.size(), 2u);
}

}  // namespace
