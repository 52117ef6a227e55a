// The searches on the shared archive (100,000 invoices, 5,000 customers): each "Trova" from the
// button to the filled list model, the customer pick-list opening on 5,000 customers, and beside
// each search the engine alone answering the same statement (prepare, bind, step every row).
#include "benchmarkarchive.h"

#include "app/frmhelp.h"
#include "app/picklistquery.h"
#include "data/connection.h"
#include "data/sqlite/functions.h"
#include "data/textfold.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "registry/frmcercaanagrafica.h"
#include "search/documentquery.h"
#include "search/documentsearch.h"
#include "search/registryquery.h"
#include "ui/picklist.h"
#include "ui/resultlistmodel.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>

namespace {

// Any message would mean the search found nothing: the benchmark stops on it.
class FailingDialogs final : public platform::Dialogs {
public:
    // qFatal ends the whole process with the message text, so nothing after it runs and no answer
    // is returned.
    platform::Answer message(const QString& text, const QString&, platform::Icon,
                             platform::Buttons) override {
        qFatal("unexpected message: %s", qPrintable(text));
    }
    // Every other kind of dialog answers with an empty optional.
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<platform::PrintChoice> choosePrinter(const QStringList&,
                                                       const platform::PrintChoice&) override {
        return {};
    }
};

// Points the application state at the shared archive and installs FailingDialogs. The static keeps
// the installed object alive after the function returns.
void useArchive() {
    platform::appState().PathDatabase = bench::archive();
    static FailingDialogs dialogs;
    platform::setDialogs(&dialogs);
}

// Looks the field up by its object name and sets its text once, before any timing starts.
void setText(QWidget* screen, const char* field, const QString& text) {
    screen->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
}

// The same statement on the engine alone: prepared, bound and stepped through every row.
void rawStatement(benchmark::State& state, const search::SearchStatement& statement) {
    // The program's connection translates the statement, so the bare engine runs the same SQL
    // text. This connection is only used for the translation, and the work happens before the
    // timed loop.
    const QByteArray sql = data::Connection::openFile(bench::archive(), data::Connection::Access::ReadOnly)
                               ->translate(statement.sql)
                               ->sql.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench::archive().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The program's SQL functions are registered on the bare connection, so the translated
    // statement can call them here as well.
    data::sqlfunctions::registerAll(db);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr);
        // Parameters are bound in order. The engine counts them from 1, hence i + 1.
        for (int i = 0; i < statement.params.size(); ++i) {
            const QVariant& value = statement.params[i];
            if (value.typeId() == QMetaType::QString) {
                const QByteArray text = value.toString().toUtf8();
                // SQLITE_TRANSIENT makes the engine copy the text, since the QByteArray dies at
                // the end of this block.
                sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::QDate) {
                // Dates are bound as ISO text such as 2006-01-01.
                sqlite3_bind_text(s, i + 1, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s, i + 1, value.toDouble());
            } else if (value.typeId() == QMetaType::Bool) {
                // A true value is bound as -1 and a false one as 0.
                sqlite3_bind_int(s, i + 1, value.toBool() ? -1 : 0);
            } else {
                // Any other type is bound through toLongLong as a 64-bit integer.
                sqlite3_bind_int64(s, i + 1, value.toLongLong());
            }
        }
        // Reset on each pass, so the counter reports the rows of a single run of the statement.
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Each column of each row is fetched as text, so the stepping also pays for turning
            // values into text.
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            ++rows;
        }
        // Prepare and finalize sit inside the loop, so every iteration pays for compiling the
        // statement too.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

// The search fields as they would be typed. An empty string leaves that criterion blank.
struct Variant {
    const char* number = "";
    const char* start = "";
    const char* end = "";
    const char* customer = "";
    const char* paid = "";
};

// Builds the criteria from the same texts the screen receives. The paid state goes through
// paidStateFromText, just as the combo box text does.
search::DocumentCriteria criteriaOf(const Variant& v) {
    return {QString::fromLatin1(v.number), QString::fromLatin1(v.start), QString::fromLatin1(v.end),
            QString::fromLatin1(v.customer), search::paidStateFromText(QString::fromLatin1(v.paid))};
}

// Four cases: no criteria; number "12"; customer 1234 between 01/01/2006 and 31/12/2010; paid set
// to "No".
const Variant kNoCriteria;
const Variant kNumber12{"12"};
const Variant kCustomerAndDates{"", "01/01/2006", "31/12/2010", "1234"};
const Variant kUnpaid{"", "", "", "", "No"};

// The screen is built and filled once, and each iteration repeats only Trova. The rows counter
// reads the result model after the last pass.
void Trova(benchmark::State& state, const Variant& v) {
    useArchive();
    search::DocumentSearch screen(search::invoiceSearch());
    setText(&screen, "txtNumero", QString::fromLatin1(v.number));
    setText(&screen, "txtDataInizio", QString::fromLatin1(v.start));
    setText(&screen, "txtDataFine", QString::fromLatin1(v.end));
    setText(&screen, "txtCodiceCliente", QString::fromLatin1(v.customer));
    screen.findChild<QComboBox*>(QStringLiteral("cboSaldata"))->setCurrentText(QString::fromLatin1(v.paid));
    for (auto _ : state) screen.Trova();
    state.counters["rows"] = screen.results().rowCount();
}

// Runs the bare-engine counterpart of Trova, built from the same Variant through criteriaOf.
void TrovaRaw(benchmark::State& state, const Variant& v) {
    useArchive();
    rawStatement(state, search::documentSearchStatement(search::invoiceSearch(), criteriaOf(v)));
}

// Each case is registered twice, once through the screen and once on the engine alone, so the two
// timings sit next to each other.
BENCHMARK_CAPTURE(Trova, NoCriteria, kNoCriteria)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaRaw, NoCriteria, kNoCriteria)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Trova, Number12, kNumber12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaRaw, Number12, kNumber12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Trova, CustomerAndDates, kCustomerAndDates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaRaw, CustomerAndDates, kCustomerAndDates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Trova, Unpaid, kUnpaid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaRaw, Unpaid, kUnpaid)->Unit(benchmark::kMillisecond);

// The number pattern as the engine's own case-blind LIKE answers it, without the program's
// accent-aware matching: the floor any pattern search could reach.
void TrovaRawBuiltinLike_Number12(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench::archive().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Only a FOLD collation is set up here, comparing through textfold::compareUtf8 with the byte
    // lengths the engine passes in. Nothing else from registerAll is added.
    sqlite3_create_collation(db, "FOLD", SQLITE_UTF8, nullptr,
                             [](void*, int la, const void* a, int lb, const void* b) {
                                 return data::textfold::compareUtf8(static_cast<const char*>(a), la,
                                                                    static_cast<const char*>(b), lb);
                             });
    // '%12%' matches numbers containing 12 anywhere. The date range spans every stored date, and
    // LIMIT 200 caps the result at 200 rows.
    const char* sql =
        "SELECT d.fat_Numero, d.fat_Data, d.fat_Pagato, d.fat_Data_Pagamento, c.anag_Denominazione FROM "
        "Fattura "
        "AS d LEFT JOIN Anagrafica AS c ON c.anag_Contatore = d.fat_Codice_Cliente WHERE d.fat_Numero LIKE "
        "'%12%' AND d.fat_Data BETWEEN '1900-01-01' AND '2100-01-01' LIMIT 200";
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) ++rows;
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(TrovaRawBuiltinLike_Number12)->Unit(benchmark::kMillisecond);

// Types the name pattern once, then repeats the customer search. The rows counter comes from the
// screen's result model.
void TrovaAnagrafica(benchmark::State& state, const char* name) {
    useArchive();
    registry::frmCercaAnagrafica screen;
    setText(&screen, "txtDenominazione", QString::fromLatin1(name));
    for (auto _ : state) screen.TrovaAnagrafica();
    state.counters["rows"] = screen.results().rowCount();
}

// The bare-engine counterpart, with only the name criterion set.
void TrovaAnagraficaRaw(benchmark::State& state, const char* name) {
    useArchive();
    search::RegistryCriteria criteria;
    criteria.name = QString::fromLatin1(name);
    rawStatement(state, search::registrySearchStatement(criteria));
}

BENCHMARK_CAPTURE(TrovaAnagrafica, Ros, "Ros*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaAnagraficaRaw, Ros, "Ros*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaAnagrafica, NoCriteria, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrovaAnagraficaRaw, NoCriteria, "")->Unit(benchmark::kMillisecond);

// The customer pick-list from its creation to its list shown, filled with the 5,000 names.
void CustomerPickListOpens(benchmark::State& state) {
    // Each iteration builds, loads and shows a new dialog. processEvents lets the show be handled
    // inside the timing, and the rows come from the first item view found in the dialog.
    useArchive();
    int rows = 0;
    for (auto _ : state) {
        app::frmHelp dialog(ui::customerPick());
        dialog.load();
        dialog.show();
        QApplication::processEvents();
        rows = dialog.findChild<QAbstractItemView*>()->model()->rowCount();
        dialog.hide();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(CustomerPickListOpens)->Unit(benchmark::kMillisecond);

// The pick-list statement takes no parameters, so the list is empty.
void CustomerPickListRaw(benchmark::State& state) {
    useArchive();
    rawStatement(state, {app::pickListStatement(ui::customerPick()), {}});
}
BENCHMARK(CustomerPickListRaw)->Unit(benchmark::kMillisecond);

}  // namespace
