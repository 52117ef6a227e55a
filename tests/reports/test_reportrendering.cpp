/*
 * Runs the installed report templates through a report request against a database filled by the
 * fixtures. ReportRendering checks the texts on each job's first page, and that bad requests raise
 * ReportError with a number and a description. StreamedRecords builds a ReportQuery from a grouped
 * invoice template and compares the rows its stream reader returns with the same SQL read
 * directly. The comparison covers record order, restarting from any record, records deleted after
 * the order was read, and customer names that differ only by case or accent or are empty or null.
 */
#include "data/database.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "reportfixture.h"
#include "reports/reporterror.h"

#include <QRegularExpression>

using namespace reports_test;

namespace {

// Gives these tests their own suite name; the database, m_request and m_output come from the
// fixture it derives from.
class ReportRendering : public LetterheadFixture {};

// Each list template with the selection formulas the screens send it.
TEST_F(ReportRendering, ListTemplatesSelectTheRecordsTheirFormulasName) {
    const qlonglong supplier = addCustomer(QStringLiteral("Filati Verdi spa"));
    // Stores -1 in the supplier flag, which the "= true" selection below matches, making Filati
    // Verdi the only supplier.
    exec(QStringLiteral("update Anagrafica set anag_Fornitore = -1 where anag_Contatore = ?"), {supplier});
    const qlonglong other = addCustomer(QStringLiteral("Merceria Gialli"));
    addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00001"), m_customer,
                {{QStringLiteral("A"), 1, 100, 1}});
    addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00002"), m_customer,
                {{QStringLiteral("B"), 1, 50, 1}});
    addDocument(QStringLiteral("Fattura"), QStringLiteral("06-00003"), other,
                {{QStringLiteral("C"), 1, 10, 1}});
    // 06-00003 becomes the only March invoice and the only unpaid one; the other two are paid
    // January invoices, and the date and paid selections below split on exactly these values.
    exec(QStringLiteral("update Fattura set fat_Data = ? where fat_Numero = '06-00003'"),
         {QDate(2006, 3, 15)});
    exec(QStringLiteral("update Fattura set fat_Data = ?, fat_Pagato = -1 where fat_Numero <> '06-00003'"),
         {QDate(2006, 1, 10)});
    addDocument(QStringLiteral("DDT"), QStringLiteral("06-00007"), m_customer,
                {{QStringLiteral("D"), 1, 1, 1}});
    addDocument(QStringLiteral("NotaCredito"), QStringLiteral("06-00004"), other,
                {{QStringLiteral("E"), 1, 1, 1}});
    // Quote numbers are integers, and the quote selection below compares them without quotes.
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

    // For each case, every text in present must appear on the first page of the delivered job and
    // none in absent may.
    struct Case {
        const char* templateName;
        QString selection;
        QStringList present;
        QStringList absent;
    };
    const QString customer = QString::number(m_customer);
    // The selections are written as the screens send them: mixed-case table and field names,
    // doubled spaces, date() literals, and a table name with a space in it. Each must be read
    // correctly for the right records to show.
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
          "Totale generale (3 fatture)"},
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
        // The formulas are cleared each time so that one case's selection cannot carry into the
        // next.
        m_request.PulisciFormule();
        m_request.setTemplatePath(platform::programPath(QLatin1String(c.templateName)));
        m_request.setSelectionFormula(c.selection);
        m_request.run();
        // Only the first page of the last delivered job is checked, so every expected text must
        // fit on that page.
        const QString text = pageText(m_output.jobs.back().document.pages.front());
        for (const QString& p : c.present)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << a.toStdString();
        // When the environment variable is set, lastPdfText is also called with the name lista-N,
        // where N is the case's index in cases.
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
    // The cases are a missing template, a formula naming no known formula, a non-numeric value, an
    // unterminated quote, and a selection on a table the template does not read.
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
        // Slot 1 is set even when empty; PulisciFormule has already cleared what the previous case
        // set.
        m_request.setFormula(1, c.formulaSlot);
        m_request.setSelectionFormula(c.selection);
        try {
            m_request.run();
            // Reaching this line means run returned normally, which counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const reports::ReportError& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // None of the failing requests may leave a job behind, so each error is raised before any
    // output is delivered.
    EXPECT_TRUE(m_output.jobs.empty());
}

}  // namespace

#include "data/recordset.h"
#include "reports/formulaparser.h"
#include "reports/reportquery.h"
#include "reports/templateparser.h"

// Fixture for reading records through ReportQuery. Its template left-joins invoices to customers,
// groups them by customer ordered by name, and orders each group by date and number, as the
// invoice list does.
class StreamedRecords : public ReportFixture {
protected:
    // Invoices grouped by customer in the name's order, as the invoice list reads them.
    static reports::ReportTemplate invoicesByCustomer() {
        return reports::TemplateParser::parse(QStringLiteral(R"(
page A4 portrait
data Fattura
from Fattura as Doc
join left Anagrafica as Cliente on Cliente.anag_Contatore = Doc.fat_Codice_Cliente
group Doc.fat_Codice_Cliente by Cliente.anag_Denominazione
order Doc.fat_Data Doc.fat_Numero
band details height 5
text 0 0 40 5 "{Doc.fat_Numero} {Cliente.anag_Denominazione}"
)"),
                                              QStringLiteral("prova.rpt"));
    }
};

// The records a report reads through its reader are the statement's, in its order, across
// several windows and from any record on; one deleted since the order was read is left out.
TEST_F(StreamedRecords, AreTheStatementsInItsOrderWithoutOnesDeletedSince) {
    const reports::ReportTemplate t = invoicesByCustomer();
    const qlonglong rossi = addCustomer(QStringLiteral("Rossi"));
    const qlonglong bianchi = addCustomer(QStringLiteral("Bianchi"));
    // Dates cycle over 40 days and the customer code over Rossi, Bianchi and 9999, so neighbouring
    // records in the statement's order come from different customers and dates.
    for (int i = 1; i <= 700; ++i)
        exec(
            QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)"),
            {QStringLiteral("05-%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2005, 1, 1).addDays(i % 40),
             i % 3 == 0   ? QVariant(rossi)
             : i % 3 == 1 ? QVariant(bianchi)
                          : QVariant(9999)});
    const reports::DataSource& source = t.sources.front();
    const std::vector<reports::FieldRef> fields = {
        {QStringLiteral("Doc"), QStringLiteral("fat_Numero")},
        {QStringLiteral("Cliente"), QStringLiteral("anag_Denominazione")}};
    // No selection formula is given, so the query reads every invoice.
    const reports::ReportQuery query(source, fields, nullptr);
    const auto expected = db().openReadOnlyRecordset(query.sql());
    ASSERT_EQ(expected->recordCount(), 700);
    // The direct recordset names its columns c0 and c1, in the order of the fields list, so c0 is
    // the number and c1 the customer's name.
    const auto numberAt = [&](int i) { return expected->valueAt(i, QStringLiteral("c0")).toString(); };

    reports::ReportData data = query.stream({});
    std::vector<QVariant> row;
    // Reading starts with a seek to record 0; the same reader later restarts at 600.
    data.reader->seek(0);
    for (int i = 0; i < 700; ++i) {
        ASSERT_TRUE(data.reader->next(row)) << i;
        EXPECT_EQ(row[0].toString(), numberAt(i)) << i;
        EXPECT_EQ(row[1], expected->valueAt(i, QStringLiteral("c1"))) << i;
    }
    EXPECT_FALSE(data.reader->next(row));
    // Release ends the walk before the invoice is deleted and the reader is used again.
    data.reader->release();

    exec(QStringLiteral("delete from Fattura where fat_Numero = ?"), {numberAt(601)});
    // Positions still follow the order read before the delete, so the record at 600 comes back
    // unchanged and the next one is 602, skipping the deleted 601.
    data.reader->seek(600);
    ASSERT_TRUE(data.reader->next(row));
    EXPECT_EQ(row[0].toString(), numberAt(600));
    ASSERT_TRUE(data.reader->next(row));
    EXPECT_EQ(row[0].toString(), numberAt(602));
    data.reader->release();
}

// A list grouped by customer reads a customer at a time, in the name's order: the same records in
// the same order as the one statement that sorts them all, whatever the names' case, customers of
// one name, invoices of no customer or of one that is gone, and a selection with "or" in it.
TEST_F(StreamedRecords, GroupedByCustomerTheyComeInTheStatementsOrder) {
    const reports::ReportTemplate t = invoicesByCustomer();
    QVariantList customers;
    // Names that differ only by case or accent, an empty name, and one set to null, so the name
    // ordering has ties and blanks to resolve.
    for (const char* name : {"alfa", "Beta", "ALFA", "beta", "Àlfa", "zeta", "", "Rossi"})
        customers << addCustomer(QString::fromUtf8(name));
    exec(QStringLiteral("update Anagrafica set anag_Denominazione = null where anag_Contatore = ?"),
         {customers.last()});
    // Two more customer codes: 9999 and a null code, giving invoices of no customer or of one that
    // is gone.
    customers << QVariant(9999) << QVariant();
    // All 5000 inserts go through a single transaction, committed below before any reading.
    data::Database::Transaction inserting(db());
    for (int i = 1; i <= 5000; ++i)
        exec(
            QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)"),
            {QStringLiteral("05-%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2005, 1, 1).addDays((i * 7) % 50),
             customers[(i * 13) % customers.size()]});
    inserting.commit();
    const reports::DataSource& source = t.sources.front();
    const std::vector<reports::FieldRef> fields = {
        {QStringLiteral("Doc"), QStringLiteral("fat_Numero")},
        {QStringLiteral("Doc"), QStringLiteral("fat_Codice_Cliente")},
        {QStringLiteral("Cliente"), QStringLiteral("anag_Denominazione")}};
    for (const char* selection :
         {"", "{Doc.fat_Data} < date(2005,1,10) or {Doc.fat_Data} > date(2005,2,10)"}) {
        SCOPED_TRACE(selection);
        std::optional<reports::FormulaExpression> formula;
        // An empty selection means no formula and a plain query; the second selection is parsed
        // and passed by pointer.
        if (*selection) formula = reports::FormulaParser::parse(QString::fromLatin1(selection));
        const reports::ReportQuery query(source, fields, formula ? &*formula : nullptr);
        QStringList expected;
        {
            // The cursor lives only inside this block, so it is closed before the streamed read
            // starts.
            const auto cursor = db().openCursor(query.sql(), query.params());
            while (cursor->next())
                expected << cursor->value(0).toString() + u'/' + cursor->value(1).toString() + u'/' +
                                cursor->value(2).toString();
        }
        // More than 1000 records, so the stream must cover many customers and not just one batch.
        ASSERT_GT(expected.size(), 1000);
        QStringList streamed;
        reports::ReportData data = query.stream({});
        std::vector<QVariant> row;
        data.reader->seek(0);
        while (data.reader->next(row))
            streamed << row[0].toString() + u'/' + row[1].toString() + u'/' + row[2].toString();
        data.reader->release();
        ASSERT_EQ(streamed.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            ASSERT_EQ(streamed[i].toStdString(), expected[i].toStdString()) << i;
    }
}
