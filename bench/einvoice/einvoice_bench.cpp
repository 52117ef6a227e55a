// How long the electronic invoices of a month take: 1,000 invoices of four lines at three rates,
// each written, validated against the schema and checked, among the invoices of other months.
#include "data/database.h"
#include "einvoice/exporter.h"
#include "einvoice/invoicesource.h"
#include "einvoice/schemavalidator.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// 1,000 invoices per month over three months means February has to be picked out of 3,000
// invoices.
constexpr int kInvoicesInMonth = 1000;
constexpr int kMonths = 3;
constexpr int kCustomers = 200;

// An Italian VAT number with its check digit, from a running number.
QString vatNumber(int n) {
    const QString digits = QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = digits.at(i).digitValue();
        // Digits in odd positions are doubled and reduced by 9 when over 9. For 0000001001 the sum
        // is 1 + 2 = 3.
        if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    // The outer % 10 turns a check value of 10 into 0. With a sum of 3, the check digit is 7 and
    // the result is "00000010017".
    return digits + QString::number((10 - sum % 10) % 10);
}

// Builds a throwaway archive in a temporary folder that is removed with the object. m_db is
// declared after m_dir, so the database is closed before the folder is deleted.
class Archive {
public:
    Archive() {
        m_db = data::openMain(m_dir.filePath(QStringLiteral("fatturazione.mdb")));
        // The company settings, customers, invoices and lines are all written in one transaction.
        auto transaction = m_db->transaction();
        m_db->execute(
            QStringLiteral("update Impostazione set imp_Denominazione = 'Tessitura Bianchi s.r.l.', "
                           "imp_Partita_Iva = '01234567897', "
                           "imp_Indirizzo = 'Via dei Mille 7', imp_CAP = '22100', imp_Localita = 'Como', "
                           "imp_Provincia = 'CO'"));
        for (int c = 1; c <= kCustomers; ++c)
            m_db->execute(QStringLiteral(
                              "insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Indirizzo, "
                              "anag_Cap, anag_Località, anag_Provincia) values (?, ?, 'Via Roma 12', "
                              "'20121', 'Milano', 'MI')"),
                          {QStringLiteral("Cliente & Figli %1 S.r.l.").arg(c), vatNumber(1000 + c)});
        // The VAT codes for 22%, 10%, 4% and 0% are looked up by rate, and line n of each invoice
        // uses code n.
        const QVariantList codes = {code(22), code(10), code(4), code(0)};
        int number = 0;
        for (int month = 1; month <= kMonths; ++month) {
            for (int i = 0; i < kInvoicesInMonth; ++i) {
                // Numbering runs across all months, from 26-00001 to 26-03000.
                const QString invoice = QStringLiteral("26-%1").arg(++number, 5, 10, QLatin1Char('0'));
                m_db->execute(
                    QStringLiteral(
                        "insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)"),
                    {invoice, QDate(2026, month, 1 + i % 28).toString(Qt::ISODate), 1 + i % kCustomers});
                for (int line = 0; line < 4; ++line) {
                    // The price varies by line and by i % 17, and the SQL computes the amount as
                    // quantity × price rounded to 2 decimals.
                    const double price = 10.05 + line * 3.33 + i % 17;
                    m_db->execute(
                        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                       "df_Quantità, df_Prezzo, df_Importo, df_IVA) values (?, ?, ?, ?, "
                                       "round(? * ?, 2), ?)"),
                        {invoice, QStringLiteral("Articolo %1 \u00E0 \"misura\"").arg(line), line + 1, price,
                         line + 1, price, codes.at(line)});
                }
            }
        }
        transaction.commit();
    }

    data::Database& db() { return *m_db; }
    QString folder() const { return m_dir.filePath(QStringLiteral("fatture elettroniche")); }

private:
    QVariant code(double rate) {
        return m_db->scalar(QStringLiteral("select IVA_Codice from IVA where IVA_Aliquota = ?"), {rate});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<data::Database> m_db;
};

void BM_ExportMonth(benchmark::State& state) {
    // The static builds the archive once, on the first call, before any timed iteration.
    static Archive archive;
    const einvoice::SchemaValidator schema(QStringLiteral(TESSARO_SCHEMA));
    for (auto _ : state) {
        einvoice::InvoiceSource source(archive.db());
        // Only February's invoices are chosen, so the source has to leave out the other two
        // months.
        const auto documents = source.documentsBetween(QDate(2026, 2, 1), QDate(2026, 2, 28));
        const einvoice::ExportResult result =
            einvoice::exportDocuments(archive.db(), schema, archive.folder(), documents);
        // A correct run writes exactly 1,000 files with no refusals, and any other outcome stops
        // the loop.
        if (result.files.size() != kInvoicesInMonth || !result.refusals.isEmpty()) {
            state.SkipWithError("not every invoice of the month was written");
            break;
        }
        // Clearing the output folder is left out of the time, so each export starts from an empty
        // folder.
        state.PauseTiming();
        QDir(archive.folder()).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInvoicesInMonth);
}
// The run is fixed at five iterations, each of which exports a whole month.
BENCHMARK(BM_ExportMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
