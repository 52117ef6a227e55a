/*
 * Exercises the entry points that print invoices, delivery notes, credit notes and quotes,
 * together with the settings reader and the number formatter. Each test puts a document into the
 * fixture's database, calls the entry point and then reads what it left behind. That is the
 * formula slots, selection formula, template and title on the fixture's request, and the job the
 * recording output received. The cases cover the VAT breakdown and its rounding, which letterhead
 * and bank slots each kind passes, draft printing, copies, documents without lines, and quotes
 * inside texts.
 */
#include "data/database.h"
#include "platform/appstate.h"
#include "reportfixture.h"
#include "reports/documentprinting.h"

#include <QFileInfo>

using namespace reports_test;

namespace {

// The eight letterhead slots in the order the printers pass them, with the values setCompany
// writes. Tax numbers and the chamber of commerce number carry their fixed prefixes, and index 6
// is the bank text.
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
    // Adds two VAT codes whose rate equals their code, so expected amounts are easy to work out.
    // It also fills the settings record with the bank switch on and adds one customer.
    void SetUp() override {
        exec(QStringLiteral(
            "insert into IVA (IVA_Codice, IVA_Aliquota, IVA_Descrizione) values (10, 10, 'Aliquota 10%'), "
            "(20, 20, 'Aliquota 20%')"));
        setCompany(true);
        m_customer = addCustomer(QStringLiteral("Ferramenta Rossi"));
    }

    // Quotes are looked up by the number 42, the other kinds by the text number. Copies is passed
    // by reference because the entry points may write back to it.
    void print(const QString& kind, int preview, int& copies, int draft) {
        if (kind == QLatin1String("Fattura"))
            reports::StampaFattura(QStringLiteral("05-00012"), preview, copies, draft);
        if (kind == QLatin1String("DDT"))
            reports::StampaDDT(QStringLiteral("05-00012"), preview, copies, draft);
        if (kind == QLatin1String("NotaCredito"))
            reports::StampaNotaCredito(QStringLiteral("05-00012"), preview, copies, draft);
        if (kind == QLatin1String("Preventivo")) reports::StampaPreventivo(42, preview, copies, draft);
    }

    // One line of 1 × 100 at code 10 gives imponibile 100 and VAT 10, which is the
    // "Importo_IVA_1=10.00" and "IVA = 10.00" the slot cases expect.
    void addOneLine(const QString& kind) {
        addDocument(kind,
                    kind == QLatin1String("Preventivo") ? QVariant(42) : QVariant(QStringLiteral("05-00012")),
                    m_customer, {{QStringLiteral("Filato"), 1, 100, 10}});
    }

    qlonglong m_customer = 0;
};

TEST_F(DocumentPrinting, VatBreakdownGroupsLinesByCodeAndTotalsThem) {
    // Lines a and c share code 10: 100 × 10% + 50 × 10% = 15.00. Line b at code 20 gives 10 × 20%
    // = 2.00, and the total is 17.00. Groups are listed in code order.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("a"), 1, 100, 10},
                 {QStringLiteral("b"), 1, 10, 20},
                 {QStringLiteral("c"), 1, 50, 10}});
    int copies = 1;
    // A preview of -1 sends the job to the preview destination.
    reports::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    // Formula values use a decimal point, while the printed page shows the same amounts with a
    // comma, as the page checks below look for.
    EXPECT_EQ(m_request.formulas(), QStringList({"Descrizione_Iva_1='Aliquota 10%'", "Importo_IVA_1=15.00",
                                                 "Descrizione_Iva_2='Aliquota 20%'", "Importo_IVA_2=2.00",
                                                 "IVA = 17.00", "NumeroFattura='12'"}));
    // Slots are numbered from 1: the first VAT description is slot 1.
    EXPECT_EQ(m_request.formula(1), QStringLiteral("Descrizione_Iva_1='Aliquota 10%'"));
    EXPECT_EQ(m_request.selectionFormula(), QStringLiteral("{fattura.fat_Numero} ='05-00012'"));
    EXPECT_EQ(m_request.windowTitle(), QStringLiteral("Stampa della fattura numero 05-00012"));
    ASSERT_EQ(m_output.jobs.size(), 1u);
    const QString page = pageText(m_output.jobs.back().document.pages.front());
    EXPECT_TRUE(page.contains(QStringLiteral("15,00")));
    EXPECT_TRUE(page.contains(QStringLiteral("17,00")));
}

// The total comes from the unrounded group amounts, not from the rounded texts; a code the VAT
// table does not know gives an empty description and no VAT.
TEST_F(DocumentPrinting, TotalIsRoundedOnceAndUnknownCodesCountAsZero) {
    // Lines a and b each carry 0.0045 of VAT, which rounds to 0.00 on its own, but together they
    // make 0.009, which rounds to a total of 0.01. Code 99 is not in the VAT table, so its group
    // has an empty description and 0.00.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("a"), 1, 0.045, 10},
                 {QStringLiteral("b"), 1, 0.0225, 20},
                 {QStringLiteral("c"), 1, 500, 99}});
    int copies = 1;
    reports::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    EXPECT_EQ(m_request.formulas(),
              QStringList({"Descrizione_Iva_1='Aliquota 10%'", "Importo_IVA_1=0.00",
                           "Descrizione_Iva_2='Aliquota 20%'", "Importo_IVA_2=0.00", "Descrizione_Iva_3=''",
                           "Importo_IVA_3=0.00", "IVA = 0.01", "NumeroFattura='12'"}));
}

// Shows which letterhead slots follow the VAT pair and the total for each combination of the two
// switches. For invoices, letterhead brings all eight slots whatever the bank switch, and the bank
// switch alone brings only the bank text. For delivery notes, letterhead brings the first seven
// slots, and for quotes the first six with no number slot. For the other kinds the bank switch
// alone adds nothing.
TEST_F(DocumentPrinting, SlotsFollowTheLetterheadAndBankSwitchesOfEachKind) {
    struct Case {
        const char* kind;
        bool intestazione;
        bool banca;
        QStringList tail;  // the slots after the VAT pair and the total
    };
    const QStringList eight = kLetterhead;
    const std::vector<Case> cases = {
        {"Fattura", false, false, {"NumeroFattura='12'"}},
        {"Fattura", false, true, {kLetterhead[6], "NumeroFattura='12'"}},
        {"Fattura", true, false, eight + QStringList{"NumeroFattura='12'"}},
        {"Fattura", true, true, eight + QStringList{"NumeroFattura='12'"}},
        {"DDT", false, true, {"NumeroFattura='12'"}},
        {"DDT", true, false, eight.mid(0, 7) + QStringList{"NumeroFattura='12'"}},
        {"NotaCredito", false, true, {"NumeroNotaCredito='12'"}},
        {"NotaCredito", true, false, eight + QStringList{"NumeroNotaCredito='12'"}},
        {"Preventivo", false, true, {}},
        {"Preventivo", true, false, eight.mid(0, 6)},
    };
    // One document of each kind is added before the loop, and every case prints it again under
    // different switches.
    for (const char* kind : {"Fattura", "DDT", "NotaCredito", "Preventivo"}) addOneLine(QLatin1String(kind));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.intestazione ? " intestazione" : "") +
                     (c.banca ? " banca" : ""));
        platform::appState().StampaIntestazione = c.intestazione;
        platform::appState().StampaBanca = c.banca;
        // Each print must hand exactly one new job to the output.
        const size_t before = m_output.jobs.size();
        int copies = 1;
        print(QLatin1String(c.kind), -1, copies, 0);
        EXPECT_EQ(
            m_request.formulas(),
            QStringList({"Descrizione_Iva_1='Aliquota 10%'", "Importo_IVA_1=10.00", "IVA = 10.00"}) + c.tail);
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
        // Each kind has its own tables, so adding one document per pass leaves earlier kinds
        // untouched.
        addOneLine(QLatin1String(c.kind));
        int copies = 2;
        // Preview 0 means the printer, with the copies asked for and window state 2.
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

        // Draft -1 swaps the kind's template for the draft template, shown in preview, whose page
        // carries the draft mark.
        print(QLatin1String(c.kind), -1, copies, -1);
        EXPECT_EQ(QFileInfo(m_request.templatePath()).fileName(), QStringLiteral("bozza.rpt"));
        EXPECT_EQ(m_output.jobs.back().destination, reports::Destination::Preview);
        EXPECT_TRUE(pageText(m_output.jobs.back().document.pages.front()).contains(QStringLiteral("BOZZA")));
        // Draft 1 keeps the kind's own template, so only -1 among these values picks the draft.
        print(QLatin1String(c.kind), -1, copies, 1);
        EXPECT_EQ(QFileInfo(m_request.templatePath()).fileName(), QLatin1String(c.templateName));
    }
}

TEST_F(DocumentPrinting, CopiesZeroBecomeOneAndReachTheCaller) {
    addOneLine(QStringLiteral("Fattura"));
    // A request for zero copies is raised to one, and the caller's variable sees that one as well;
    // a positive count passes through unchanged.
    int copies = 0;
    reports::StampaFattura(QStringLiteral("05-00012"), 0, copies, 0);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(m_output.jobs.back().copies, 1);
    copies = 3;
    reports::StampaFattura(QStringLiteral("05-00012"), 0, copies, 0);
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(m_output.jobs.back().copies, 3);
}

TEST_F(DocumentPrinting, DocumentWithoutLinesIsNotPrinted) {
    // A header with no lines and a number with no document at all both print nothing. The slot set
    // beforehand is cleared anyway, and no dialog is shown.
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer, {});
    m_request.setFormula(3, QStringLiteral("IVA = 1.00"));
    int copies = 1;
    reports::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    reports::StampaFattura(QStringLiteral("05-09999"), -1, copies, 0);
    EXPECT_TRUE(m_output.jobs.empty());
    EXPECT_TRUE(m_request.formulas().isEmpty());
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

// The bank text is read from the record at print time: switched off there, the invoice still
// passes the bank formula, empty.
TEST_F(DocumentPrinting, BankSwitchedOffInTheRecordGivesAnEmptyBankFormula) {
    // The settings record has its bank switch off while the application switch is on, so the
    // record decides and the bank slot is passed empty.
    setCompany(false);
    addOneLine(QStringLiteral("Fattura"));
    platform::appState().StampaBanca = true;
    int copies = 1;
    reports::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    // With letterhead off, slots 1 to 3 are the VAT pair and the total, so the bank text lands in
    // slot 4.
    EXPECT_EQ(m_request.formula(4), QStringLiteral("DatiBonifico=''"));
}

// Quotes in a VAT description or in a document number stay inside their texts.
TEST_F(DocumentPrinting, QuotesInDescriptionsAndNumbersDoNotBreakTheFormulas) {
    // The doubled quote is SQL escaping; the stored description holds a single quote.
    exec(QStringLiteral("update IVA set IVA_Descrizione = 'Esente art. 10 dell''IVA' where IVA_Codice = 10"));
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-0'012"), m_customer,
                {{QStringLiteral("Filato"), 1, 100, 10}});
    int copies = 1;
    reports::StampaFattura(QStringLiteral("05-0'012"), -1, copies, 0);
    // Inside a slot the quote is left as it is, but the selection formula doubles it so the number
    // stays one quoted text.
    EXPECT_EQ(m_request.formula(1), QStringLiteral("Descrizione_Iva_1='Esente art. 10 dell'IVA'"));
    EXPECT_EQ(m_request.selectionFormula(), QStringLiteral("{fattura.fat_Numero} ='05-0''012'"));
    ASSERT_EQ(m_output.jobs.size(), 1u);
    const QString page = pageText(m_output.jobs.back().document.pages.front());
    EXPECT_TRUE(page.contains(QStringLiteral("Esente art. 10 dell'IVA")));
    EXPECT_TRUE(page.contains(QStringLiteral("Filato")));
}

TEST_F(DocumentPrinting, LetterheadReadsTheSettingsRecord) {
    // Every value starts as "x" so that unchanged outputs can be told apart from ones set to
    // empty.
    QString values[8] = {"x", "x", "x", "x", "x", "x", "x", "x"};
    // With no settings row, the reader leaves all eight outputs untouched.
    exec(QStringLiteral("delete from Impostazione"));
    reports::LeggiIntestazione(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                               values[7]);
    for (const QString& v : values) EXPECT_EQ(v, QStringLiteral("x"));
    // A row with only a name and the bank switch off: empty fields come back empty, prefixed
    // fields keep their prefix with nothing after it, and the bank text is empty.
    exec(QStringLiteral(
        "insert into Impostazione (imp_Denominazione, imp_Stampa_Banca) values ('Bianchi', 0)"));
    reports::LeggiIntestazione(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                               values[7]);
    EXPECT_EQ(values[0], QStringLiteral("Bianchi"));
    EXPECT_EQ(values[1], QString());
    EXPECT_EQ(values[4], QStringLiteral("P.IVA "));
    EXPECT_EQ(values[5], QStringLiteral("Cod. Fis. "));
    EXPECT_EQ(values[6], QString());
    EXPECT_EQ(values[7], QStringLiteral("C.C. "));
}

// Always two decimals with a point. A value that rounds to zero from below gives "0.00", not
// "-0.00", and tiny floating error is rounded away.
TEST(Fmt, WritesTwoDecimalsWithAPoint) {
    EXPECT_EQ(reports::fmt(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(reports::fmt(-3), QStringLiteral("-3.00"));
    EXPECT_EQ(reports::fmt(0), QStringLiteral("0.00"));
    EXPECT_EQ(reports::fmt(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(reports::fmt(15.0000001), QStringLiteral("15.00"));
}

}  // namespace
