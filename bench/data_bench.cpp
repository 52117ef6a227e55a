// The data layer on an archive far larger than a small business writes in years: 100,000 invoices
// with 400,000 lines and 5,000 customers. The archive is built once and kept in the temporary folder.
#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <random>

namespace {

constexpr int kInvoices = 100000;
constexpr int kLinesPerInvoice = 4;
constexpr int kCustomers = 5000;
const QString kHeaders = QStringLiteral("select * from Fattura order by fat_Numero");

QString invoiceNumber(int i) {
    return QStringLiteral("%1-%2")
        .arg(5 + (i - 1) / 10000, 2, 10, QLatin1Char('0'))
        .arg(i, 5, 10, QLatin1Char('0'));
}

bool isComplete(const QString& path) {
    try {
        auto db = data::openMain(path);
        return db->scalar(QStringLiteral("select count(*) from Fattura")).toInt() == kInvoices &&
               db->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura]")).toInt() ==
                   kInvoices * kLinesPerInvoice &&
               db->scalar(QStringLiteral("select count(*) from Anagrafica")).toInt() == kCustomers;
    } catch (const data::DbError&) {
        return false;
    }
}

const QString& archive() {
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("tessaro_bench_archive.mdb"));
        if (QFile::exists(file) && isComplete(file)) return file;
        QFile::remove(file);
        auto db = data::openMain(file);
        auto guard = db->transaction();
        for (int c = 1; c <= kCustomers; ++c) {
            db->execute(
                QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Località, anag_Fornitore) "
                               "values (?, ?, ?)"),
                {QStringLiteral("Cliente %1 S.r.l.").arg(c), QStringLiteral("Città %1").arg(c % 90), 0});
        }
        const QDate first(2005, 1, 1);
        for (int i = 1; i <= kInvoices; ++i) {
            const QString number = invoiceNumber(i);
            db->execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, "
                                       "fat_Descrizione_Pagamento, fat_Pagato, fat_Imponibile, fat_Totale) "
                                       "values (?, ?, ?, ?, ?, ?, ?)"),
                        {number, first.addDays(i / 30), 1 + i % kCustomers, QStringLiteral("Rimessa diretta"),
                         i % 3 == 0, 400.0, 488.0});
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                db->execute(
                    QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                   "df_Quantità, df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {number, QStringLiteral("Articolo %1").arg(l), 2.0, 50.0, 100.0, 1, 122.0});
            }
        }
        guard.commit();
        return file;
    }();
    return path;
}

std::mt19937& random() {
    static std::mt19937 generator(20050312);
    return generator;
}

int randomInvoice() {
    return std::uniform_int_distribution<int>(1, kInvoices)(random());
}

size_t heapInUse() {
    return mallinfo2().uordblks;
}

void OpenHeaderSetMoveLastFirst(benchmark::State& state) {
    auto db = data::Database::open(archive());
    size_t setBytes = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto set = db->openRecordset(kHeaders);
        set->moveLast();
        set->moveFirst();
        setBytes = heapInUse() - before;
        benchmark::DoNotOptimize(set->value(QStringLiteral("fat_Numero")));
    }
    state.counters["set_MB"] = static_cast<double>(setBytes) / (1024.0 * 1024.0);
}
BENCHMARK(OpenHeaderSetMoveLastFirst)->Unit(benchmark::kMillisecond);

void MaxNumber(benchmark::State& state) {
    auto db = data::Database::open(archive());
    for (auto _ : state) {
        auto set = db->openRecordset(QStringLiteral("select max(fat_Numero) from Fattura"));
        benchmark::DoNotOptimize(set->valueAt(0, set->columnNames().front()));
    }
}
BENCHMARK(MaxNumber)->Unit(benchmark::kMicrosecond);

void FindFirstOnHeaderSet(benchmark::State& state) {
    auto db = data::Database::open(archive());
    auto set = db->openRecordset(kHeaders);
    for (auto _ : state) {
        if (!set->findFirst(QStringLiteral("fat_Numero = ?"), {invoiceNumber(randomInvoice())}))
            state.SkipWithError("invoice not found");
    }
}
BENCHMARK(FindFirstOnHeaderSet)->Unit(benchmark::kMicrosecond);

void ReadDocumentLines(benchmark::State& state) {
    auto db = data::Database::open(archive());
    for (auto _ : state) {
        auto lines =
            db->openRecordset(QStringLiteral("select * from [Dettaglio Fattura] where df_Numero_Fattura = ?"),
                              {invoiceNumber(randomInvoice())});
        double total = 0;
        for (; !lines->eof(); lines->moveNext())
            total += lines->value(QStringLiteral("df_Totale_Ivato")).toDouble();
        if (total != 122.0 * kLinesPerInvoice) state.SkipWithError("wrong lines");
    }
}
BENCHMARK(ReadDocumentLines)->Unit(benchmark::kMicrosecond);

// A customer's name as the editors look it up: a connection and a record set of their own.
void CustomerNameLookup(benchmark::State& state) {
    archive();
    std::uniform_int_distribution<int> customer(1, kCustomers);
    for (auto _ : state) {
        auto db = data::Database::open(archive());
        auto set = db->openRecordset(QStringLiteral("select * from [Anagrafica] where anag_Contatore = ?"),
                                     {customer(random())});
        benchmark::DoNotOptimize(set->value(QStringLiteral("anag_Denominazione")));
    }
}
BENCHMARK(CustomerNameLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
