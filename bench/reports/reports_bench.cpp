// How long an invoice takes from the print routine to a finished PDF: one invoice of 20 lines, and
// a hundred of them one after the other, as batch printing does.
#include "data/database.h"
#include "documents/documentprinting.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "reports/documentprinter.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes every job as a PDF, where a printer would receive it; with no path, keeps the laid-out
// pages only, which times everything up to drawing.
class PdfOutput final : public reports::Output {
public:
    explicit PdfOutput(QString path) : m_path(std::move(path)) {}
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const reports::ReportJob& job) override {
        if (!m_path.isEmpty()) reports::DocumentPrinter::writePdf(job.document, m_path);
    }

private:
    QString m_path;
    reports::FontMetricsMeasurer m_measurer;
};

QString invoiceNumber(int n) {
    return QStringLiteral("05-%1").arg(n, 5, 10, QLatin1Char('0'));
}

// A program folder with the invoice template and a database of 100 invoices of 20 lines each.
class Archive {
public:
    Archive() {
        platform::setProgramFolder(m_dir.path());
        QFile::copy(QStringLiteral(TESSARO_TEMPLATES "/fattura.rpt"),
                    platform::programPath(QStringLiteral("fattura.rpt")));
        platform::AppState& state = platform::appState();
        state.PathDatabase = platform::programPath(QStringLiteral("fatturazione.mdb"));
        state.StampaIntestazione = true;
        state.StampaBanca = true;
        const auto db = data::openMain(state.PathDatabase);
        auto transaction = db->transaction();
        db->execute(QStringLiteral(
            "update Impostazione set imp_Denominazione = 'Tessitura Bianchi s.r.l.', "
            "imp_Indirizzo = 'Via dei Mille 7', imp_CAP = '22100', imp_Localita = 'Como', "
            "imp_Partita_Iva = '02345678901', imp_Banca = 'Banca Popolare', imp_Stampa_Banca = -1"));
        db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Indirizzo, anag_Cap) values "
                           "('Ferramenta Rossi', 'Via Roma 12', '20121')"));
        for (int n = 1; n <= 100; ++n) {
            for (int line = 1; line <= 20; ++line)
                db->execute(
                    QStringLiteral(
                        "insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, [df_Quantità], "
                        "df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) values (?, ?, ?, ?, ?, ?, ?)"),
                    {invoiceNumber(n), QStringLiteral("Articolo di prova numero %1").arg(line), line, 10.5,
                     line * 10.5, 1 + line % 3, line * 12.81});
            db->execute(
                QStringLiteral(
                    "insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, "
                    "fat_Descrizione_Pagamento, fat_Imponibile, fat_Totale) values (?, ?, 1, ?, ?, ?)"),
                {invoiceNumber(n), QDate(2005, 6, 14), QStringLiteral("Rimessa diretta"), 2205.0, 2690.1});
        }
        transaction.commit();
        db->close();
    }
    ~Archive() { platform::setProgramFolder({}); }

private:
    QTemporaryDir m_dir;
};

// Prints invoices 1..invoices through StampaFattura each iteration; with toPdf false the pages are
// laid out but not drawn.
void printInvoices(benchmark::State& state, int invoices, bool toPdf) {
    Archive archive;
    PdfOutput output(toPdf ? platform::programPath(QStringLiteral("fattura.pdf")) : QString());
    reports::setOutput(&output);
    for (auto _ : state) {
        for (int n = 1; n <= invoices; ++n) {
            int copies = 1;
            documents::StampaFattura(invoiceNumber(n), 0, copies, 0);
        }
    }
    reports::setOutput(nullptr);
}

void BM_InvoiceLaidOut(benchmark::State& state) {
    printInvoices(state, 1, false);
}
BENCHMARK(BM_InvoiceLaidOut)->Unit(benchmark::kMillisecond);

void BM_InvoiceToPdf(benchmark::State& state) {
    printInvoices(state, 1, true);
}
BENCHMARK(BM_InvoiceToPdf)->Unit(benchmark::kMillisecond);

void BM_HundredInvoicesToPdf(benchmark::State& state) {
    printInvoices(state, 100, true);
}
BENCHMARK(BM_HundredInvoicesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
