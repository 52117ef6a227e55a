// How each cost grows with the archive. The same measures on archives of 10,000, 100,000 and
// 1,000,000 invoices (four lines each, 5,000 customers), each size in a process of its own so that
// its memory is its own; the table gives the time at each size and the ratio 1M / 10k. Backup and
// compaction grow with the file by nature: they are given per MB.
//
//   growth_bench                 every size, then the table
//   growth_bench --sizes 10000   only the sizes named (comma separated)
//   growth_bench --size N        one size, measures as lines (what the parent reads)
//
// The archives are built on the first run and kept in ~/.cache/tessaro-bench.
#include "benchmarkarchive.h"

#include "app/frmhelp.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/documenteditor.h"
#include "documents/numbering.h"
#include "lists/frmstampafatture.h"
#include "lists/listreports.h"
#include "maintenance/backup.h"
#include "maintenance/databasefiles.h"
#include "maintenance/places.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "registry/frmcercaanagrafica.h"
#include "reports/documentprinter.h"
#include "reports/fontmetricsmeasurer.h"
#include "reports/output.h"
#include "reports/pagepainter.h"
#include "search/documentsearch.h"
#include "search/documentsearchkind.h"
#include "skin/recordscreen.h"
#include "ui/picklist.h"
#include "ui/resultlistmodel.h"
#include "ui/screens.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Measures are written to standard output as lines, which the parent process reads.
QTextStream out(stdout);

// On Linux ru_maxrss is in kilobytes and is the peak for the whole process so far, so the value
// never decreases.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Prints each message to stderr and answers Ok. Inputs, file choices and printer choices return
// nothing, so no dialog waits for a user.
class FailingDialogs final : public platform::Dialogs {
public:
    platform::Answer message(const QString& text, const QString&, platform::Icon,
                             platform::Buttons) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return platform::Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<platform::PrintChoice> choosePrinter(const QStringList&,
                                                       const platform::PrintChoice&) override {
        return {};
    }
};

// The clock of the archive's first year, whose invoices batch printing reaches.
class ArchiveClock final : public platform::Clock {
public:
    // Always reports 20 December 2005, noon.
    QDateTime now() const override { return QDateTime(QDate(2005, 12, 20), QTime(12, 0)); }
};

// The first page as the preview draws it, or every page into a PDF.
class BenchOutput final : public reports::Output {
public:
    const reports::TextMeasurer& measurer() const override { return m_measurer; }
    // Without a PDF folder, only page 0 is drawn, at 96 dpi, and the image is discarded. With a
    // folder, each job goes to f1.pdf, f2.pdf and so on, and pages holds the page count of the
    // last job.
    void deliver(const reports::ReportJob& job) override {
        if (pdfFolder.isEmpty()) {
            reports::PagePainter::image(job.document, 0, 96);
            return;
        }
        reports::DocumentPrinter::writePdf(job.document,
                                           QDir(pdfFolder).filePath(QStringLiteral("f%1.pdf").arg(++count)));
        pages = job.document.pageCount();
    }
    QString pdfFolder;
    int count = 0;
    size_t pages = 0;

private:
    reports::FontMetricsMeasurer m_measurer;
};

// Seconds per run: one run first (caches warm), then runs until `budget` seconds have passed.
double timed(const std::function<void()>& run, double budget = 0.5, int most = 50) {
    run();
    QElapsedTimer clock;
    clock.start();
    int runs = 0;
    do {
        run();
        ++runs;
    } while (runs < most && clock.nsecsElapsed() < qint64(budget * 1e9));
    return double(clock.nsecsElapsed()) / 1e9 / runs;
}

// One run only, for what is long (a whole list, a backup).
double once(const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    run();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Each line carries three tab-separated fields (name, value, unit), which is the shape the parent
// accepts.
void report(const char* name, double value, const char* unit = "s") {
    out << name << '\t' << QString::number(value, 'g', 6) << '\t' << unit << Qt::endl;
}

// The field is found by its object name among the screen's children.
void setText(QWidget* screen, const char* field, const QString& text) {
    screen->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
}

// Sets up a temporary program folder with the two report files and the tspix images, points the
// application state at the archive and installs the dialogs and the clock. It then reports each
// measure in turn and returns 0.
int measureSize(int invoices, const QString& cacheFolder) {
    const QString archive = bench::archiveIn(cacheFolder, invoices);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    for (const char* name : {"listafat.rpt", "fattura.rpt"})
        QFile::copy(QStringLiteral(TESSARO_PROGRAM "/") + QLatin1String(name),
                    folder.filePath(QLatin1String(name)));
    QDir(QStringLiteral(TESSARO_PROGRAM "/tspix")).entryList(QDir::Files);
    QDir().mkpath(folder.filePath(QStringLiteral("tspix")));
    for (const QString& file : QDir(QStringLiteral(TESSARO_PROGRAM "/tspix")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(TESSARO_PROGRAM "/tspix/") + file,
                    folder.filePath(QStringLiteral("tspix/") + file));
    platform::appState().PathDatabase = archive;
    // The statics outlive this function, so the pointers handed to setDialogs and setClock stay
    // valid.
    static FailingDialogs dialogs;
    platform::setDialogs(&dialogs);
    static ArchiveClock clock;
    platform::setClock(&clock);
    // The file read once into the system's cache, as a running program finds it.
    {
        // The file is read in 16 MB chunks until a read comes back empty.
        QFile file(archive);
        if (file.open(QIODevice::ReadOnly))
            while (!file.read(16 * 1024 * 1024).isEmpty()) {
            }
    }

    // The engine under the screens.
    {
        auto db = data::openMainDatabase();
        // Only the open is timed, and the set is destroyed at the end of each run.
        report("recordset_open", timed([&] {
                   db->openRecordset(QStringLiteral("select * from Fattura order by fat_Numero"));
               }));
        auto rs = db->openRecordset(QStringLiteral("select * from Fattura order by fat_Numero"));
        // One set is reused, so only the moves and the position are timed.
        report("recordset_last", timed([&] {
                   rs->moveLast();
                   rs->absolutePosition();
                   rs->moveFirst();
               }));
        report("find_first", timed([&] {
                   // The invoice sought is the middle one: for 10,000 invoices that is number
                   // 5,000, or "05-05000".
                   rs->findFirst(QStringLiteral("fat_Numero = ?"), {bench::invoiceNumber(invoices / 2)});
               }));
        report("count", timed([&] { db->scalar(QStringLiteral("select count(*) from Fattura")); }));
        report("next_number", timed([&] { documents::nextNumber(documents::invoiceKind()); }));
    }

    // The invoice editor, from the menu to its first record painted, and its "Last".
    {
        // The area is shown at a fixed size so editors get real geometry and actually paint.
        QMdiArea area;
        area.resize(1000, 760);
        area.show();
        ui::Screens screens(&area);
        screens.registerScreen(
            QStringLiteral("frmFattura"),
            [] { return new documents::DocumentEditor(documents::invoiceKind()); }, ui::Placement::TopLeft);
        // The repaint and the event processing put painting and queued work inside the measured
        // time.
        const auto openEditor = [&] {
            QWidget* editor = screens.open(QStringLiteral("frmFattura"));
            editor->repaint();
            QApplication::processEvents();
            return editor;
        };
        // Each run opens and closes the editor, which includes the close.
        report("editor_open", timed([&] {
                   QWidget* editor = openEditor();
                   ui::Screens::close(editor);
                   QApplication::processEvents();
               }));
        auto* editor = qobject_cast<skin::RecordScreen*>(openEditor());
        report("editor_last", timed([&] {
                                  editor->runAction(skin::RecordScreen::Last);
                                  editor->runAction(skin::RecordScreen::First);
                                  QApplication::processEvents();
                              }) / 2);
        ui::Screens::close(editor);
        QApplication::processEvents();

        // The floor: a bare form of line edits filled from one row read by the engine alone.
        report(
            "bare_form_one_row", timed([&] {
                // Each run opens the file read-only through SQLite directly, reads the first row
                // and builds one line edit per column.
                QWidget form;
                auto* layout = new QFormLayout(&form);
                sqlite3* db = nullptr;
                sqlite3_open_v2(QFile::encodeName(archive).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(db, "select * from Fattura order by fat_Numero limit 1", -1, &s, nullptr);
                if (sqlite3_step(s) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        layout->addRow(QString::fromUtf8(sqlite3_column_name(s, c)),
                                       new QLineEdit(QString::fromUtf8(
                                           reinterpret_cast<const char*>(sqlite3_column_text(s, c)))));
                sqlite3_finalize(s);
                sqlite3_close(db);
                form.show();
                form.repaint();
                QApplication::processEvents();
            }));
    }

    // The searches, from "Trova" to the filled list, and the customer pick-list.
    {
        search::DocumentSearch screen(search::invoiceSearch());
        // Every variant sets all five criteria, so empty values clear what the previous variant
        // left behind.
        const struct {
            const char* name;
            const char* number;
            const char* start;
            const char* end;
            const char* customer;
            const char* paid;
        } variants[] = {{"search_no_criteria", "", "", "", "", ""},
                        {"search_number_12", "12", "", "", "", ""},
                        {"search_customer_dates", "", "01/06/2005", "31/12/2099", "1234", ""},
                        {"search_unpaid", "", "", "", "", "No"}};
        for (const auto& v : variants) {
            setText(&screen, "txtNumero", QString::fromLatin1(v.number));
            setText(&screen, "txtDataInizio", QString::fromLatin1(v.start));
            setText(&screen, "txtDataFine", QString::fromLatin1(v.end));
            setText(&screen, "txtCodiceCliente", QString::fromLatin1(v.customer));
            screen.findChild<QComboBox*>(QStringLiteral("cboSaldata"))
                ->setCurrentText(QString::fromLatin1(v.paid));
            // Only Trova is timed, with the criteria already filled in.
            report(v.name, timed([&] { screen.Trova(); }));
        }
        registry::frmCercaAnagrafica customers;
        // Three of the twenty surnames start with "Ros": Rossi, Rosati and Rossetti. They begin
        // the names of customers with c % 20 equal to 0, 16 or 17, which is 750 of the 5,000.
        setText(&customers, "txtDenominazione", QStringLiteral("Ros*"));
        report("search_customers_ros", timed([&] { customers.TrovaAnagrafica(); }));
        report("picklist_customers", timed([&] {
                   // Each run builds, loads and shows a fresh pick-list dialog.
                   app::frmHelp dialog(ui::customerPick());
                   dialog.load();
                   dialog.show();
                   QApplication::processEvents();
               }));
    }

    // "Liste Fatture > Tutte": first page as the preview draws it, then the whole list into a PDF.
    {
        BenchOutput output;
        // The output is installed before printing and reset to nullptr below, before the local
        // object is destroyed.
        reports::setOutput(&output);
        const lists::ListReport& all = *lists::listReport(QStringLiteral("mnuStampaListaTutte"));
        const double before = peakMegabytes();
        // The budget allows at most five runs, because each run draws a whole list.
        report("list_all_first_page", timed([&] { lists::StampaLista(all); }, 0.5, 5));
        // The peak covers everything the process has done so far, not just the list.
        report("list_all_first_page_peak_MB", std::max(before, peakMegabytes()), "MB");
        // A non-empty folder switches deliver from drawing a page to writing PDFs.
        output.pdfFolder = folder.path();
        report("list_all_pdf", once([&] { lists::StampaLista(all); }));
        report("list_all_pdf_pages", double(output.pages), "pages");
        report("list_all_pdf_peak_MB", peakMegabytes(), "MB");
        QFile::remove(folder.filePath(QStringLiteral("f1.pdf")));

        // A batch of 100 invoices on the printer, every invoice its own PDF file.
        output.count = 0;
        lists::frmStampaFatture screen;
        screen.findChild<QRadioButton*>(QStringLiteral("optStampa(1)"))->setChecked(true);
        screen.findChild<QLineEdit*>(QStringLiteral("txtIntInizio"))->setText(QStringLiteral("1"));
        // Prints the invoices numbered 1 to 100, using the option optStampa(1).
        screen.findChild<QLineEdit*>(QStringLiteral("txtIntFine"))->setText(QStringLiteral("100"));
        report("batch_100_invoices", once([&] { screen.cmdStampa_Click(); }));
        reports::setOutput(nullptr);
    }

    // Backup and compaction, per MB of the file.
    {
        // The file size in MB is what the backup and compaction times are divided by.
        const double megabytes = double(QFileInfo(archive).size()) / (1024.0 * 1024.0);
        report("archive_MB", megabytes, "MB");
        // The scratch folder sits in the cache folder beside the archives, and it is removed with
        // the object.
        QTemporaryDir scratch(QDir(cacheFolder).filePath(QStringLiteral("scratch-XXXXXX")));
        const maintenance::Place place{scratch.path(), QStringLiteral("bench"),
                                       maintenance::Place::Kind::Home};
        // A fixed moment is passed to the backup.
        const QDateTime minute(QDate(2005, 6, 15), QTime(10, 30));
        report("backup_per_MB", once([&] { maintenance::runBackup(place, archive, minute); }) / megabytes);
        const QString copy = scratch.filePath(QStringLiteral("fatturazione.mdb"));
        // Compaction runs on a copy, so the kept archive is left unchanged.
        QFile::copy(archive, copy);
        report("compaction_per_MB", once([&] {
                                        maintenance::compactInPlace(
                                            copy, scratch.filePath(QStringLiteral("gccCompact.mdb")));
                                    }) / megabytes);
    }
    report("peak_MB", peakMegabytes(), "MB");
    return 0;
}

// Takes the first three fields of /proc/loadavg, the 1, 5 and 15 minute averages, or an empty
// string when the file cannot be read.
QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QString();
}

}  // namespace

int main(int argc, char** argv) {
    // Drops debug and info messages, and any message starting with "This plugin does not support".
    // Everything else goes to stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg &&
            !text.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // Uses offscreen rendering unless a platform is already set in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString cacheFolder = QDir::home().filePath(QStringLiteral(".cache/tessaro-bench"));
    const QStringList arguments = application.arguments();
    // In --size mode this process measures one size and exits. A position above 0 skips the
    // program path at index 0.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--size")); at > 0 && at + 1 < arguments.size())
        return measureSize(arguments[at + 1].toInt(), cacheFolder);

    QList<int> sizes = {10000, 100000, 1000000};
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--sizes"));
        at > 0 && at + 1 < arguments.size()) {
        sizes.clear();
        // A size that is not a number becomes 0.
        for (const QString& size : arguments[at + 1].split(u',')) sizes << size.toInt();
    }
    out << "load average before: " << loadAverage() << Qt::endl;
    QStringList names;
    std::map<QString, QString> units;
    std::map<QString, std::map<int, double>> values;
    for (const int size : sizes) {
        out << "measuring " << size << " invoices..." << Qt::endl;
        // Runs this same program with --size for each size, so each size has its own process and
        // peak memory. Stderr is forwarded, stdout is captured, and the wait has no timeout.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(application.applicationFilePath(), {QStringLiteral("--size"), QString::number(size)});
        child.waitForFinished(-1);
        for (const QString& line :
             QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u'\t');
            // Lines that are not three tab-separated fields, such as stray output, are skipped.
            if (parts.size() != 3) continue;
            // Measures keep the order in which they first appear.
            if (!names.contains(parts[0])) names << parts[0];
            units[parts[0]] = parts[2];
            values[parts[0]][size] = parts[1].toDouble();
        }
        // A failed run still keeps any measures it printed before failing.
        if (child.exitCode() != 0) out << "the run of " << size << " invoices failed" << Qt::endl;
    }
    out << "load average after: " << loadAverage() << Qt::endl << Qt::endl;
    // Names are left-aligned in 30 columns, each size takes a right-aligned column of 14, and the
    // ratio takes 9.
    out << QStringLiteral("%1").arg(QStringLiteral("measure"), -30);
    for (const int size : sizes) out << QStringLiteral("%1").arg(size, 14);
    out << QStringLiteral("%1").arg(QStringLiteral("ratio"), 9) << Qt::endl;
    for (const QString& name : names) {
        const QString unit = units[name];
        out << QStringLiteral("%1").arg(name, -30);
        for (const int size : sizes) {
            const auto it = values[name].find(size);
            if (it == values[name].end()) {
                out << QStringLiteral("%1").arg(QStringLiteral("-"), 14);
            } else if (unit == u"s") {
                // Times are scaled to fit: 0.00042 prints as "420.0 us", 0.0123 as "12.30 ms" and
                // 2.5 as "2.50 s".
                const double v = it->second;
                out << QStringLiteral("%1").arg(v < 1e-3 ? QStringLiteral("%1 us").arg(v * 1e6, 0, 'f', 1)
                                                : v < 1  ? QStringLiteral("%1 ms").arg(v * 1e3, 0, 'f', 2)
                                                         : QStringLiteral("%1 s").arg(v, 0, 'f', 2),
                                                14);
            } else {
                out << QStringLiteral("%1").arg(QStringLiteral("%1 %2").arg(it->second, 0, 'f', 1).arg(unit),
                                                14);
            }
        }
        // The ratio is the last size over the first, shown only when both exist and the first is
        // positive. For example, 0.004 and 0.012 give 3.00.
        const auto first = values[name].find(sizes.front());
        const auto last = values[name].find(sizes.back());
        if (sizes.size() > 1 && first != values[name].end() && last != values[name].end() &&
            first->second > 0)
            out << QStringLiteral("%1").arg(last->second / first->second, 9, 'f', 2);
        out << Qt::endl;
    }
    return 0;
}
