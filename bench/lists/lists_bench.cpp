// The "Stampe" menu on the generated archive of 100,000 invoices: the list of every invoice up to
// its first preview page and as a whole PDF, and batch printing of 101 invoices into PDF files as
// the printer would receive them. peak_MB is the process's largest resident size so far.
#include "benchmarkarchive.h"
#include "lists/frmstampafatture.h"
#include "lists/listreports.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "reports/documentprinter.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"
#include "reports/pagepainter.h"
#include "reports/reportrequest.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The clock of the archive's first year, whose invoices batch printing reaches.
class ArchiveClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2005, 12, 20), QTime(12, 0)); }
};

// A program folder holding the templates, on the archive.
class ProgramFolder {
public:
    ProgramFolder() {
        platform::setProgramFolder(m_dir.path());
        for (const char* name : {"listafat.rpt", "fattura.rpt"})
            QFile::copy(QStringLiteral(TESSARO_TEMPLATES "/") + QLatin1String(name),
                        platform::programPath(QLatin1String(name)));
        platform::appState().PathDatabase = bench::archive();
        platform::setClock(&m_clock);
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    ArchiveClock m_clock;
};

ProgramFolder& folder() {
    static ProgramFolder instance;
    return instance;
}

// What the preview window does first: the first page as a picture. With a path, every job is
// written as a PDF there instead, as the printer would receive it.
class BenchOutput final : public reports::Output {
public:
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const reports::ReportJob& job) override {
        pages = job.document.pageCount();
        if (pdfPath.isEmpty()) {
            benchmark::DoNotOptimize(reports::PagePainter::image(job.document, 0, 96).bits());
            return;
        }
        reports::DocumentPrinter::writePdf(job.document, pdfPath);
    }

    QString pdfPath;
    size_t pages = 0;

private:
    reports::FontMetricsMeasurer m_measurer;
};

void runList(benchmark::State& state, const QString& pdfName) {
    folder();
    BenchOutput output;
    if (!pdfName.isEmpty()) output.pdfPath = folder().file(pdfName);
    reports::setOutput(&output);
    const lists::ListReport& all = *lists::listReport(QStringLiteral("mnuStampaListaTutte"));
    for (auto _ : state) lists::StampaLista(all);
    reports::setOutput(nullptr);
    state.counters["pages"] = double(output.pages);
    if (!pdfName.isEmpty())
        state.counters["pdf_MB"] = double(QFile(output.pdfPath).size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes();
}

void ListaTutteFirstPreviewPage(benchmark::State& state) {
    runList(state, {});
}
BENCHMARK(ListaTutteFirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void ListaTutteToPdf(benchmark::State& state) {
    runList(state, QStringLiteral("lista.pdf"));
}
BENCHMARK(ListaTutteToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// Interval 1 to 101 on the printer, every invoice its own PDF file.
class InvoicePdfs final : public reports::Output {
public:
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    void deliver(const reports::ReportJob& job) override {
        reports::DocumentPrinter::writePdf(job.document,
                                           folder().file(QStringLiteral("f%1.pdf").arg(++count)));
    }
    int count = 0;

private:
    reports::FontMetricsMeasurer m_measurer;
};

void BatchPrint101InvoicesToPdf(benchmark::State& state) {
    folder();
    InvoicePdfs output;
    reports::setOutput(&output);
    lists::frmStampaFatture screen;
    screen.findChild<QRadioButton*>(QStringLiteral("optStampa(1)"))->setChecked(true);
    screen.findChild<QLineEdit*>(QStringLiteral("txtIntInizio"))->setText(QStringLiteral("1"));
    screen.findChild<QLineEdit*>(QStringLiteral("txtIntFine"))->setText(QStringLiteral("101"));
    for (auto _ : state) screen.cmdStampa_Click();
    reports::setOutput(nullptr);
    state.counters["invoices"] = double(output.count) / double(state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BatchPrint101InvoicesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
