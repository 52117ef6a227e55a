// How long a folder of 1,000 received invoices (three lines at three rates, two instalments, an
// attachment; 50 suppliers) takes to import, beside the schema validation of the same files alone.
#include "data/database.h"
#include "einvoice/schemavalidator.h"
#include "purchases/purchaseregister.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The folder holds kFiles invoices, each with its own number n, and its supplier is chosen by n %
// kSuppliers, so every one of the kSuppliers suppliers recurs 20 times.
constexpr int kFiles = 1000;
constexpr int kSuppliers = 50;

// Built once. It reads the example invoice, writes kFiles variants of it into the ricevute
// subfolder of a temporary directory, and keeps the bytes of each variant in memory too.
class Folder {
public:
    Folder() {
        QFile example(QStringLiteral(TESSARO_EXAMPLE));
        example.open(QIODevice::ReadOnly);
        const QByteArray bytes = example.readAll();
        QDir().mkpath(path());
        for (int n = 1; n <= kFiles; ++n) {
            QByteArray file = bytes;
            // Each occurrence of the example's 11-character text becomes 98765432100 + n % 50, cut
            // to its last 11 digits. For n = 7 that gives 98765432107, and for n = 50 it gives
            // 98765432100.
            file.replace("09876543210", QByteArray::number(98765432100LL + n % kSuppliers).right(11));
            file.replace("<Numero>FPA 3/15</Numero>",
                         QByteArray("<Numero>FPA " + QByteArray::number(n) + "/15</Numero>"));
            // Names carry the supplier index and then the number, as IT7_7.xml for n = 7. No two
            // files share a name.
            QFile out(QDir(path()).filePath(QStringLiteral("IT%1_%2.xml").arg(n % kSuppliers).arg(n)));
            out.open(QIODevice::WriteOnly);
            out.write(file);
            m_files.append(file);
        }
    }
    QString path() const { return m_dir.filePath(QStringLiteral("ricevute")); }
    // Each run gets its own file: fatturazione1.mdb, then fatturazione2.mdb, and so on. No import
    // lands in a database that an earlier run filled.
    QString database(int run) const { return m_dir.filePath(QStringLiteral("fatturazione%1.mdb").arg(run)); }
    const QList<QByteArray>& files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    QList<QByteArray> m_files;
};

Folder& folder() {
    static Folder instance;
    return instance;
}

const einvoice::SchemaValidator& schema() {
    static const einvoice::SchemaValidator validator{QStringLiteral(TESSARO_SCHEMA)};
    return validator;
}

// Validates the bytes held in memory, with no disk read and no database.
void BM_ValidateOnly(benchmark::State& state) {
    for (auto _ : state)
        for (const QByteArray& file : folder().files()) benchmark::DoNotOptimize(schema().validate(file));
}
BENCHMARK(BM_ValidateOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportFolder(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        // Opening the database is left out of the time, so only importReceivedInvoices is
        // measured.
        state.PauseTiming();
        auto database = data::openMain(folder().database(++run));
        state.ResumeTiming();
        const purchases::ImportReport report =
            purchases::importReceivedInvoices(*database, {folder().path()}, schema());
        // A run whose report counts anything other than kFiles documents is marked as failed
        // instead of giving a time.
        if (report.documents != kFiles) state.SkipWithError("not every file was imported");
    }
}
BENCHMARK(BM_ImportFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
