/*
 * Runs the purchase register from start to end: it asks for a period and builds the register.
 * Then, by the user's Yes/No answer, it either sends a printable document to the preview or writes
 * the CSV beside the database. Each failure, cancellation or empty period ends with an empty
 * return; only a written CSV returns its path.
 */
#include "purchases/purchasebookrun.h"

#include "data/database.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "purchases/purchasebook.h"
#include "purchases/receivedprint.h"
#include "reports/output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace purchases {

namespace {

// Every message carries the application title; the icon is Information unless another is given.
void tell(const QString& text, platform::Icon icon = platform::Icon::Information) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, icon);
}

}  // namespace

QString runPurchaseBook() {
    const QString title = QStringLiteral("Registro acquisti");
    const QDate today = platform::clock().today();
    const auto answer = platform::dialogs().input(
        QStringLiteral("Periodo del registro: un mese (mm/aaaa), un trimestre (T1/aaaa … T4/aaaa) o un anno "
                       "(aaaa)."),
        title, QStringLiteral("T%1/%2").arg((today.month() - 1) / 3 + 1).arg(today.year()));
    // A dismissed input ends the run with no message.
    if (!answer) return {};
    const std::optional<BookPeriod> period = readBookPeriod(*answer);
    if (!period) {
        tell(QStringLiteral(
                 "Il periodo \"%1\" non è valido: scrivere un mese (03/2026), un trimestre (T1/2026) o "
                 "un anno (2026).")
                 .arg(*answer),
             platform::Icon::Warning);
        return {};
    }
    PurchaseBook book;
    diagnostics::Trap trap{QStringLiteral("RegistroAcquisti")};
    // The database is opened and read inside the trap's step; when the step reports failure, the
    // run ends here.
    if (!trap.step([&] {
            const auto database = data::openMainDatabase();
            book = purchaseBook(*database, *period);
        }))
        return {};
    // A period with no documents gets its own message instead of an empty printout or file.
    if (book.lines.isEmpty()) {
        tell(QStringLiteral("Nessuna fattura ricevuta nel periodo %1.").arg(period->title));
        return {};
    }
    const platform::Answer how = platform::dialogs().message(
        QStringLiteral("Registro acquisti, %1: %2 righe, imponibile %3, imposta %4.\n\n"
                       "Sì: stampa (anteprima, da cui stampare o salvare in PDF)\n"
                       "No: file CSV per il commercialista")
            .arg(period->title)
            .arg(book.lines.size())
            .arg(book.taxable.toString(), book.tax.toString()),
        title, platform::Icon::Question, platform::Buttons::YesNoCancel);
    // Only Cancel stops here; any answer other than Yes goes on to the CSV.
    if (how == platform::Answer::Cancel) return {};
    if (how == platform::Answer::Yes) {
        // The print branch returns empty whatever the step's outcome, because no file was written.
        trap.step([&] {
            reports::Output& out = reports::output();
            reports::ReportJob job;
            job.document = purchaseBookDocument(book, out.measurer(), platform::clock().today());
            job.windowTitle = QStringLiteral("Registro acquisti %1").arg(period->title);
            job.destination = reports::Destination::Preview;
            out.deliver(job);
        });
        return {};
    }
    // The CSV is proposed in the folder of the database file, named after the period title.
    const QString folder = QFileInfo(platform::appState().PathDatabase).absolutePath();
    const auto path = platform::dialogs().saveFile(
        title, QDir(folder).filePath(QStringLiteral("Registro acquisti %1.csv").arg(period->title)),
        QStringLiteral("File CSV (*.csv)"));
    if (!path) return {};
    // The file appears whole or not at all.
    QSaveFile file(*path);
    // The checks short-circuit in order: a failed open, write or commit each end in the same
    // message with the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(purchaseBookCsv(book)) < 0 || !file.commit()) {
        tell(QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                 .arg(QDir::toNativeSeparators(*path), file.errorString()),
             platform::Icon::Critical);
        return {};
    }
    tell(QStringLiteral(
             "Il registro acquisti (%1, %2 righe) è stato salvato:\n%3\n\nImponibile %4, imposta %5.")
             .arg(period->title)
             .arg(book.lines.size())
             .arg(QDir::toNativeSeparators(*path), book.taxable.toString(), book.tax.toString()));
    return *path;
}

}  // namespace purchases
