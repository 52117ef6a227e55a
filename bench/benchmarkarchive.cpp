/*
 * Builds an archive of 5,000 customers, a given number of invoices and four lines per invoice for
 * the benchmarks, or reuses the file already built. archiveIn names the file after the schema
 * version and the invoice count, and keeps it when isComplete finds every expected row. Otherwise
 * it deletes the file and calls fill, which writes all rows in one transaction. archive and
 * largeArchive cache their paths in function statics, so each size is checked or built at most
 * once per process. customerName and invoiceNumber are deterministic, which lets isComplete
 * compare a stored value with a freshly generated one.
 */
#include "benchmarkarchive.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace bench {

namespace {

// Surnames as Italian company names start, so that name patterns find a realistic share.
const QStringList kSurnames = {
    QStringLiteral("Rossi"),    QStringLiteral("Russo"),    QStringLiteral("Ferrari"),
    QStringLiteral("Esposito"), QStringLiteral("Bianchi"),  QStringLiteral("Romano"),
    QStringLiteral("Colombo"),  QStringLiteral("Ricci"),    QStringLiteral("Marino"),
    QStringLiteral("Greco"),    QStringLiteral("Bruno"),    QStringLiteral("Gallo"),
    QStringLiteral("Conti"),    QStringLiteral("De Luca"),  QStringLiteral("Mancini"),
    QStringLiteral("Costa"),    QStringLiteral("Rosati"),   QStringLiteral("Rossetti"),
    QStringLiteral("Giordano"), QStringLiteral("Lombardi"),
};
// With 20 surnames and 5 trades there are 100 distinct name prefixes before the running number.
const QStringList kTrades = {QStringLiteral("Ferramenta"), QStringLiteral("Edilizia"),
                             QStringLiteral("Impianti"), QStringLiteral("Trasporti"),
                             QStringLiteral("Forniture")};

// %1 and %2 are filled first and .arg(c) then fills %3. For c = 25: surname index 25 % 20 = 5
// gives Romano, trade index (25 / 20) % 5 = 1 gives Edilizia, so the name is "Romano Edilizia 25
// S.r.l.".
QString customerName(int c) {
    return QStringLiteral("%1 %2 %3 S.r.l.")
        .arg(kSurnames[c % kSurnames.size()], kTrades[(c / kSurnames.size()) % kTrades.size()])
        .arg(c);
}

// Any DbError, such as an unreadable file or a missing table, counts as incomplete, and the caller
// then rebuilds.
bool isComplete(const QString& path, int invoices) {
    try {
        auto db = data::openMain(path);
        // The lines must number exactly invoices × kLinesPerInvoice. Customer 1's name must also
        // match customerName(1), so a file built by a different name generator fails the check.
        return db->scalar(QStringLiteral("select count(*) from Fattura")).toInt() == invoices &&
               db->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura]")).toInt() ==
                   invoices * kLinesPerInvoice &&
               db->scalar(QStringLiteral("select count(*) from Anagrafica")).toInt() == kCustomers &&
               db->scalar(
                     QStringLiteral("select anag_Denominazione from Anagrafica where anag_Contatore = 1"))
                       .toString() == customerName(1);
    } catch (const data::DbError&) {
        return false;
    }
}

// All inserts share one transaction and are committed only at the end.
void fill(data::Database& db, int invoices) {
    auto guard = db.transaction();
    for (int c = 1; c <= kCustomers; ++c) {
        // The VAT number is 1000000000 + 7c padded to 11 digits, so c = 1 gives "01000000007".
        // Every tenth customer is marked as a supplier.
        db.execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Località, anag_Partita_Iva, "
                           "anag_Fornitore) values (?, ?, ?, ?)"),
            {customerName(c), QStringLiteral("Città %1").arg(c % 90),
             QStringLiteral("%1").arg(1000000000 + c * 7, 11, 10, QLatin1Char('0')), c % 10 == 0});
    }
    // Thirty invoices share each day: invoice 100,000 falls 3,333 days after the first date.
    const QDate first(2005, 1, 1);
    for (int i = 1; i <= invoices; ++i) {
        const QString number = invoiceNumber(i);
        // Invoice i goes to customer code 1 + i % kCustomers, and every third invoice is paid. The
        // fixed amounts 400 and 488 equal four lines of 100 and of 122.
        db.execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, "
                                  "fat_Descrizione_Pagamento, fat_Pagato, fat_Imponibile, fat_Totale) "
                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                   {number, first.addDays(i / 30), 1 + i % kCustomers, QStringLiteral("Rimessa diretta"),
                    i % 3 == 0, 400.0, 488.0});
        for (int l = 0; l < kLinesPerInvoice; ++l) {
            // Each line is 2 × 50 = 100, or 122 with VAT, so the four lines add up to the header
            // total.
            db.execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                      "df_Quantità, df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {number, QStringLiteral("Articolo %1").arg(l), 2.0, 50.0, 100.0, 1, 122.0});
        }
    }
    guard.commit();
}

}  // namespace

// The prefix steps up once every 10,000 invoices and the count is padded to at least five digits.
// i = 10001 gives "06-10001", and i = 100000 gives "14-100000".
QString invoiceNumber(int i) {
    return QStringLiteral("%1-%2")
        .arg(5 + (i - 1) / 10000, 2, 10, QLatin1Char('0'))
        .arg(i, 5, 10, QLatin1Char('0'));
}

namespace {

// One file per size and schema version, so that programs of different versions never fight over it.
QString build(int invoices) {
    // The archives live in the system's temporary folder.
    return archiveIn(QDir::tempPath(), invoices);
}

}  // namespace

QString archiveIn(const QString& folder, int invoices) {
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(
        QStringLiteral("tessaro_bench_archive_v%1_%2.mdb").arg(data::schema::mainVersion()).arg(invoices));
    // A missing or partial file, such as one left by an interrupted build, is removed and built
    // again from scratch.
    if (QFile::exists(file) && isComplete(file, invoices)) return file;
    QFile::remove(file);
    // The database object returned by openMain lives only until fill has committed.
    fill(*data::openMain(file), invoices);
    return file;
}

// The function-local static builds on the first call only. Later calls return the cached path
// without checking the file again.
const QString& archive() {
    static const QString path = build(kInvoices);
    return path;
}

const QString& largeArchive() {
    static const QString path = build(kLargeInvoices);
    return path;
}

}  // namespace bench
