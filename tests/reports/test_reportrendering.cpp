#include "data/database.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "reportfixture.h"
#include "reports/documentprinting.h"
#include "reports/reporterror.h"

#include <QRegularExpression>

using namespace reports_test;

namespace {

class ReportRendering : public ReportFixture {
protected:
    void SetUp() override {
        setCompany(true);
        platform::appState().StampaIntestazione = true;
        m_customer = addCustomer(QStringLiteral("Ferramenta Rossi & Figli"));
    }

    void expectAll(const QString& text, const QStringList& expected) {
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }

    qlonglong m_customer = 0;
};

TEST_F(ReportRendering, InvoiceShowsLetterheadCustomerLinesVatAndTotals) {
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("Filato di cotone pettinato, rocche da 1 kg"), 12, 8.75, 1},
                 {QStringLiteral("Trasporto"), 1, 45, 1},
                 {QStringLiteral("Libro tecnico"), 2, 30, 4},
                 {QStringLiteral("Consulenza tecnica"), 3, 120.5, 2}},
                QStringLiteral("Merce consegnata franco destino."));
    int copies = 1;
    reports::StampaFattura(QStringLiteral("05-00012"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    EXPECT_EQ(m_output.jobs.back().document.pages.size(), 1u);
    expectAll(lastPdfText(QStringLiteral("fattura")), {"Tessitura Bianchi s.r.l.",
                                                       "Via dei Mille 7",
                                                       "22100 Como",
                                                       "P.IVA 02345678901",
                                                       "Cod. Fis. 02345678901",
                                                       "C.C. REA CO-123456",
                                                       "FATTURA",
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
}

// Page header (letterhead, customer, heads of the columns) on every page, every line once, the
// totals on the last page only.
TEST_F(ReportRendering, LongInvoiceRunsOverPagesWithItsHeadersRepeated) {
    std::vector<std::tuple<QString, double, double, int>> lines;
    for (int i = 1; i <= 80; ++i)
        lines.emplace_back(QStringLiteral("Articolo numero %1").arg(i, 3, 10, QLatin1Char('0')), 1, i, 1);
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00013"), m_customer, lines);
    int copies = 1;
    reports::StampaFattura(QStringLiteral("05-00013"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    const reports::ReportDocument& document = m_output.jobs.back().document;
    ASSERT_GE(document.pages.size(), 3u);
    const QString pages = QString::number(document.pages.size());
    QString all;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const QString text = pageText(document.pages[p]);
        for (const char* header :
             {"Tessitura Bianchi s.r.l.", "FATTURA", "Ferramenta Rossi & Figli", "Descrizione", "Importo"})
            EXPECT_TRUE(text.contains(QLatin1String(header))) << "page " << p + 1 << ": " << header;
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages)));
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

TEST_F(ReportRendering, DeliveryNoteShowsCodesDiscountsAndTransport) {
    addDocument(QStringLiteral("DDT"), QStringLiteral("05-00003"), m_customer,
                {{QStringLiteral("Tessuto jacquard"), 40, 12.5, 1}, {QStringLiteral("Bancale"), 2, 15, 1}});
    exec(QStringLiteral(
        "update [Dettaglio DDT] set df_Codice_Articolo = 'JAC01', df_Sconto = 10 where df_Descrizione = "
        "'Tessuto jacquard'"));
    exec(QStringLiteral(
        "update DDT set fat_Aspetto = 'Esteriore', fat_Colli = '3', fat_Causale = 'Vendita', "
        "fat_Data_Ritiro = '15/06/2005', fat_Ora_Ritiro = '9.30', fat_Mezzo = 'Destinatario'"));
    int copies = 1;
    reports::StampaDDT(QStringLiteral("05-00003"), -1, copies, 0);
    ASSERT_EQ(m_output.jobs.size(), 1u);
    expectAll(lastPdfText(QStringLiteral("ddt")),
              {"DOCUMENTO DI TRASPORTO", "Destinatario", "Ferramenta Rossi & Figli", "JAC01",
               "Tessuto jacquard", "10", "Bancale", "Causale del trasporto", "Vendita",
               "Aspetto esteriore dei beni", "Esteriore", "N. colli", "Trasporto a cura del", "Data ritiro",
               "15/06/2005", "Ora ritiro", "9.30", "Firma del conducente", "Firma del destinatario"});
}

TEST_F(ReportRendering, QuoteCreditNoteAndDraftPrintTheirOwnTitles) {
    addDocument(QStringLiteral("Preventivo"), 42, m_customer,
                {{QStringLiteral("Campionario tessuti"), 1, 250, 1}});
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("05-00002"), m_customer,
                {{QStringLiteral("Reso merce difettosa"), 1, 80, 1}});
    int copies = 1;
    reports::StampaPreventivo(42, -1, copies, 0);
    expectAll(lastPdfText(QStringLiteral("preventivo")),
              {"PREVENTIVO", "42", "Campionario tessuti", "TOTALE PREVENTIVO"});
    reports::StampaNotaCredito(QStringLiteral("05-00002"), -1, copies, 0);
    expectAll(lastPdfText(QStringLiteral("notacredito")),
              {"NOTA DI CREDITO", "Reso merce difettosa", "IBAN"});
    reports::StampaPreventivo(42, -1, copies, -1);
    const QString draft = lastPdfText(QStringLiteral("bozza"));
    expectAll(draft, {"BOZZA", "42", "Campionario tessuti"});
    EXPECT_FALSE(draft.contains(QStringLiteral("PREVENTIVO")));
    ASSERT_EQ(m_output.jobs.size(), 3u);
}

// Each list template with the selection formulas the screens send it.
TEST_F(ReportRendering, ListTemplatesSelectTheRecordsTheirFormulasName) {
    const qlonglong supplier = addCustomer(QStringLiteral("Filati Verdi spa"));
    exec(QStringLiteral("update Anagrafica set anag_Fornitore = -1 where anag_Contatore = ?"), {supplier});
    const qlonglong other = addCustomer(QStringLiteral("Merceria Gialli"));
    addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00001"), m_customer,
                {{QStringLiteral("A"), 1, 100, 1}});
    addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00002"), m_customer,
                {{QStringLiteral("B"), 1, 50, 1}});
    addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00003"), other,
                {{QStringLiteral("C"), 1, 10, 1}});
    exec(QStringLiteral("update Fattura set fat_Data = ? where fat_Numero = '06-00003'"),
         {QDate(2006, 3, 15)});
    exec(QStringLiteral("update Fattura set fat_Data = ?, fat_Pagato = -1 where fat_Numero <> '06-00003'"),
         {QDate(2006, 1, 10)});
    addDocument(QStringLiteral("DDT"), QStringLiteral("06-00007"), m_customer,
                {{QStringLiteral("D"), 1, 1, 1}});
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("06-00004"), other,
                {{QStringLiteral("E"), 1, 1, 1}});
    addDocument(QStringLiteral("Preventivo"), 42, m_customer, {{QStringLiteral("F"), 1, 1, 1}});
    addDocument(QStringLiteral("Preventivo"), 43, other, {{QStringLiteral("G"), 1, 1, 1}});
    exec(QStringLiteral(
        "insert into Articoli (art_Codice, art_Descrizione, art_Tariffa_Lire, art_Tariffa_Euro, "
        "art_Aliquota_IVA) values ('FIL01', 'Filato di lana merino', 19363, 10, 1)"));
    exec(QStringLiteral("insert into Banche (ba_Descrizione) values ('Banca Popolare di Sondrio')"));
    exec(QStringLiteral(
             "insert into [Prima Nota] (pn_Data, pn_Descrizione, pn_Entrata_Euro, pn_Uscita_Euro) values "
             "(?, 'Incasso fattura 06-00001', 122, 0), (?, 'Affitto aprile', 0, 800)"),
         {QDate(2006, 3, 31), QDate(2006, 4, 1)});

    struct Case {
        const char* templateName;
        QString selection;
        QStringList present;
        QStringList absent;
    };
    const QString customer = QString::number(m_customer);
    const std::vector<Case> cases = {
        {"lstclienti.rpt",
         "{anagrafica.anag_Fornitore} = false",
         {"Ferramenta Rossi", "Merceria Gialli"},
         {"Filati Verdi"}},
        {"lstclienti.rpt",
         "{anagrafica.anag_Fornitore} = true",
         {"Filati Verdi"},
         {"Ferramenta Rossi", "Merceria Gialli"}},
        {"lstclienti.rpt",
         "",
         {"Ferramenta Rossi", "Merceria Gialli", "Filati Verdi", "Anagrafiche elencate: 3"},
         {}},
        {"lstclienti.rpt",
         QStringLiteral("{Anagrafica.anag_Contatore} =  %1 or {Anagrafica.anag_Contatore} =  %2")
             .arg(supplier)
             .arg(other),
         {"Filati Verdi", "Merceria Gialli"},
         {"Ferramenta Rossi"}},
        {"clienti.rpt",
         "{anagrafica.anag_Contatore} = " + customer,
         {"Ferramenta Rossi", "Via Roma 12", "01234567890"},
         {"Gialli"}},
        {"iva.rpt", "", {"Aliquota ordinaria 22%", "Esente art. 10"}, {}},
        {"pagamenti.rpt", "", {"Rimessa diretta", "Ri.Ba. 30/60 gg"}, {}},
        {"banche.rpt", "", {"Banca Popolare di Sondrio"}, {}},
        {"listafat.rpt",
         "",
         {"06-00001", "06-00003", "Fatturato Ferramenta Rossi & Figli (2 fatture)", "183,00",
          "Totale generale (3 documenti)"},
         {}},
        {"listafat.rpt",
         "{fattura.fat_pagato} = false",
         {"06-00003", "Merceria Gialli"},
         {"06-00001", "06-00002"}},
        {"listafat.rpt",
         "{fattura.fat_data} >= date(2006,01,01) and {fattura.fat_data} <=  date(2006,01,31)",
         {"06-00001", "06-00002"},
         {"06-00003"}},
        {"listafat.rpt",
         "{fattura.fat_data} >= date(2006,01,01) and {fattura.fat_data} <=  date(2006,12,31) and "
         "{fattura.fat_codice_cliente} = " +
             QString::number(other),
         {"06-00003", "Merceria Gialli"},
         {"06-00001", "Ferramenta"}},
        {"listafat.rpt",
         "{fattura.fat_Numero} = '06-00001' or {fattura.fat_Numero} = '06-00003'",
         {"06-00001", "06-00003"},
         {"06-00002"}},
        {"listaDDT.rpt", "{DDT.fat_Numero} = '06-00007'", {"06-00007", "Ferramenta Rossi"}, {}},
        {"listaNotaCredito.rpt",
         "{NotaCredito.fat_Numero} = '06-00004'",
         {"06-00004", "Merceria Gialli"},
         {}},
        {"listapreventivi.rpt", "{preventivo.fat_Numero} = 43", {"43", "Merceria Gialli"}, {"Ferramenta"}},
        {"articoli.rpt",
         "",
         {"FIL01", "Filato di lana merino", "19.363", "10,00", "Aliquota ordinaria 22%"},
         {}},
        {"prinota.rpt",
         "{prima nota.pn_Data} >= date(2006,03,01) and {prima nota.pn_data} < date(2006,04,01)",
         {"Incasso fattura 06-00001", "31/03/2006", "122,00"},
         {"Affitto aprile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templateName) + " | " + c.selection.toStdString());
        m_request.PulisciFormule();
        m_request.setTemplatePath(platform::programPath(QLatin1String(c.templateName)));
        m_request.setSelectionFormula(c.selection);
        m_request.run();
        const QString text = pageText(m_output.jobs.back().document.pages.front());
        for (const QString& p : c.present)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << a.toStdString();
        if (!qEnvironmentVariableIsEmpty("TESSARO_REPORT_SAMPLES"))
            lastPdfText(QStringLiteral("lista-%1").arg(&c - cases.data()));
    }
}

TEST_F(ReportRendering, RequestFailuresComeBackAsReportErrors) {
    addDocument(QStringLiteral("Fattura"), QStringLiteral("05-00012"), m_customer,
                {{QStringLiteral("A"), 1, 100, 1}});
    struct Case {
        const char* templateName;
        QString formulaSlot;
        QString selection;
        int number;
    };
    const std::vector<Case> cases = {
        {"mancante.rpt", {}, {}, reports::ReportError::MissingTemplate},
        {"fattura.rpt", QStringLiteral("Sconosciuta='x'"), {}, reports::ReportError::BadFormula},
        {"fattura.rpt", QStringLiteral("IVA=dodici"), {}, reports::ReportError::BadFormula},
        {"fattura.rpt",
         {},
         QStringLiteral("{fattura.fat_Numero} = '05-00012"),
         reports::ReportError::BadFormula},
        {"fattura.rpt",
         {},
         QStringLiteral("{ddt.fat_Numero} = '05-00012'"),
         reports::ReportError::BadFormula},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        m_request.PulisciFormule();
        m_request.setTemplatePath(platform::programPath(QLatin1String(c.templateName)));
        m_request.setFormula(1, c.formulaSlot);
        m_request.setSelectionFormula(c.selection);
        try {
            m_request.run();
            ADD_FAILURE() << "no error";
        } catch (const reports::ReportError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    EXPECT_TRUE(m_output.jobs.empty());
}

}  // namespace
