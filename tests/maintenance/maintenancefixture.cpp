/*
 * Builds a program folder with a main database, gives helpers to fill it with invoices, count its
 * rows and check it, and finds and damages chosen pages of a file. The constructor points the
 * application state at the file and opens it once, before any test uses it. Each helper opens its
 * own connection, so no state is shared between calls. leafPage and rowsOnPage read SQLite's
 * dbstat table through rawScalar, so a test first finds a page with them and then overwrites it
 * with damagePage.
 */
#include "maintenancefixture.h"

#include "data/datafixture.h"

#include "data/database.h"
#include "platform/appstate.h"

#include <QFile>

namespace maintenance_test {

using testing_support::rawScalar;

MaintenanceFixture::MaintenanceFixture() : m_database(m_folder.file(QStringLiteral("fatturazione.mdb"))) {
    // Set before the first open, so code under test that reads the database path from the
    // application state finds this file.
    platform::appState().PathDatabase = m_database;
    data::openMain(m_database);
}

void MaintenanceFixture::addInvoices(int count) const {
    auto db = data::openMain(m_database);
    auto guard = db->transaction();
    const QString numbers =
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) ");
    db->execute(numbers + QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Località) "
                                         "select 'Cliente ' || i, 'Città ' || (i % 90) from n"),
                {std::max(1, count / 20)});
    // Numbers are (5 + i / 100000) and (i % 100000) in two and five digits: i = 42 gives
    // '05-00042' and i = 100000 gives '06-00000', so they are unique and sort as text in creation
    // order. Every third invoice has fat_Pagato -1, the others 0, and the date moves on one day
    // per 30 invoices.
    db->execute(numbers + QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, "
                                         "fat_Descrizione_Pagamento, fat_Pagato, fat_Imponibile, fat_Totale) "
                                         "select printf('%02d-%05d', 5 + i / 100000, i % 100000), "
                                         "date('2005-01-01', '+' || (i / 30) || ' days'), 1 + i % 500, "
                                         "'Rimessa diretta', -(i % 3 = 0), 400, 488 from n"),
                {count});
    // The cross join with a four-row table gives every invoice in Fattura four more lines,
    // including invoices from an earlier call, so 3000 invoices give 12000 lines.
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Quantità, "
                       "df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) "
                       "select fat_Numero, 'Articolo ' || l, 2, 50, 100, 1, 122 from Fattura, "
                       "(select 1 as l union all select 2 union all select 3 union all select 4)"));
    guard.commit();
}

qlonglong MaintenanceFixture::count(const QString& table) const {
    // The name goes in square brackets, so names with a space such as Dettaglio Fattura work.
    return data::openMain(m_database)
        ->scalar(QStringLiteral("select count(*) from [%1]").arg(table))
        .toLongLong();
}

QString MaintenanceFixture::integrity() const {
    return data::openMain(m_database)->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

qlonglong leafPage(const QString& path, const QString& object, int n) {
    const QString leaves = QStringLiteral("from dbstat where name = '%1' and pagetype = 'leaf'").arg(object);
    // A negative n picks the middle page: with 40 leaf pages, n becomes 20, which is the 21st page
    // by number because the offset counts from 0.
    if (n < 0) n = static_cast<int>(rawScalar(path, QStringLiteral("select count(*) ") + leaves) / 2);
    return rawScalar(path,
                     QStringLiteral("select pageno %1 order by pageno limit 1 offset %2").arg(leaves).arg(n));
}

qlonglong rowsOnPage(const QString& path, qlonglong page) {
    return rawScalar(path, QStringLiteral("select ncell from dbstat where pageno = %1").arg(page));
}

void damagePage(const QString& path, qlonglong page) {
    const qlonglong pageSize = rawScalar(path, QStringLiteral("PRAGMA page_size"));
    // Page 1 is refused; the page size is read before this check.
    ASSERT_GT(page, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page p starts at (p - 1) × page size. With 4096-byte pages,
    // page 10 is overwritten from byte 36872 to its end, and its first 8 bytes are kept.
    file.seek((page - 1) * pageSize + 8);
    file.write(QByteArray(static_cast<int>(pageSize) - 8, '\x5a'));
}

}  // namespace maintenance_test
