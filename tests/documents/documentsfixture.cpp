/*
 * Gives document tests a fresh main database named fatturazione.mdb in the program folder, whose
 * path is also set on the application state so code under test opens the same file. The helpers
 * insert rows with bound parameters; addCustomer and addVat then answer the highest key of their
 * table as the new row's code. logLines reads the text log of the fixed clock's day.
 */
#include "documentsfixture.h"

#include "platform/appstate.h"

#include <QFile>

namespace documents_test {

DocumentsFixture::DocumentsFixture() {
    // The path is set on the application state before opening, so the fixture and the program
    // share one file.
    platform::appState().PathDatabase = folder.file(QStringLiteral("fatturazione.mdb"));
    db = data::openMain(platform::appState().PathDatabase);
}

void DocumentsFixture::addInvoice(const QString& number, const QVariant& customer, const QString& date) {
    db->execute(
        QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)"),
        {number, date, customer});
}

void DocumentsFixture::addLine(const QString& number, const QString& description, double quantity,
                               double price, double amount, double total, const QVariant& vat) {
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Quantità, "
                       "df_Prezzo, df_Importo, df_IVA, df_Totale_Ivato) values (?, ?, ?, ?, ?, ?, ?)"),
        {number, description, quantity, price, amount, vat, total});
}

QVariant DocumentsFixture::addCustomer(const QString& name) {
    db->execute(QStringLiteral("insert into Anagrafica (anag_Denominazione) values (?)"), {name});
    // The highest counter stands for the row just added, which holds while counters only grow.
    return db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
}

void DocumentsFixture::addArticle(const QString& code, const QString& description, double euro,
                                  const QVariant& vat) {
    db->execute(QStringLiteral("insert into Articoli (art_Codice, art_Descrizione, art_Tariffa_Euro, "
                               "art_Aliquota_IVA) values (?, ?, ?, ?)"),
                {code, description, euro, vat});
}

QVariant DocumentsFixture::addVat(double rate, const QString& description) {
    db->execute(QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (?, ?)"),
                {rate, description});
    return db->scalar(QStringLiteral("select max(IVA_Codice) from IVA"));
}

int DocumentsFixture::count(const QString& sql, const QVariantList& params) {
    // The first value of the query as an int, as a count(*) gives it.
    return db->scalar(sql, params).toInt();
}

QStringList DocumentsFixture::logLines() const {
    QFile log(folder.file(QStringLiteral("log/") + clock.today().toString(QStringLiteral("yyyyMMdd")) +
                          QStringLiteral(".log")));
    // A day with no log file gives no lines rather than a failure.
    if (!log.open(QIODevice::ReadOnly)) return {};
    // Splitting on CRLF with empty parts skipped drops the empty piece after the final line end.
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace documents_test
