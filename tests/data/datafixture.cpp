/*
 * Gives data tests a fresh main database in a temporary folder, plus helpers that work beside the
 * data layer. The fixture opens the file through openMain when constructed. seed fills it with
 * related customers, documents, lines, articles and journal rows through that connection. The free
 * functions write, read or run engine text on files directly through the SQLite C API, to build or
 * inspect files the data layer would refuse.
 */
#include "datafixture.h"

#include <sqlite3.h>
#include <QFile>

namespace testing_support {

// m_dir is declared before m_path and m_db, so the temporary folder exists when the path is formed
// and the database opened.
DataFixture::DataFixture() : m_path(m_dir.filePath(QStringLiteral("fatturazione.mdb"))) {
    m_db = data::openMain(m_path);
}

void DataFixture::seed() {
    // The statements use double-quoted strings, #month/day/year# dates and -1 for true. Inserted
    // in this order into a fresh file, the three customers get counters 1, 2 and 3, which the data
    // source tests look up by number. Each seeded document's header totals equal the sum of its
    // lines.
    const char* const statements[] = {
        "insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Fornitore) values "
        "(\"Ferramenta Rossi\", \"01234567890\", 0), (\"Bianchi srl\", \"09876543210\", -1), "
        "(\"Àrea Verde\", null, 0)",
        "insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente, fat_Pagato, fat_Imponibile, "
        "fat_Totale) values "
        "(\"05-00012\", #03/12/2005#, 1, 0, 100, 122), (\"05-00013\", #03/20/2005#, 2, -1, 50, 61), "
        "(\"06-00001\", #01/10/2006#, 1, 0, 10, 12.2)",
        "insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Quantità, df_Prezzo, "
        "df_Importo, df_IVA, "
        "df_Totale_Ivato) values (\"05-00012\", \"Viti\", 10, 5, 50, 1, 61), (\"05-00012\", \"Bulloni\", 5, "
        "10, 50, 1, "
        "61), (\"05-00013\", \"Chiodi\", 1, 50, 50, 1, 61)",
        "insert into Preventivo (fat_Numero, fat_Data, fat_Codice_Cliente) values (12, #03/01/2005#, 1), "
        "(13, #03/02/2005#, 2)",
        "insert into [Dettaglio Preventivo] (df_Numero_Preventivo, df_Descrizione, df_Importo) values (12, "
        "\"Posa\", 80)",
        "insert into Articoli (art_Codice, art_Descrizione, art_Tariffa_Euro, art_Aliquota_IVA) values "
        "(\"A1\", \"Viti\", 0.5, 1), (\"A2\", \"Bulloni\", 1, 1)",
        "insert into [Prima Nota] (pn_Data, pn_Descrizione, pn_Entrata_Euro) values (#03/01/2005#, "
        "\"Incasso\", 100), "
        "(#03/31/2005#, \"Incasso\", 50), (#04/01/2005#, \"Incasso\", 20), (#03/15/2006#, \"Incasso\", 5)",
    };
    // Statements run one at a time on the fixture's connection, customers first, so the documents
    // can name customers 1 and 2.
    for (const char* sql : statements) m_db->execute(QString::fromUtf8(sql));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty byte array instead of failing the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void rawExec(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it is missing, which is how foreign and stamped files are
    // built from nothing.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs each statement in the text, so several can be joined with semicolons.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // sqlite3_free accepts null, so this line runs whether or not an error message was set.
    sqlite3_free(message);
    sqlite3_close(db);
}

qlonglong rawScalar(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    // -1 is returned when the statement cannot be prepared or yields no row.
    qlonglong result = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    // sqlite3_finalize and sqlite3_close accept null handles, so cleanup runs on every path.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

}  // namespace testing_support
