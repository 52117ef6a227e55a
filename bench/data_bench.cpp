// The data layer on the shared benchmark archive (100,000 invoices, 400,000 lines, 5,000 customers)
// and on one ten times larger: what a record set costs must not grow with the archive.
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

// The archive of the benchmark's argument: its number of invoices.
const QString& archiveOf(const benchmark::State& state) {
    // Any argument other than kLargeInvoices falls back to the standard archive.
    return state.range(0) == bench::kLargeInvoices ? bench::largeArchive() : archive();
}

// Opens the whole invoice header table in invoice-number order.
const QString kHeaders = QStringLiteral("select * from Fattura order by fat_Numero");

// The fixed seed repeats the same draws on every run. Because all benchmarks share one generator,
// the numbers each benchmark draws depend on which benchmarks ran before it.
std::mt19937& random() {
    static std::mt19937 generator(20050312);
    return generator;
}

int randomInvoice(int invoices = kInvoices) {
    return std::uniform_int_distribution<int>(1, invoices)(random());
}

// mallinfo2 is glibc's heap summary, and uordblks is the number of bytes currently allocated.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

void OpenHeaderSetMoveLastFirst(benchmark::State& state) {
    auto db = data::Database::open(archiveOf(state));
    // What an open set holds, measured once outside the timed runs.
    {
        // Heap growth is sampled around one open-and-scroll, so the counter also includes anything
        // else allocated in between.
        const size_t before = heapInUse();
        auto set = db->openRecordset(kHeaders);
        set->moveLast();
        set->moveFirst();
        state.counters["set_MB"] = static_cast<double>(heapInUse() - before) / (1024.0 * 1024.0);
    }
    // Each iteration opens a fresh set and walks to the end and back. The time therefore includes
    // the open and a full traversal.
    for (auto _ : state) {
        auto set = db->openRecordset(kHeaders);
        set->moveLast();
        set->moveFirst();
        benchmark::DoNotOptimize(set->value(QStringLiteral("fat_Numero")));
    }
}
BENCHMARK(OpenHeaderSetMoveLastFirst)
    ->Arg(kInvoices)
    ->Arg(bench::kLargeInvoices)
    ->Unit(benchmark::kMillisecond);

// The editors' position text: where the current record stands among how many.
void PositionOfAFoundInvoice(benchmark::State& state) {
    auto db = data::Database::open(archiveOf(state));
    auto set = db->openRecordset(kHeaders);
    for (auto _ : state) {
        // The invoice is drawn from 1 up to the argument's invoice count, so it always exists in
        // the chosen archive.
        set->findFirst(QStringLiteral("fat_Numero = ?"), {invoiceNumber(randomInvoice(int(state.range(0))))});
        benchmark::DoNotOptimize(set->absolutePosition());
        benchmark::DoNotOptimize(set->recordCount());
    }
}
BENCHMARK(PositionOfAFoundInvoice)->Arg(kInvoices)->Arg(bench::kLargeInvoices)->Unit(benchmark::kMillisecond);

void MaxNumber(benchmark::State& state) {
    auto db = data::Database::open(archive());
    for (auto _ : state) {
        // The query returns one unnamed column, which is read through the set's first column name.
        auto set = db->openRecordset(QStringLiteral("select max(fat_Numero) from Fattura"));
        benchmark::DoNotOptimize(set->valueAt(0, set->columnNames().front()));
    }
}
BENCHMARK(MaxNumber)->Unit(benchmark::kMicrosecond);

void FindFirstOnHeaderSet(benchmark::State& state) {
    auto db = data::Database::open(archiveOf(state));
    auto set = db->openRecordset(kHeaders);
    for (auto _ : state) {
        // Drawn numbers always exist, so a failed find means the search itself went wrong.
        if (!set->findFirst(QStringLiteral("fat_Numero = ?"),
                            {invoiceNumber(randomInvoice(int(state.range(0))))}))
            state.SkipWithError("invoice not found");
    }
}
BENCHMARK(FindFirstOnHeaderSet)->Arg(kInvoices)->Arg(bench::kLargeInvoices)->Unit(benchmark::kMicrosecond);

void ReadDocumentLines(benchmark::State& state) {
    auto db = data::Database::open(archive());
    for (auto _ : state) {
        auto lines =
            db->openRecordset(QStringLiteral("select * from [Dettaglio Fattura] where df_Numero_Fattura = ?"),
                              {invoiceNumber(randomInvoice())});
        // Every invoice has four lines of 122.0 each, so any sum other than 488 means the query
        // matched the wrong rows.
        double total = 0;
        for (; !lines->eof(); lines->moveNext())
            total += lines->value(QStringLiteral("df_Totale_Ivato")).toDouble();
        if (total != 122.0 * kLinesPerInvoice) state.SkipWithError("wrong lines");
    }
}
BENCHMARK(ReadDocumentLines)->Unit(benchmark::kMicrosecond);

// A customer's name as the editors look it up: a connection and a record set of their own.
void CustomerNameLookup(benchmark::State& state) {
    // Builds or checks the archive before timing starts, so the first iteration does not include
    // the build.
    archive();
    std::uniform_int_distribution<int> customer(1, kCustomers);
    for (auto _ : state) {
        // Each iteration opens its own connection, so the connection's cost is part of the
        // measure.
        auto db = data::Database::open(archive());
        auto set = db->openRecordset(QStringLiteral("select * from [Anagrafica] where anag_Contatore = ?"),
                                     {customer(random())});
        benchmark::DoNotOptimize(set->value(QStringLiteral("anag_Denominazione")));
    }
}
BENCHMARK(CustomerNameLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
