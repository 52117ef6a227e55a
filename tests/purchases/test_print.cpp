// Received invoices and the purchase register on paper: the PDF read back names what a reader
// needs, no word prints over another, long documents run over pages, and the register's figures
// agree with its CSV file to the cent.
#include "data/database.h"
#include "einvoice/schemavalidator.h"
#include "purchases/purchasebook.h"
#include "purchases/purchasebookrun.h"
#include "purchases/purchaseregister.h"
#include "purchases/receivedprint.h"
#include "reportfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

using namespace reports_test;

namespace {

// Reads a sample file from the TESSARO_PURCHASE_FILES folder. It uses EXPECT rather than ASSERT
// because the function returns a value. A file that cannot be opened is reported by name, and
// readAll then gives empty bytes, so the import that follows refuses it.
QByteArray example(const char* name) {
    QFile file(QDir(QStringLiteral(TESSARO_PURCHASE_FILES)).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Each test starts from a program folder that holds both report definitions and the schema folder.
// The fixture's validator checks every import, and the "in" subfolder receives the files that
// import() writes.
class PurchasePrintTest : public ReportFixture {
protected:
    void SetUp() override {
        // ASSERT inside the loop ends SetUp at the first resource that cannot be copied, naming
        // it.
        for (const char* name : {"fatturaricevuta.rpt", "registroacquisti.rpt", "xsd"})
            ASSERT_TRUE(m_folder.copyResource(QString::fromLatin1(name))) << name;
        // The validator is built only after the copy, because it reads the schema from the copied
        // folder.
        schema = std::make_unique<einvoice::SchemaValidator>(
            m_folder.file(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd")));
        // import() opens files under in/ for writing, which fails unless this folder already
        // exists.
        QDir().mkpath(m_folder.file(QStringLiteral("in")));
    }
    // Imports the files given as name and bytes; fails unless each gives a document.
    void import(const QList<QPair<QString, QByteArray>>& files, int documents) {
        // Every file is written to disk first, and then all the paths go to one import call, so
        // documents repeated across files meet in the same import.
        QStringList paths;
        for (const auto& [name, bytes] : files) {
            QFile file(m_folder.file(QStringLiteral("in/") + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            paths << file.fileName();
        }
        const purchases::ImportReport report = purchases::importReceivedInvoices(db(), paths, *schema);
        // On a count mismatch, the refusal messages, one per line, show why documents were turned
        // away.
        ASSERT_EQ(report.documents, documents) << report.refused.join(u'\n').toStdString();
    }
    // The document is rendered under the given name and its words are read back. overprints()
    // lists the words that overlap, so an empty list passes.
    void expectNoOverprint(const reports::ReportDocument& document, const QString& name) {
        const QStringList found = overprints(pdfWords(document, name));
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }

    // Null until SetUp runs. import() and the tests dereference it.
    std::unique_ptr<einvoice::SchemaValidator> schema;
};

// Amounts of a printed line as the CSV writes them: "1.234,50" read back as "1234,50".
QStringList amountsOf(const QString& line) {
    // The pattern takes an optional minus, digits possibly grouped with dots, a comma and exactly
    // two decimals, and refuses a match followed by another digit or by "%". So "1.234,50" yields
    // "1234,50" once its dots are removed, while a rate such as "4,00%" or a bare "22%" yields
    // nothing.
    static const QRegularExpression amount(QStringLiteral("-?[0-9][0-9.]*,[0-9]{2}(?![0-9%])"));
    QStringList found;
    for (auto it = amount.globalMatch(line); it.hasNext();) found << it.next().captured(0).remove(u'.');
    return found;
}

// The first printed line that holds every one of the texts.
QString lineWith(const QString& text, const QStringList& parts) {
    // The match is on substrings, so a short part such as "4" is found inside any longer number on
    // the line. An empty result means no line matched, and callers check for it.
    for (const QString& line : text.split(u'\n'))
        if (std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return line.contains(p); }))
            return line;
    return {};
}

// The first printed row whose cells (columns apart by two blanks or more) include every one given.
QString rowWith(const QString& text, const QStringList& cells) {
    // Two or more blanks separate columns, so single spaces inside a cell, as in "GAMMA FORNITURE
    // SPA", keep the cell whole.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    for (const QString& line : text.split(u'\n')) {
        // The line is trimmed first, so indentation does not produce an empty first cell.
        const QStringList own = line.trimmed().split(gap);
        // Unlike lineWith, a cell must equal the text exactly, so "22%" does not match inside
        // "122%".
        if (std::all_of(cells.begin(), cells.end(), [&](const QString& c) { return own.contains(c); }))
            return line;
    }
    return {};
}

}  // namespace

TEST_F(PurchasePrintTest, AReceivedInvoiceOnPaperShowsPartiesLinesSummaryPaymentAndAttachments) {
    import({{ QStringLiteral("IT09876543210_FPA03.xml"), example("IT09876543210_FPA03.xml") }}, 1);
    // This is the only entry the single-document import produced.
    const purchases::RegisterEntry entry = purchases::registerEntries(db()).front();
    // The document is marked paid before printing, so the origin line can show "PAGATA il
    // 30/04/2015".
    purchases::setPaid(db(), entry.id, true, QDate(2015, 4, 30));
    // The document is re-read from the database through the schema. The result is an optional, and
    // it is empty when the document cannot be loaded.
    const auto document = purchases::documentOf(db(), entry.id, *schema);
    ASSERT_TRUE(document.has_value());
    const reports::ReportDocument paper = purchases::receivedInvoiceDocument(
        *document, *purchases::registerEntry(db(), entry.id), m_output.measurer(), QDate(2015, 5, 2));
    ASSERT_EQ(paper.pageCount(), 1u);
    const QString text = pdfText(paper, QStringLiteral("fattura_ricevuta"));
    // Each entry pairs a label with texts that must all share one printed line, and a failure
    // names the label. The figures agree with each other. Taxable 133,00 is 100,00 + 31,00 + 2,00.
    // VAT 23,24 is 22,00 + 1,24. The total 156,24 is 133,00 + 23,24. The two instalments of 78,12
    // add up to the same total.
    for (const auto& [what, parts] : std::initializer_list<std::pair<const char*, QStringList>>{
             {"title", {"Fattura", "FPA 3/15", "05/03/2015"}},
             {"parties", {"GAMMA FORNITURE SPA", "AMMINISTRAZIONE BETA"}},
             {"addresses", {"VIA MILANO 12", "VIA TORINO 38-B"}},
             {"places", {"20100 MILANO (MI)", "00145 ROMA (RM)"}},
             {"codes", {"P.IVA IT09876543210", "C.F. 80012345678"}},
             {"line 1", {"CONS-01", "CONSULENZA TECNICA", "4", "ORE", "25,00", "100,00", "22%"}},
             {"line 2", {"MANUALI TECNICI", "2", "PZ", "15,50", "31,00", "4%"}},
             {"line 3", {"SPESE ANTICIPATE IN NOME E PER CONTO", "2,00", "N1"}},
             {"rate 22", {"22%", "100,00", "22,00", "scissione dei pagamenti"}},
             {"rate 4", {"4%", "31,00", "1,24"}},
             {"nature", {"0%", "N1 - Escluse ex art. 15", "2,00", "0,00"}},
             {"taxable", {"Imponibile", "133,00"}},
             {"vat", {"IVA", "23,24"}},
             {"total", {"TOTALE", "EUR 156,24"}},
             {"terms", {"Pagamento: pagamento a rate"}},
             {"instalment 1", {"Bonifico (MP05)", "30/04/2015", "78,12", "IT60X0542811101000000123456"}},
             {"instalment 2", {"Bonifico (MP05)", "31/05/2015", "78,12"}},
             {"attachment", {"dettaglio.txt", "TXT - 13 byte"}},
             {"origin", {"IT09876543210_FPA03.xml", "importato il 15/06/2005 10:30", "PAGATA il 30/04/2015"}},
             {"page", {"Pagina 1 di 1"}},
         })
        EXPECT_FALSE(lineWith(text, parts).isEmpty()) << what << "\n" << text.toStdString();
    // The overprint check uses the same name as the text read back above.
    expectNoOverprint(paper, QStringLiteral("fattura_ricevuta"));
}

// Long names, long descriptions and many lines: the heads of the lines again on every page, the
// texts wrapped rather than cut or printed over each other, the summary after the last line.
TEST_F(PurchasePrintTest, ALongInvoiceRunsOverPagesWithoutOverprint) {
    // The invoice and its register entry are built in memory only. Nothing is imported, so the
    // print works from these values alone.
    purchases::ReceivedInvoice invoice;
    invoice.type = QStringLiteral("TD01");
    invoice.currency = QStringLiteral("EUR");
    invoice.number = QStringLiteral("2026/FE/000123456789");
    invoice.date = QDate(2026, 3, 31);
    invoice.supplier = {QStringLiteral("IT"),
                        QStringLiteral("01234567890"),
                        QStringLiteral("01234567890"),
                        QStringLiteral("Società Cooperativa Agricola e di Trasformazione dei Prodotti della "
                                       "Valle Brembana a r.l."),
                        QStringLiteral("Via Provinciale per San Pellegrino Terme e Zogno 1234/B"),
                        QStringLiteral("24019"),
                        QStringLiteral("Zogno"),
                        QStringLiteral("BG"),
                        QStringLiteral("IT")};
    invoice.customer.name = QStringLiteral("Tessitura Bianchi s.r.l.");
    invoice.causale = QStringLiteral(
        "Fornitura del primo trimestre secondo il contratto quadro n. 17 del "
        "12/01/2026, consegne settimanali presso lo stabilimento di Como");
    // Every seventh line (7, 14, … 70) gets a long description that must wrap. The other lines
    // stay short.
    for (int n = 1; n <= 70; ++n) {
        purchases::ReceivedLine line;
        line.number = n;
        // The number is zero-padded to six digits, for example "ART-000001-LUNGO".
        line.code = QStringLiteral("ART-%1-LUNGO").arg(n, 6, 10, QLatin1Char('0'));
        line.description = n % 7 == 0 ? QStringLiteral(
                                            "Riga%1 formaggio stagionato di alpeggio in forme intere "
                                            "da circa otto chilogrammi, confezionato sottovuoto")
                                            .arg(n)
                                      : QStringLiteral("Riga%1 latte fresco").arg(n);
        line.quantity = 1234.5;
        line.unit = QStringLiteral("KG");
        line.unitPrice = 0.333;
        line.amount = common::Money::fromCents(41108).value();
        // Odd lines are at 4% and even lines at 10%, 35 lines each.
        line.vatRate = n % 2 ? 4 : 10;
        invoice.lines << line;
    }
    // At 4%, 35 lines of 411,08 give 14.387,80, and 4% of that rounds to 575,51.
    invoice.summary << purchases::VatSummary{4,
                                             {},
                                             common::Money::fromCents(1438780).value(),
                                             common::Money::fromCents(57551).value(),
                                             QStringLiteral("I")};
    invoice.summary << purchases::VatSummary{10,
                                             {},
                                             common::Money::fromCents(1397672).value(),
                                             common::Money::fromCents(139767).value(),
                                             QStringLiteral("I")};
    // 14.387,80 + 13.976,72 = 28.364,52 taxable. 575,51 + 1.397,67 = 1.973,18 VAT. Together they
    // make 30.337,70, and the test looks for these totals below in their grouped form.
    invoice.taxable = common::Money::fromCents(2836452).value();
    invoice.vat = common::Money::fromCents(197318).value();
    invoice.total = common::Money::fromCents(3033770).value();
    purchases::RegisterEntry entry;
    // A .p7m name with isSigned set is what the check below expects to see printed as "firmato
    // digitalmente".
    entry.fileName = QStringLiteral("IT01234567890_00001.xml.p7m");
    entry.isSigned = true;

    const reports::ReportDocument paper =
        purchases::receivedInvoiceDocument(invoice, entry, m_output.measurer(), QDate(2026, 4, 2));
    // Seventy lines plus the long names are meant to need at least three pages.
    ASSERT_GE(paper.pageCount(), 3u);
    // The words are rendered once and reused for the overprint check, the joined text and the
    // per-page counts.
    const std::vector<PdfWord> words = pdfWords(paper, QStringLiteral("fattura_lunga"));
    const QStringList found = overprints(words);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    const QString all = joined(words);
    // The space after the number keeps "Riga1 " from matching "Riga10" to "Riga19".
    for (int n = 1; n <= 70; ++n) EXPECT_TRUE(all.contains(QStringLiteral("Riga%1 ").arg(n))) << n;
    // The ends of the longest texts must appear, which shows they were wrapped rather than cut
    // off.
    for (const char* text : {"Valle Brembana a r.l.", "1234/B", "stabilimento di Como", "28.364,52",
                             "30.337,70", "firmato digitalmente", "confezionato sottovuoto"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
    // Every page carries the heads of the lines and its number.
    for (size_t page = 0; page < paper.pageCount(); ++page) {
        int heads = 0;
        for (const PdfWord& word : words)
            if (word.page == int(page) && (word.text == u"Descrizione" || word.text == u"Pagina")) ++heads;
        // Exactly two means one column head and one page number on each page, neither missing nor
        // repeated. page is zero-based, as PdfWord::page is compared here.
        EXPECT_EQ(heads, 2) << "page " << page + 1;
    }
}

// The register printed from the menu entry: the period asked, paper chosen, the preview given the
// pages; every row and every total on paper carries the CSV's amounts, to the cent.
TEST_F(PurchasePrintTest, TheRegisterOnPaperAgreesWithItsCsv) {
    // The number and the amounts are changed so the document's figures pass a thousand. That makes
    // the paper group the digits with dots while the CSV does not, and amountsOf has to bridge the
    // two.
    QByteArray large = example("IT01234567890_FPR01.xml");
    large.replace("<Numero>123</Numero>", "<Numero>789</Numero>");
    large.replace("<ImponibileImporto>5.00</ImponibileImporto>",
                  "<ImponibileImporto>12345.67</ImponibileImporto>");
    large.replace("<Imposta>1.10</Imposta>", "<Imposta>2716.05</Imposta>");
    // A second copy becomes a credit note (TD04) numbered "NC 1", dated four days after the
    // sample.
    QByteArray credit = example("IT01234567890_FPR01.xml");
    credit.replace("<TipoDocumento>TD01</TipoDocumento>", "<TipoDocumento>TD04</TipoDocumento>");
    credit.replace("<Numero>123</Numero>", "<Numero>NC 1</Numero>");
    credit.replace("<Data>2014-12-18</Data>", "<Data>2014-12-22</Data>");
    import({{QStringLiteral("IT01234567890_FPR02.xml"), example("IT01234567890_FPR02.xml")},
            {QStringLiteral("IT01234567890_GRANDE.xml"), large},
            {QStringLiteral("IT01234567890_NC.xml"), credit},
            { QStringLiteral("IT09876543210_FPA03.xml"),
              example("IT09876543210_FPA03.xml") }},
           5);

    // For each period, the book built directly and its CSV are the reference. The run through the
    // menu, answered by the scripted dialogs, must print the same figures.
    for (const char* period : {"2014", "T1/2015"}) {
        const purchases::PurchaseBook book =
            purchases::purchaseBook(db(), *purchases::readBookPeriod(QString::fromLatin1(period)));
        // The CSV ends with CRLF, so the split leaves an empty last element.
        const QStringList csv =
            QString::fromUtf8(purchases::purchaseBookCsv(book)).split(QStringLiteral("\r\n"));

        // The answers are queued before the run: first the period, then Yes to printing on paper.
        m_dialogs.answerInput(QString::fromLatin1(period));
        m_dialogs.answer(platform::Answer::Yes);
        // The run returns an empty string here, unlike the CSV case, where it returns the path it
        // wrote.
        EXPECT_TRUE(purchases::runPurchaseBook().isEmpty());
        ASSERT_FALSE(m_output.jobs.empty()) << period;
        const reports::ReportJob& job = m_output.jobs.back();
        EXPECT_EQ(job.destination, reports::Destination::Preview);
        EXPECT_EQ(job.windowTitle, QStringLiteral("Registro acquisti ") + book.period.title);
        // "T1/2015" becomes "registro_T1_2015".
        const QString name =
            QStringLiteral("registro_%1").arg(QString::fromLatin1(period).replace(u'/', u'_'));
        const QString paper = pdfText(job.document, name);
        EXPECT_TRUE(paper.contains(book.period.title)) << paper.toStdString();

        // Document rows: date and number find the printed line; its amounts are the CSV's.
        for (const QString& row : csv.mid(2)) {
            const QStringList fields = row.split(u';');
            // Rows are matched only up to the first empty one.
            if (row.isEmpty()) break;
            // The CSV rate "22,00" is read as 22 and printed back as "22%". An empty rate gives
            // "0%". The row is found by date, number, supplier and rate, and its amounts must
            // equal CSV fields 7 and 8.
            const QString rate = QString::number(QString(fields[5]).replace(u',', u'.').toDouble()) + u'%';
            const QString printed = rowWith(paper, {fields[0], fields[1], fields[3], rate});
            ASSERT_FALSE(printed.isEmpty()) << period << ": " << row.toStdString() << "\n"
                                            << paper.toStdString();
            EXPECT_EQ(amountsOf(printed), fields.mid(7, 2)) << period << ": " << printed.toStdString();
        }
        // Totals per rate and Natura, then the grand total.
        for (const purchases::BookTotal& total : book.totals) {
            // The rate is written with no decimals, as the paper shows it, for example "22%".
            const QString percent = QString::number(total.rate, 'f', 0) + u'%';
            // For a Natura total, the "N1 - " prefix is also required, so totals that share a 0%
            // rate are told apart.
            const QStringList parts = total.nature.isEmpty()
                                          ? QStringList{percent}
                                          : QStringList{percent, total.nature + QStringLiteral(" - ")};
            // The search starts only after the "Totali per aliquota" heading, so a document row at
            // the same rate cannot be taken for the total.
            const QString printed = lineWith(paper.section(QStringLiteral("Totali per aliquota"), 1), parts);
            // The plain decimal point is swapped for a comma, matching the form amountsOf returns.
            EXPECT_EQ(amountsOf(printed), QStringList({total.taxable.toPlainString().replace(u'.', u','),
                                                       total.tax.toPlainString().replace(u'.', u',')}))
                << period << ": " << printed.toStdString();
        }
        const QString grand = lineWith(paper, {QStringLiteral("Totale del periodo")});
        // Because of the trailing empty element, the Totale row is second from the end.
        const QStringList last = csv.value(csv.size() - 2).split(u';');
        ASSERT_EQ(last.value(0), QStringLiteral("Totale"));
        EXPECT_EQ(amountsOf(grand), last.mid(7, 2)) << grand.toStdString();
        expectNoOverprint(job.document, name);
    }
}
