/*
 * Tests the document print functions and the pages they render. ReportFixture captures each report
 * request in m_request (formulas, selection formula, template path, window title) and each
 * produced job in m_output. PrintedDocument also turns pages into PDF text and word boxes so
 * layout can be checked. Each Stampa function takes the document number, a preview flag (-1
 * preview, 0 printer), copies by reference and a draft flag (-1 picks the draft template).
 * Formulas list the VAT groups, then the three totals, then letterhead and document slots chosen
 * by the print switches.
 */
#include "data/database.h"
#include "documents/documentkind.h"
#include "documents/documentprinting.h"
#include "documents/documentstore.h"
#include "documents/vatbreakdown.h"
#include "platform/appstate.h"
#include "reportfixture.h"

#include <QFileInfo>
#include <QLocale>

using namespace reports_test;

namespace {

// Letterhead formulas in the order printing passes them when the letterhead switch is on. Index 6
// is the bank transfer text, which an invoice also gets on its own when only the bank switch is
// on.
const QStringList kLetterhead = {
    "Denominazione='Tessitura Bianchi s.r.l.'",
    "Indirizzo='Via dei Mille 7'",
    "CAP='22100'",
    "Localita='Como'",
    "PartitaIva='P.IVA 02345678901'",
    "CodiceFiscale='Cod. Fis. 02345678901'",
    "DatiBonifico='Per pagamenti tramite bonifico bancario: Banca Popolare di Sondrio - C/C: 000012345678 - "
    "Abi: 05696 - "
    "Cab: 10900 - CIN: X - IBAN: IT60X0542811101000000123456'",
    "CameraCommercio='C.C. REA CO-123456'",
};

// VAT codes 10 and 20 at 10% and 20%, beside the codes a new database brings.
class DocumentPrinting : public ReportFixture {
protected:
    void SetUp() override {
        // Adds VAT codes 10 and 20, whose codes equal their rates.
        exec(QStringLiteral(
            "insert into IVA (IVA_Codice, IVA_Aliquota, IVA_Descrizione) values (10, 10, 'Aliquota 10%'), "
            "(20, 20, 'Aliquota 20%')"));
        // The argument sets the company record's bank switch; false makes the bank text empty at
        // print time.
        setCompany(true);
        m_customer = addCustomer(QStringLiteral("Ferramenta Rossi"));
    }

    // Calls the print function for the kind. Quotes use number 42 and the other kinds 05-00012,
    // matching addOneLine.
    void print(const QString& kind, int preview, int& copies, int draft) {
        if (kind == QLatin1String("Fattura"))
            documents::StampaFattura(QStringLiteral("05-00012"), preview, copies, draft);
        if (kind == QLatin1String("DDT"))
            documents::StampaDDT(QStringLiteral("05-00012"), preview, copies, draft);
        if (kind == QLatin1String("NotaCredito"))
            documents::StampaNotaCredito(QStringLiteral("05-00012"), preview, copies, draft);
        if (kind == QLatin1String("Preventivo")) documents::StampaPreventivo(42, preview, copies, draft);
    }

    // One line of quantity 1 at price 100 under code 10: 100 taxable, 10 VAT, 110 total.
    void addOneLine(const QString& kind) {
        addDocument(kind,
                    kind == QLatin1String("Preventivo") ? QVariant(42) : QVariant(QStringLiteral("05-00012")),
                    m_customer, {{QStringLiteral("Filato"), 1, 100, 10}});
    }

    qlonglong m_customer = 0;
};

TEST_F(DocumentPrinting, VatBreakdownGroupsLinesByCodeAndTotalsThem) {
    // Code 10 gathers 100 + 50 = 150 at 10%, giving 15. Code 20 has 10 at 20%, giving 2. The
    // totals are 17 VAT, 160 taxable and 177 overall, and the single due date carries all 177.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("a"), 1, 100, 10},
                 {QStringLiteral("b"), 1, 10, 20},
                 {QStringLiteral("c"), 1, 50, 10}});
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    EXPECT_EQ(
        m_request.formulas(),
        QStringList({"Descrizione_Iva_1='Aliquota 10%'", "Imponibile_IVA_1=150.00", "Aliquota_IVA_1=10.00",
                     "Importo_IVA_1=15.00", "Descrizione_Iva_2='Aliquota 20%'", "Imponibile_IVA_2=10.00",
                     "Aliquota_IVA_2=20.00", "Importo_IVA_2=2.00", "IVA = 17.00", "Imponibile = 160.00",
                     "Totale = 177.00", "NumeroFattura='05-00012'",
                     // The invoice's payment type, a transfer at 30 days: its one due date.
                     "Scadenza_Data_1='14/07/2005'", "Scadenza_Importo_1=177.00"}));
    // formula() counts from 1.
    EXPECT_EQ(m_request.formula(1), QStringLiteral("Descrizione_Iva_1='Aliquota 10%'"));
    EXPECT_EQ(m_request.selectionFormula(), QStringLiteral("{fattura.fat_Numero} ='05-00012'"));
    EXPECT_EQ(m_request.windowTitle(), QStringLiteral("Stampa della fattura numero 05-00012"));
    ASSERT_EQ(m_output.jobs.size(), 1u);
    // The page shows the same figures with a decimal comma.
    const QString page = pageText(m_output.jobs.back().document.pages.front());
    EXPECT_TRUE(page.contains(QStringLiteral("15,00")));
    EXPECT_TRUE(page.contains(QStringLiteral("17,00")));
}

// Line amounts count to the cent and each group's tax is rounded half away from zero; a code the
// VAT table does not know gives an empty description and no VAT. Groups go in order of rate.
TEST_F(DocumentPrinting, GroupTaxesAreRoundedToTheCentAndUnknownCodesCountAsZero) {
    // 0,045 counts as 0,05 and its 10% tax, 0,005, rounds up to 0,01. 0,0225 counts as 0,02, and
    // 20% of it is 0,004, which rounds to 0,00. Code 99 has rate 0, so it comes first. Taxable is
    // 500 + 0,05 + 0,02 = 500,07, and the total is 500,08.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("a"), 1, 0.045, 10},
                 {QStringLiteral("b"), 1, 0.0225, 20},
                 {QStringLiteral("c"), 1, 500, 99}});
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    EXPECT_EQ(m_request.formulas(),
              QStringList({"Descrizione_Iva_1=''", "Imponibile_IVA_1=500.00", "Aliquota_IVA_1=0.00",
                           "Importo_IVA_1=0.00", "Descrizione_Iva_2='Aliquota 10%'", "Imponibile_IVA_2=0.05",
                           "Aliquota_IVA_2=10.00", "Importo_IVA_2=0.01", "Descrizione_Iva_3='Aliquota 20%'",
                           "Imponibile_IVA_3=0.02", "Aliquota_IVA_3=20.00", "Importo_IVA_3=0.00",
                           "IVA = 0.01", "Imponibile = 500.07", "Totale = 500.08", "NumeroFattura='05-00012'",
                           "Scadenza_Data_1='14/07/2005'", "Scadenza_Importo_1=500.08"}));
}

TEST_F(DocumentPrinting, SlotsFollowTheLetterheadAndBankSwitchesOfEachKind) {
    struct Case {
        const char* kind;
        bool intestazione;
        bool banca;
        QStringList tail;  // the slots after the VAT pair and the total
    };
    // With the letterhead on: invoice and credit note take all eight slots, a DDT takes the first
    // seven and a quote the first six. Bank alone adds the bank slot only to an invoice. Only an
    // invoice carries a due date.
    const QStringList eight = kLetterhead;
    const QStringList due = {"Scadenza_Data_1='14/07/2005'", "Scadenza_Importo_1=110.00"};
    const std::vector<Case> cases = {
        {"Fattura", false, false, QStringList{"NumeroFattura='05-00012'"} + due},
        {"Fattura", false, true, QStringList{kLetterhead[6], "NumeroFattura='05-00012'"} + due},
        {"Fattura", true, false, eight + QStringList{"NumeroFattura='05-00012'"} + due},
        {"Fattura", true, true, eight + QStringList{"NumeroFattura='05-00012'"} + due},
        {"DDT", false, true, {"NumeroFattura='05-00012'"}},
        {"DDT", true, false, eight.mid(0, 7) + QStringList{"NumeroFattura='05-00012'"}},
        {"NotaCredito", false, true, {"NumeroNotaCredito='05-00012'"}},
        {"NotaCredito", true, false, eight + QStringList{"NumeroNotaCredito='05-00012'"}},
        {"Preventivo", false, true, {}},
        {"Preventivo", true, false, eight.mid(0, 6)},
    };
    // One document of each kind is stored before the loop; each kind reads its own table.
    for (const char* kind : {"Fattura", "DDT", "NotaCredito", "Preventivo"}) addOneLine(QLatin1String(kind));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.intestazione ? " intestazione" : "") +
                     (c.banca ? " banca" : ""));
        platform::appState().StampaIntestazione = c.intestazione;
        platform::appState().StampaBanca = c.banca;
        // Each print must add exactly one job, whatever the switches.
        const size_t before = m_output.jobs.size();
        int copies = 1;
        print(QLatin1String(c.kind), -1, copies, 0);
        EXPECT_EQ(m_request.formulas(),
                  QStringList({"Descrizione_Iva_1='Aliquota 10%'", "Imponibile_IVA_1=100.00",
                               "Aliquota_IVA_1=10.00", "Importo_IVA_1=10.00", "IVA = 10.00",
                               "Imponibile = 100.00", "Totale = 110.00"}) +
                      c.tail);
        EXPECT_EQ(m_output.jobs.size(), before + 1);
    }
}

TEST_F(DocumentPrinting, EachKindSelectsItsDocumentInItsTemplate) {
    struct Case {
        const char* kind;
        const char* selection;
        const char* templateName;
        const char* title;
    };
    // The quote's selection compares a bare number, while the other kinds compare a quoted text.
    const std::vector<Case> cases = {
        {"Fattura", "{fattura.fat_Numero} ='05-00012'", "fattura.rpt",
         "Stampa della fattura numero 05-00012"},
        {"DDT", "{DDT.fat_Numero} ='05-00012'", "DDT.rpt",
         "Stampa del Documento di Trasporto numero 05-00012"},
        {"NotaCredito", "{NotaCredito.fat_Numero} ='05-00012'", "NotaCredito.rpt",
         "Stampa della Nota di Credito numero 05-00012"},
        {"Preventivo", "{preventivo.fat_Numero} = 42", "preventivo.rpt", "Stampa del preventivo numero 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        addOneLine(QLatin1String(c.kind));
        int copies = 2;
        // With preview 0 the job goes to the printer with the two copies given and window state 2.
        print(QLatin1String(c.kind), 0, copies, 0);
        EXPECT_EQ(m_request.selectionFormula(), QLatin1String(c.selection));
        EXPECT_EQ(QFileInfo(m_request.templatePath()).fileName(), QLatin1String(c.templateName));
        ASSERT_FALSE(m_output.jobs.empty());
        const reports::ReportJob& job = m_output.jobs.back();
        EXPECT_EQ(job.windowTitle, QLatin1String(c.title));
        EXPECT_EQ(job.destination, reports::Destination::Printer);
        EXPECT_EQ(job.copies, 2);
        EXPECT_EQ(job.windowState, 2);
        EXPECT_TRUE(pageText(job.document.pages.front()).contains(QStringLiteral("Filato")));

        // Draft -1 switches to bozza.rpt and the page shows BOZZA; draft 1 keeps the kind's own
        // template.
        print(QLatin1String(c.kind), -1, copies, -1);
        EXPECT_EQ(QFileInfo(m_request.templatePath()).fileName(), QStringLiteral("bozza.rpt"));
        EXPECT_EQ(m_output.jobs.back().destination, reports::Destination::Preview);
        EXPECT_TRUE(pageText(m_output.jobs.back().document.pages.front()).contains(QStringLiteral("BOZZA")));
        print(QLatin1String(c.kind), -1, copies, 1);
        EXPECT_EQ(QFileInfo(m_request.templatePath()).fileName(), QLatin1String(c.templateName));
    }
}

TEST_F(DocumentPrinting, CopiesZeroBecomeOneAndReachTheCaller) {
    addOneLine(QStringLiteral("Fattura"));
    int copies = 0;
    // Zero copies is raised to one and written back through the reference; three stays three.
    documents::StampaFattura(QStringLiteral("05-00012"), 0, copies, 0);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(m_output.jobs.back().copies, 1);
    copies = 3;
    documents::StampaFattura(QStringLiteral("05-00012"), 0, copies, 0);
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(m_output.jobs.back().copies, 3);
}

TEST_F(DocumentPrinting, DocumentWithoutLinesIsNotPrinted) {
    // Formula slot 3 is filled beforehand. Neither a document without lines nor a missing number
    // prints, shows a dialog or leaves formulas behind.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer, {});
    m_request.setFormula(3, QStringLiteral("IVA = 1.00"));
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    documents::StampaFattura(QStringLiteral("05-09999"), -1, copies, 0);
    EXPECT_TRUE(m_output.jobs.empty());
    EXPECT_TRUE(m_request.formulas().isEmpty());
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

// The bank text is read from the record at print time: switched off there, the invoice still
// passes the bank formula, empty.
TEST_F(DocumentPrinting, BankSwitchedOffInTheRecordGivesAnEmptyBankFormula) {
    // The record's bank switch is off while StampaBanca is on. Slot 8 follows four VAT slots and
    // three totals, and it holds the bank formula with empty text.
    setCompany(false);
    addOneLine(QStringLiteral("Fattura"));
    platform::appState().StampaBanca = true;
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    EXPECT_EQ(m_request.formula(8), QStringLiteral("DatiBonifico=''"));
}

// Quotes in a VAT description or in a document number stay inside their texts.
TEST_F(DocumentPrinting, QuotesInDescriptionsAndNumbersDoNotBreakTheFormulas) {
    // SQL doubling stores a single quote. The formula keeps it single inside its text, while the
    // selection formula doubles it again.
    exec(QStringLiteral("update IVA set IVA_Descrizione = 'Esente art. 10 dell''IVA' where IVA_Codice = 10"));
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-0'012"), m_customer,
                {{QStringLiteral("Filato"), 1, 100, 10}});
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-0'012"), -1, copies, 0);
    EXPECT_EQ(m_request.formula(1), QStringLiteral("Descrizione_Iva_1='Esente art. 10 dell'IVA'"));
    EXPECT_EQ(m_request.selectionFormula(), QStringLiteral("{fattura.fat_Numero} ='05-0''012'"));
    ASSERT_EQ(m_output.jobs.size(), 1u);
    const QString page = pageText(m_output.jobs.back().document.pages.front());
    EXPECT_TRUE(page.contains(QStringLiteral("Esente art. 10 dell'IVA")));
    EXPECT_TRUE(page.contains(QStringLiteral("Filato")));
}

TEST_F(DocumentPrinting, LetterheadReadsTheSettingsRecord) {
    // All eight outputs start as "x". With no settings row, none of them is touched.
    QString values[8] = {"x", "x", "x", "x", "x", "x", "x", "x"};
    exec(QStringLiteral("delete from Impostazione"));
    documents::LeggiIntestazione(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                 values[7]);
    for (const QString& v : values) EXPECT_EQ(v, QStringLiteral("x"));
    exec(QStringLiteral(
        "insert into Impostazione (imp_Denominazione, imp_Stampa_Banca) values ('Bianchi', 0)"));
    // With only a name and the bank switch off, the address is empty, the tax prefixes come back
    // with empty values, and the bank text is empty.
    documents::LeggiIntestazione(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                 values[7]);
    EXPECT_EQ(values[0], QStringLiteral("Bianchi"));
    EXPECT_EQ(values[1], QString());
    EXPECT_EQ(values[4], QStringLiteral("P.IVA "));
    EXPECT_EQ(values[5], QStringLiteral("Cod. Fis. "));
    EXPECT_EQ(values[6], QString());
    EXPECT_EQ(values[7], QStringLiteral("C.C. "));
}

TEST(Fmt, WritesTwoDecimalsWithAPoint) {
    EXPECT_EQ(documents::fmt(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(documents::fmt(-3), QStringLiteral("-3.00"));
    EXPECT_EQ(documents::fmt(0), QStringLiteral("0.00"));
    // -0.001 rounds to zero and prints without a minus sign; 15.0000001 prints 15.00.
    EXPECT_EQ(documents::fmt(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(documents::fmt(15.0000001), QStringLiteral("15.00"));
}

class PrintedDocument : public LetterheadFixture {};

TEST_F(PrintedDocument, InvoiceShowsLetterheadCustomerLinesVatAndTotals) {
    // Code 1 gathers 12 × 8,75 = 105 plus 45, so 150 at 22% gives 33,00. Code 2 has 3 × 120,5 =
    // 361,50 at 10%, giving 36,15. Code 4 has 2 × 30 = 60 at 4%, giving 2,40. The totals are
    // 571,50 taxable, 71,55 VAT and 643,05 overall.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("Filato di cotone pettinato, rocche da 1 kg"), 12, 8.75, 1},
                 {QStringLiteral("Trasporto"), 1, 45, 1},
                 {QStringLiteral("Libro tecnico"), 2, 30, 4},
                 {QStringLiteral("Consulenza tecnica"), 3, 120.5, 2}},
                QStringLiteral("Merce consegnata franco destino."));
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    EXPECT_EQ(m_output.jobs.back().document.pages.size(), 1u);
    expectAll(lastPdfText(QStringLiteral("fattura")), {"Tessitura Bianchi s.r.l.",
                                                       "Via dei Mille 7",
                                                       "22100 Como",
                                                       "P.IVA 02345678901",
                                                       "Cod. Fis. 02345678901",
                                                       "C.C. REA CO-123456",
                                                       "FATTURA",
                                                       "05-00012",
                                                       "14/06/2005",
                                                       "Ferramenta Rossi & Figli",
                                                       "Via Roma 12",
                                                       "20121 Milano",
                                                       "P.IVA 01234567890",
                                                       "C.F. RSSMRA70A01F205X",
                                                       "Bonifico bancario 30 gg",
                                                       "Filato di cotone pettinato, rocche da 1 kg",
                                                       "Trasporto",
                                                       "Libro tecnico",
                                                       "Consulenza tecnica",
                                                       "8,75",
                                                       "105,00",
                                                       "361,50",
                                                       "22%",
                                                       "Aliquota ordinaria 22%",
                                                       "33,00",
                                                       "Aliquota ridotta 10%",
                                                       "36,15",
                                                       "Aliquota minima 4%",
                                                       "2,40",
                                                       "571,50",
                                                       "71,55",
                                                       "€ 643,05",
                                                       "IBAN: IT60X0542811101000000123456",
                                                       "Merce consegnata franco destino.",
                                                       "Pagina 1 di 1"});
    // The VAT summary in order of rate, not of code.
    const QString text = lastPdfText(QStringLiteral("fattura"));
    // The summary must run 4%, 10%, 22%, the reverse of code order 4, 2, 1.
    const qsizetype minima = text.indexOf(QStringLiteral("Aliquota minima 4%"));
    const qsizetype ridotta = text.indexOf(QStringLiteral("Aliquota ridotta 10%"));
    const qsizetype ordinaria = text.indexOf(QStringLiteral("Aliquota ordinaria 22%"));
    EXPECT_TRUE(minima >= 0 && minima < ridotta && ridotta < ordinaria) << text.toStdString();
}

// The total of each kind up to 999.999.999,99 €: printed whole, its label apart from it, no word
// of the page over another.
TEST_F(PrintedDocument, LargeTotalsPrintWholeAndApartFromTheirLabels) {
    struct Case {
        const char* kind;
        const char* label;
        double price;  // of a thousand pieces, at 22%
        const char* total;
    };
    // A thousand pieces at 22%. 1214,32825 gives 1.214.328,25 taxable and 1.481.480,465 in all,
    // printed as ,47. 819672,13114 gives 999.999.999,9908, printed as ,99.
    const Case cases[] = {
        {"Fattura", "TOTALE FATTURA", 1214.32825, "€ 1.481.480,47"},
        {"Fattura", "TOTALE FATTURA", 1214.32907, "€ 1.481.481,47"},
        {"Fattura", "TOTALE FATTURA", 819672.13114, "€ 999.999.999,99"},
        {"NotaCredito", "TOTALE NOTA DI CREDITO", 819672.13114, "€ 999.999.999,99"},
        {"Preventivo", "TOTALE PREVENTIVO", 819672.13114, "€ 999.999.999,99"},
        {"DDT", "Totale", 819672.13114, "€ 999.999.999,99"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.total);
        const QString kind = QLatin1String(c.kind);
        // Numbers run 26-00100 upward, or 100 upward for quotes. n also names each PDF, so every
        // document and file is distinct.
        const QVariant number = kind == QLatin1String("Preventivo")
                                    ? QVariant(100 + n)
                                    : QVariant(QStringLiteral("26-%1").arg(100 + n, 5, 10, QLatin1Char('0')));
        ++n;
        addDocument(kind, number, m_customer, {{QStringLiteral("Impianto completo"), 1000, c.price, 1}});
        int copies = 1;
        if (kind == QLatin1String("Fattura")) documents::StampaFattura(number.toString(), -1, copies, 0);
        if (kind == QLatin1String("NotaCredito"))
            documents::StampaNotaCredito(number.toString(), -1, copies, 0);
        if (kind == QLatin1String("Preventivo")) documents::StampaPreventivo(number.toInt(), -1, copies, 0);
        if (kind == QLatin1String("DDT")) documents::StampaDDT(number.toString(), -1, copies, 0);
        ASSERT_FALSE(m_output.jobs.empty());
        const std::vector<PdfWord> words =
            pdfWords(m_output.jobs.back().document, QStringLiteral("totale-%1").arg(n));
        const QString text = joined(words);
        EXPECT_TRUE(text.contains(QLatin1String(c.label), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.total))) << text.toStdString();
        // overprints lists words whose boxes overlap; empty means no word covers another.
        EXPECT_EQ(overprints(words), QStringList());
    }
}

// A credit note names the invoice it corrects, with its date; without one it says nothing of it.
TEST_F(PrintedDocument, CreditNoteNamesTheInvoiceItCorrects) {
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("26-00002"), m_customer,
                {{QStringLiteral("Reso merce difettosa"), 1, 80, 1}});
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("26-00003"), m_customer,
                {{QStringLiteral("Abbuono"), 1, 10, 1}});
    // Only 26-00002 gets a corrected invoice and its date; 26-00003 keeps none and must print no
    // Rettifica line.
    exec(QStringLiteral("update NotaCredito set fat_Numero_Fattura_Rettificata = '26-00004', "
                        "fat_Data_Fattura_Rettificata = ? where fat_Numero = '26-00002'"),
         {QDate(2026, 3, 9)});
    int copies = 1;
    documents::StampaNotaCredito(QStringLiteral("26-00002"), -1, copies, 0);
    const std::vector<PdfWord> words =
        pdfWords(m_output.jobs.back().document, QStringLiteral("notacredito-rif"));
    const QString text = joined(words);
    EXPECT_TRUE(text.contains(QStringLiteral("26-00002"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rettifica della fattura n. 26-00004 del 09/03/2026")))
        << text.toStdString();
    EXPECT_EQ(overprints(words), QStringList());
    documents::StampaNotaCredito(QStringLiteral("26-00003"), -1, copies, 0);
    EXPECT_FALSE(lastPdfText(QStringLiteral("notacredito-senza-rif")).contains(QStringLiteral("Rettifica")));
}

// Page header (letterhead, customer, heads of the columns) on every page, every line once, the
// totals on the last page only.
TEST_F(PrintedDocument, LongInvoiceRunsOverPagesWithItsHeadersRepeated) {
    std::vector<std::tuple<QString, double, double, int>> lines;
    // Prices 1 to 80. Names are zero-padded to three digits so one name is never a prefix of
    // another, which would break the count of exactly one.
    for (int i = 1; i <= 80; ++i)
        lines.emplace_back(QStringLiteral("Articolo numero %1").arg(i, 3, 10, QLatin1Char('0')), 1, i, 1);
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00013"), m_customer, lines);
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00013"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    const reports::ReportDocument& document = m_output.jobs.back().document;
    // Eighty lines need at least three pages.
    ASSERT_GE(document.pages.size(), 3u);
    const QString pages = QString::number(document.pages.size());
    QString all;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const QString text = pageText(document.pages[p]);
        for (const char* header :
             {"Tessitura Bianchi s.r.l.", "FATTURA", "Ferramenta Rossi & Figli", "Descrizione", "Importo"})
            EXPECT_TRUE(text.contains(QLatin1String(header))) << "page " << p + 1 << ": " << header;
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages)));
        // TOTALE FATTURA appears on the last page and on no other.
        EXPECT_EQ(text.contains(QStringLiteral("TOTALE FATTURA")), p + 1 == document.pages.size())
            << "page " << p + 1;
        all += text;
    }
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Articolo numero %1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    const QString pdf = lastPdfText(QStringLiteral("fattura-lunga"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Articolo numero 080")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Pagina %1 di %1").arg(pages)));
}

TEST_F(PrintedDocument, DeliveryNoteShowsCodesDiscountsAndTransport) {
    addDocument(QStringLiteral("DDT"), QStringLiteral("05-00003"), m_customer,
                {{QStringLiteral("Tessuto jacquard"), 40, 12.5, 1}, {QStringLiteral("Bancale"), 2, 15, 1}});
    // Article code and discount go straight into the DDT line table, and transport details into
    // the header, after the document is created.
    exec(QStringLiteral(
        "update [Dettaglio DDT] set df_Codice_Articolo = 'JAC01', df_Sconto = 10 where df_Descrizione = "
        "'Tessuto jacquard'"));
    exec(QStringLiteral(
        "update DDT set fat_Aspetto = 'Esteriore', fat_Colli = '3', fat_Causale = 'Vendita', "
        "fat_Data_Ritiro = '15/06/2005', fat_Ora_Ritiro = '9.30', fat_Mezzo = 'Destinatario'"));
    int copies = 1;
    documents::StampaDDT(QStringLiteral("05-00003"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    expectAll(lastPdfText(QStringLiteral("ddt")),
              {"DOCUMENTO DI TRASPORTO", "Destinatario", "Ferramenta Rossi & Figli", "JAC01",
               "Tessuto jacquard", "10", "Bancale", "Causale del trasporto", "Vendita",
               "Aspetto esteriore dei beni", "Esteriore", "N. colli", "Trasporto a cura del", "Data ritiro",
               "15/06/2005", "Ora ritiro", "9.30", "Firma del conducente", "Firma del destinatario"});
}

TEST_F(PrintedDocument, QuoteCreditNoteAndDraftPrintTheirOwnTitles) {
    addDocument(QStringLiteral("Preventivo"), 42, m_customer,
                {{QStringLiteral("Campionario tessuti"), 1, 250, 1}});
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("05-00002"), m_customer,
                {{QStringLiteral("Reso merce difettosa"), 1, 80, 1}});
    int copies = 1;
    documents::StampaPreventivo(42, -1, copies, 0);
    expectAll(lastPdfText(QStringLiteral("preventivo")),
              {"PREVENTIVO", "42", "Campionario tessuti", "TOTALE PREVENTIVO"});
    documents::StampaNotaCredito(QStringLiteral("05-00002"), -1, copies, 0);
    expectAll(lastPdfText(QStringLiteral("notacredito")),
              {"NOTA DI CREDITO", "Reso merce difettosa", "IBAN"});
    // The quote's draft shows BOZZA and the content but not the PREVENTIVO title.
    documents::StampaPreventivo(42, -1, copies, -1);
    const QString draft = lastPdfText(QStringLiteral("bozza"));
    expectAll(draft, {"BOZZA", "42", "Campionario tessuti"});
    EXPECT_FALSE(draft.contains(QStringLiteral("PREVENTIVO")));
    ASSERT_EQ(m_output.jobs.size(), 3u);
}

// Nine VAT codes, a 62-character customer name, a long address and a long company name: one
// page, every group with its taxable amount, rate and tax, every name whole inside its box.
TEST_F(PrintedDocument, NineVatGroupsAndLongNamesFitOnOnePage) {
    const QString company = QStringLiteral("Tessitura Bianchi Mario e Figli di Bianchi Giovanni & C. S.a.s.");
    exec(QStringLiteral("update Impostazione set imp_Denominazione = ?"), {company});
    const QString name = QStringLiteral("Ferramenta e Colorificio Rossi Giuseppe e Figli di Rosi S.n.c.");
    ASSERT_EQ(name.size(), 62);
    const qlonglong customer = addCustomer(name);
    exec(QStringLiteral("update Anagrafica set anag_Indirizzo = ? where anag_Contatore = ?"),
         {QStringLiteral("Via Giuseppe Garibaldi angolo Piazza della Repubblica 125, scala B, interno 7"),
          customer});
    std::vector<std::tuple<QString, double, double, int>> lines;
    QStringList expected{name, company, QStringLiteral("Piazza della Repubblica 125, scala B, interno 7")};
    // Codes 101 to 109 carry rates 1 to 9, each on one line of 10,05 × rate. For example, rate 3
    // has 30,15 taxable and 30,15 × 3% = 0,9045, printed as 0,90.
    for (int rate = 1; rate <= 9; ++rate) {
        exec(QStringLiteral("insert into IVA (IVA_Codice, IVA_Aliquota, IVA_Descrizione) values (?, ?, ?)"),
             {100 + rate, rate, QStringLiteral("Aliquota di prova %1%").arg(rate)});
        lines.emplace_back(QStringLiteral("Articolo al %1%").arg(rate), 1, 10.05 * rate, 100 + rate);
        const double taxable = 10.05 * rate;
        expected << QStringLiteral("Aliquota di prova %1%").arg(rate)
                 << QLocale(QLocale::Italian).toString(taxable, 'f', 2)
                 << QLocale(QLocale::Italian).toString(documents::roundCents(taxable * rate / 100), 'f', 2);
    }
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00020"), customer, lines);
    int copies = 1;
    documents::StampaFattura(QStringLiteral("05-00020"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    EXPECT_EQ(m_output.jobs.back().document.pages.size(), 1u);
    // pdftotext breaks the wrapped names into lines: read the page as one run of words.
    const QString text = lastPdfText(QStringLiteral("nove-aliquote")).simplified();
    // The expected grand total comes from the stored document's own VAT breakdown rather than a
    // hand-written figure.
    const std::optional<documents::Document> stored =
        documents::DocumentStore(db()).load(documents::invoiceKind(), QStringLiteral("05-00020"));
    ASSERT_TRUE(stored);
    const documents::VatBreakdown& figures = stored->figures();
    ASSERT_EQ(figures.groups().size(), 9);
    expected << QStringLiteral("€ ") + figures.total().toString();
    for (const QString& e : expected) EXPECT_TRUE(text.contains(e.simplified())) << e.toStdString();
    EXPECT_EQ(overprints(pdfWords(m_output.jobs.back().document, QStringLiteral("nove-aliquote"))),
              QStringList());
}

// A description without a blank to break at wraps inside its column all the same.
TEST_F(PrintedDocument, LongWordsWrapInsideTheirColumn) {
    // A 132-letter word with no blank. With spaces removed from the joined page words it must
    // appear whole, so wrapping loses no letter and overlaps nothing.
    const QString word = QStringLiteral("Supercalifragilistichespiralidoso").repeated(4);
    addDocument(QStringLiteral("Fattura"), QStringLiteral("26-00030"), m_customer,
                {{word, 1234567.891, 1234.5, 1}});
    int copies = 1;
    documents::StampaFattura(QStringLiteral("26-00030"), -1, copies, 0);
    const std::vector<PdfWord> words =
        pdfWords(m_output.jobs.back().document, QStringLiteral("parola-lunga"));
    EXPECT_EQ(overprints(words), QStringList());
    EXPECT_TRUE(joined(words).remove(QLatin1Char(' ')).contains(word));
}

}  // namespace
