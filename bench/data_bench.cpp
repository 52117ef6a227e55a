// The data layer on the shared benchmark archive (100,000 invoices, 400,000 lines, 5,000 customers).
#include "benchmarkarchive.h"
#include "data/database.h"
#include "data/recordset.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <random>

namespace {

using bench::archive;
using bench::invoiceNumber;
using bench::kCustomers;
using bench::kInvoices;
using bench::kLinesPerInvoice;

const QString kHeaders = QStringLiteral("select * from Fattura order by fat_Numero");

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
