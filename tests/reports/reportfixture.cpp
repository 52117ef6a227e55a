/*
 * Sets up each report test with a working program folder. The constructor copies the shipped
 * report templates into the folder and points the application state at a fresh main database
 * there, with letterhead and bank printing switched off. It then opens that database and installs
 * the fixture's own request as the current report; the destructor undoes both. The helpers write
 * customers, the settings record and documents with their lines straight through SQL. Rendered
 * documents are read back by writing a PDF and running pdftotext, either as laid-out text or as
 * word boxes that overprints checks for overlaps.
 */
#include "reportfixture.h"

#include "data/database.h"
#include "platform/appstate.h"
#include "reports/documentprinter.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace reports_test {

namespace {
// Templates the report code may load by file name; each one is copied into the program folder
// before any test runs.
const QStringList kTemplates = {
    "fattura.rpt",
    "DDT.rpt",
    "NotaCredito.rpt",
    "preventivo.rpt",
    "bozza.rpt",
    "lstclienti.rpt",
    "clienti.rpt",
    "iva.rpt",
    "pagamenti.rpt",
    "banche.rpt",
    "listafat.rpt",
    "listaDDT.rpt",
    "listaNotaCredito.rpt",
    "listapreventivi.rpt",
    "articoli.rpt",
    "prinota.rpt",
};
}

ReportFixture::ReportFixture() {
    // A template that cannot be copied fails the test with its name, but the loop goes on with the
    // rest.
    for (const QString& name : kTemplates) EXPECT_TRUE(m_folder.copyResource(name)) << name.toStdString();
    platform::AppState& state = platform::appState();
    // The path must be in the application state before openMain, and report code reads it from
    // there too. Both print switches start off, so tests that want letterhead or bank data switch
    // them on themselves.
    state.PathDatabase = m_folder.file(QStringLiteral("fatturazione.mdb"));
    state.StampaIntestazione = false;
    state.StampaBanca = false;
    m_db = data::openMain(state.PathDatabase);
    // From here on the report entry points fill m_request, which the tests then inspect; the
    // destructor clears it again so no pointer to this fixture's request outlives it.
    reports::setReport(&m_request);
}

ReportFixture::~ReportFixture() {
    // Cleared before the database closes, so nothing can print through a request that is about to
    // go away.
    reports::setReport(nullptr);
    m_db->close();
}

void ReportFixture::exec(const QString& sql, const QVariantList& params) {
    m_db->execute(sql, params);
}

// Address, tax numbers and the supplier flag (0) are fixed; only the name varies. The returned
// code is the highest anag_Contatore, which is the row just added when the table's counter only
// grows.
qlonglong ReportFixture::addCustomer(const QString& name) {
    exec(QStringLiteral(
             "insert into Anagrafica (anag_Denominazione, anag_Indirizzo, anag_Cap, [anag_Località], "
             "anag_Stato, "
             "anag_Partita_Iva, anag_Codice_Fiscale, anag_Fornitore) values (?, ?, ?, ?, ?, ?, ?, 0)"),
         {name, QStringLiteral("Via Roma 12"), QStringLiteral("20121"), QStringLiteral("Milano"),
          QStringLiteral("Italia"), QStringLiteral("01234567890"), QStringLiteral("RSSMRA70A01F205X")});
    return m_db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica")).toLongLong();
}

// Has no where clause, so every settings row gets the same values; the values are the ones
// kLetterhead in the printing tests expects back. The bank switch is stored as -1 for on and 0 for
// off.
void ReportFixture::setCompany(bool stampaBanca) {
    exec(QStringLiteral("update Impostazione set imp_Denominazione = ?, imp_Indirizzo = ?, imp_CAP = ?, "
                        "imp_Localita = ?, "
                        "imp_Partita_Iva = ?, imp_Codice_Fiscale = ?, imp_Camera_Commercio = ?, imp_Banca = "
                        "?, imp_Conto = ?, "
                        "imp_ABI = ?, imp_CAB = ?, imp_CIN = ?, imp_Path_Acroread = ?, imp_Stampa_Banca = ?"),
         {QStringLiteral("Tessitura Bianchi s.r.l."), QStringLiteral("Via dei Mille 7"),
          QStringLiteral("22100"), QStringLiteral("Como"), QStringLiteral("02345678901"),
          QStringLiteral("02345678901"), QStringLiteral("REA CO-123456"),
          QStringLiteral("Banca Popolare di Sondrio"), QStringLiteral("000012345678"),
          QStringLiteral("05696"), QStringLiteral("10900"), QStringLiteral("X"),
          QStringLiteral("IT60X0542811101000000123456"), stampaBanca ? -1 : 0});
}

void ReportFixture::addDocument(const QString& table, const QVariant& number, qlonglong customer,
                                const std::vector<std::tuple<QString, double, double, int>>& lines,
                                const QString& note) {
    // Fattura, DDT and NotaCredito have their own line tables; any other table name falls through
    // to the quote lines.
    const QString linesTable = table == QLatin1String("Fattura") ? QStringLiteral("[Dettaglio Fattura]")
                               : table == QLatin1String("DDT")   ? QStringLiteral("[Dettaglio DDT]")
                               : table == QLatin1String("NotaCredito")
                                   ? QStringLiteral("[Dettaglio Nota Credito]")
                                   : QStringLiteral("[Dettaglio Preventivo]");
    // Invoices and delivery notes share df_Numero_Fattura as the link to their header, while
    // credit notes and quotes each have their own column.
    const QString numberColumn =
        table == QLatin1String("NotaCredito")  ? QStringLiteral("df_Numero_NotaCredito")
        : table == QLatin1String("Preventivo") ? QStringLiteral("df_Numero_Preventivo")
                                               : QStringLiteral("df_Numero_Fattura");
    // Totals are summed over the lines, so a document with no lines gets a header with both totals
    // at 0.
    double imponibile = 0, totale = 0;
    for (const auto& [description, quantity, price, vat] : lines) {
        const double rate =
            m_db->scalar(QStringLiteral("select IVA_Aliquota from IVA where IVA_Codice = ?"), {vat})
                .toDouble();
        const double amount = quantity * price;
        imponibile += amount;
        // Example: quantity 1, price 100, code with rate 10 gives amount 100 and 100 × 110 / 100 =
        // 110 with VAT; imponibile grows by 100 and totale by 110.
        totale += amount * (100 + rate) / 100;
        exec(QStringLiteral("insert into %1 (%2, df_Descrizione, [df_Quantità], df_Prezzo, df_Importo, "
                            "df_IVA, df_Totale_Ivato) "
                            "values (?, ?, ?, ?, ?, ?, ?)")
                 .arg(linesTable, numberColumn),
             {number, description, quantity, price, amount, vat, amount * (100 + rate) / 100});
    }
    // The header goes in after its lines, with a fixed date and payment text and the totals just
    // summed.
    exec(QStringLiteral(
             "insert into %1 (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Descrizione_Pagamento, fat_Nota, "
             "fat_Imponibile, fat_Totale) values (?, ?, ?, ?, ?, ?, ?)")
             .arg(table),
         {number, QDate(2005, 6, 14), customer, QStringLiteral("Bonifico bancario 30 gg"), note, imponibile,
          totale});
}

QString ReportFixture::pdfText(const reports::ReportDocument& document, const QString& name) {
    // Each name gives its own PDF in the program folder; writing the same name again replaces it.
    const QString pdf = m_folder.file(name + QStringLiteral(".pdf"));
    reports::DocumentPrinter::writePdf(document, pdf);
    const QString samples = qEnvironmentVariable("TESSARO_REPORT_SAMPLES");
    if (!samples.isEmpty()) {
        QDir().mkpath(samples);
        // QFile::copy does not overwrite an existing file, so an older sample with the same name
        // is removed first.
        QFile::remove(QDir(samples).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(pdf, QDir(samples).filePath(name + QStringLiteral(".pdf")));
    }
    QProcess pdftotext;
    // Output goes to standard output ("-"); if pdftotext cannot be started or gives nothing within
    // 30 seconds, the returned text is empty and the text checks fail.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString ReportFixture::lastPdfText(const QString& name) {
    // With no recorded job there is no document, and the empty text makes any contains check fail.
    if (m_output.jobs.empty()) return {};
    return pdfText(m_output.jobs.back().document, name);
}

std::vector<ReportFixture::PdfWord> ReportFixture::pdfWords(const reports::ReportDocument& document,
                                                            const QString& name) {
    const QString pdf = m_folder.file(name + QStringLiteral(".pdf"));
    // Called only to write the PDF, and the sample copy when asked for; its layout text is
    // discarded.
    pdfText(document, name);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Matches either a page opening tag, used only to count pages, or one word with its four
    // coordinates and its text.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    // Starts at -1 so the first page tag brings it to 0, giving 0-based pages.
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // Turns back the entities pdftotext writes for characters that would break its HTML
        // output, so the texts compare with what was printed.
        const QString text = m.captured(5)
                                 .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                                 .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                 .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                 .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // The box runs from the top-left corner (xMin, yMin) to the bottom-right corner (xMax,
        // yMax), in PDF points.
        words.push_back({text, page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

QStringList ReportFixture::overprints(const std::vector<PdfWord>& words) {
    // Boxes are taken a little smaller than read: neighbours on one line may touch.
    constexpr double kSlack = 0.4;
    // Compares every pair once, skipping pairs on different pages; the cost grows with the square
    // of the word count.
    QStringList found;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            if (words[i].page != words[j].page) continue;
            // Example: a word ending at x = 50.0 and its neighbour starting at x = 50.0 shrink to
            // 49.6 and 50.4. They no longer intersect, so words that only touch are not reported.
            const QRectF a = words[i].box.adjusted(kSlack, kSlack, -kSlack, -kSlack);
            const QRectF b = words[j].box.adjusted(kSlack, kSlack, -kSlack, -kSlack);
            // Pages are shown 1-based in the message, and the earlier word of the pair comes
            // first.
            if (a.intersects(b))
                found << QStringLiteral("page %1: \"%2\" over \"%3\"")
                             .arg(words[i].page + 1)
                             .arg(words[i].text, words[j].text);
        }
    return found;
}

QString ReportFixture::joined(const std::vector<PdfWord>& words) {
    QStringList texts;
    for (const PdfWord& word : words) texts << word.text;
    return texts.join(QLatin1Char(' '));
}

// Runs after the constructor, so it overrides the letterhead switch the constructor turned off. It
// fills the settings record with the bank switch on and keeps the one customer for the tests.
void LetterheadFixture::SetUp() {
    setCompany(true);
    platform::appState().StampaIntestazione = true;
    m_customer = addCustomer(QStringLiteral("Ferramenta Rossi & Figli"));
}

// Every expected text is checked even after a miss; each failure names the missing text and prints
// the whole text it was looked for in.
void LetterheadFixture::expectAll(const QString& text, const QStringList& expected) {
    for (const QString& e : expected)
        EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
}

// Only text items count; any other kind of page item is skipped, and a page with no text gives an
// empty string.
QString pageText(const reports::ReportPage& page) {
    QStringList texts;
    for (const reports::PageItem& item : page.items)
        if (const auto* text = std::get_if<reports::TextItem>(&item)) texts << text->text;
    return texts.join(QLatin1Char(' '));
}

}  // namespace reports_test
