// Backup and compaction of an archive of more than 200 MB, side by side with what the system's
// own tools take for the same file: cp (and cp with the copy flushed to disk) for the backup,
// the engine's bare VACUUM INTO for the compaction.
#include "benchmarkarchive.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/sqlite/functions.h"
#include "maintenance/backup.h"
#include "maintenance/databasefiles.h"
#include "maintenance/places.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

constexpr qint64 kTargetBytes = 200LL * 1024 * 1024;

// The shared archive, grown by copies of its invoices and lines under other numbers until the
// file passes 200 MB.
const QString& largeArchive() {
    static const QString path = [] {
        const QString file = QDir::temp().filePath(
            QStringLiteral("tessaro_bench_archive_v%1_200mb.mdb").arg(data::schema::mainVersion()));
        if (QFileInfo(file).size() >= kTargetBytes) return file;
        QFile::remove(file);
        QFile::copy(bench::archive(), file);
        auto db = data::openMain(file);
        for (int round = 1; QFileInfo(file).size() < kTargetBytes; ++round) {
            auto guard = db->transaction();
            const QString prefix = QStringLiteral("'R%1-' || ").arg(round);
            db->execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, "
                                       "fat_Descrizione_Pagamento, fat_Pagato, fat_Imponibile, fat_Totale) "
                                       "select %1fat_Numero, fat_Data, fat_Codice_Cliente, "
                                       "fat_Descrizione_Pagamento, fat_Pagato, fat_Imponibile, fat_Totale "
                                       "from Fattura where fat_Numero not like 'R*'")
                            .arg(prefix));
            db->execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                       "df_Quantità, df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                                       "select %1df_Numero_Fattura, df_Descrizione, df_Quantità, df_Prezzo, "
                                       "df_Importo, df_IVA, df_Totale_Ivato from [Dettaglio Fattura] "
                                       "where df_Numero_Fattura not like 'R*'")
                            .arg(prefix));
            guard.commit();
        }
        return file;
    }();
    return path;
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("tessaro_bench_XXXXXX")));
    return dir;
}

void setSize(benchmark::State& state, const QString& file) {
    state.counters["MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

void run(const QString& command) {
    if (std::system(command.toLocal8Bit().constData()) != 0) std::abort();
}

// A command of the system on the archive; %1 is the archive, %2 the copy.
void Command(benchmark::State& state, const char* command) {
    const QString target = scratch().filePath(QStringLiteral("cp.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        run(QString::fromLatin1(command).arg(largeArchive(), target));
    }
    setSize(state, target);
}

// The whole backup: folder, copy read back and compared with the locked database, flush.
void Backup(benchmark::State& state) {
    const maintenance::Place place{scratch().path(), QStringLiteral("bench"), maintenance::Place::Kind::Home};
    const QDateTime minute(QDate(2005, 6, 15), QTime(10, 30));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(QDir(place.path).filePath(maintenance::backupFolderName(minute))).removeRecursively();
        state.ResumeTiming();
        maintenance::runBackup(place, largeArchive(), minute);
    }
    setSize(state, largeArchive());
}

// The engine's VACUUM INTO on a connection with the program's collation, nothing more.
void VacuumInto(benchmark::State& state) {
    const QString target = scratch().filePath(QStringLiteral("vacuum.mdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(largeArchive()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        data::sqlfunctions::registerAll(db);
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target) + "'";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        sqlite3_close(db);
    }
    setSize(state, target);
}

// The program's compaction: VACUUM INTO the temporary file, flush, check, atomic rename.
void Compaction(benchmark::State& state) {
    const QString database = scratch().filePath(QStringLiteral("fatturazione.mdb"));
    QFile::remove(database);
    QFile::copy(largeArchive(), database);
    for (auto _ : state)
        maintenance::compactInPlace(database, scratch().filePath(QStringLiteral("gccCompact.mdb")));
    setSize(state, database);
}

}  // namespace

BENCHMARK_CAPTURE(Command, Cp, "cp '%1' '%2'")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The copy flushed to its device as well, as the backup does before it reports success.
BENCHMARK_CAPTURE(Command, CpAndSync, "cp '%1' '%2' && sync '%2'")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(VacuumInto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Compaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The archive is built, and read into the system's cache, before any timing starts; not while the
// program's statics are made, since the shared archive's own may not be there yet.
int main(int argc, char** argv) {
    QFile file(largeArchive());
    if (file.open(QIODevice::ReadOnly))
        while (!file.read(16 * 1024 * 1024).isEmpty()) {
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
