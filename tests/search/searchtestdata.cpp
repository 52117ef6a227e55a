/*
 * Inserts test rows straight into the database, with the values as bound parameters. addRecord
 * adds a register entry and returns the highest counter, which is the new row's only while nothing
 * else inserts in between. addDocument adds a document header to the table it is given.
 */
#include "searchtestdata.h"

namespace search_test {

QVariant addRecord(data::Database& db, const QString& name, bool supplier, const QVariant& vat) {
    db.execute(QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Fornitore, anag_Partita_Iva) "
                              "values (?, ?, ?)"),
               {name, supplier ? -1 : 0, vat});
    return db.scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
}

void addDocument(data::Database& db, const QString& table, const QVariant& number, const QString& date,
                 const QVariant& customer, const QVariant& paid) {
    // The table name is written into the statement inside brackets, while the four values are
    // bound.
    db.execute(QStringLiteral("insert into [%1] (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Pagato) "
                              "values (?, ?, ?, ?)")
                   .arg(table),
               {number, date, customer, paid});
}

}  // namespace search_test
