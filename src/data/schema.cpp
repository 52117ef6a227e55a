#include "data/schema.h"

#include "data/connection.h"
#include "data/datalog.h"
#include "data/dberror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <functional>
#include <vector>

namespace data::schema {

namespace {

using Migration = std::function<void(Connection&)>;

// Columns shared by the four header tables, after their number.
#define TESSARO_HEADER_COLUMNS                                                                 \
    "fat_Data DATE, fat_Codice_Cliente INTEGER, fat_Descrizione_Pagamento TEXT COLLATE FOLD, " \
    "fat_Nota TEXT COLLATE FOLD, fat_Pagato BOOLEAN DEFAULT 0, fat_Data_Pagamento DATE, "      \
    "fat_Imponibile REAL, fat_Totale REAL"
// Columns shared by the line tables, after their number.
#define TESSARO_LINE_COLUMNS                                                                                 \
    "df_Descrizione TEXT COLLATE FOLD, df_Quantità REAL, df_Prezzo REAL, df_Importo REAL, df_IVA INTEGER, " \
    "df_Totale_Ivato REAL"

// Version 1: the schema the program started with. Never edit a migration once released: add one.
const char* const kMainVersion1[] = {
    "CREATE TABLE metadata (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE Anagrafica (anag_Contatore INTEGER PRIMARY KEY AUTOINCREMENT, "
    "anag_Denominazione TEXT COLLATE FOLD, anag_Indirizzo TEXT COLLATE FOLD, anag_Cap TEXT COLLATE FOLD, "
    "anag_Località TEXT COLLATE FOLD, anag_Stato TEXT COLLATE FOLD, anag_Telefono TEXT COLLATE FOLD, "
    "anag_Fax TEXT COLLATE FOLD, anag_Email TEXT COLLATE FOLD, anag_Partita_Iva TEXT COLLATE FOLD, "
    "anag_Codice_Fiscale TEXT COLLATE FOLD, anag_Nota TEXT COLLATE FOLD, anag_Fornitore BOOLEAN DEFAULT 0)",
    "CREATE INDEX Anagrafica_Denominazione ON Anagrafica (anag_Denominazione)",

    "CREATE TABLE Fattura (fat_Numero TEXT COLLATE FOLD NOT NULL PRIMARY KEY, " TESSARO_HEADER_COLUMNS ")",
    "CREATE INDEX Fattura_Cliente ON Fattura (fat_Codice_Cliente)",
    "CREATE TABLE DDT (fat_Numero TEXT COLLATE FOLD NOT NULL PRIMARY KEY, " TESSARO_HEADER_COLUMNS
    ", fat_Aspetto TEXT COLLATE FOLD, fat_Colli TEXT COLLATE FOLD, fat_Causale TEXT COLLATE FOLD, "
    "fat_Data_Ritiro TEXT COLLATE FOLD, fat_Ora_Ritiro TEXT COLLATE FOLD, fat_Mezzo TEXT COLLATE FOLD, "
    "fat_Spese_Trasporto TEXT COLLATE FOLD, fat_Spese_Varie TEXT COLLATE FOLD)",
    "CREATE INDEX DDT_Cliente ON DDT (fat_Codice_Cliente)",
    "CREATE TABLE Preventivo (fat_Numero INTEGER NOT NULL PRIMARY KEY, " TESSARO_HEADER_COLUMNS ")",
    "CREATE INDEX Preventivo_Cliente ON Preventivo (fat_Codice_Cliente)",
    "CREATE TABLE NotaCredito (fat_Numero TEXT COLLATE FOLD NOT NULL PRIMARY KEY, " TESSARO_HEADER_COLUMNS
    ")",
    "CREATE INDEX NotaCredito_Cliente ON NotaCredito (fat_Codice_Cliente)",

    "CREATE TABLE [Dettaglio Fattura] (df_Id_Dettaglio INTEGER PRIMARY KEY AUTOINCREMENT, "
    "df_Numero_Fattura TEXT COLLATE FOLD, " TESSARO_LINE_COLUMNS ")",
    "CREATE INDEX Dettaglio_Fattura_Numero ON [Dettaglio Fattura] (df_Numero_Fattura)",
    // The delivery-note grid updates single lines, so its table gets a row identity as well.
    "CREATE TABLE [Dettaglio DDT] (df_Id_Dettaglio INTEGER PRIMARY KEY AUTOINCREMENT, "
    "df_Numero_Fattura TEXT COLLATE FOLD, df_Codice_Articolo TEXT COLLATE FOLD, df_Descrizione TEXT COLLATE "
    "FOLD, "
    "df_Quantità REAL, df_Prezzo REAL, df_Sconto REAL, df_Importo REAL, df_IVA INTEGER, df_Totale_Ivato "
    "REAL)",
    "CREATE INDEX Dettaglio_DDT_Numero ON [Dettaglio DDT] (df_Numero_Fattura)",
    "CREATE TABLE [Dettaglio Preventivo] (df_Id_Dettaglio INTEGER PRIMARY KEY AUTOINCREMENT, "
    "df_Numero_Preventivo INTEGER, " TESSARO_LINE_COLUMNS ")",
    "CREATE INDEX Dettaglio_Preventivo_Numero ON [Dettaglio Preventivo] (df_Numero_Preventivo)",
    "CREATE TABLE [Dettaglio Nota Credito] (df_Id_Dettaglio INTEGER PRIMARY KEY AUTOINCREMENT, "
    "df_Numero_NotaCredito TEXT COLLATE FOLD, " TESSARO_LINE_COLUMNS ")",
    "CREATE INDEX Dettaglio_Nota_Credito_Numero ON [Dettaglio Nota Credito] (df_Numero_NotaCredito)",

    "CREATE TABLE Articoli (art_Codice TEXT COLLATE FOLD NOT NULL PRIMARY KEY, "
    "art_Descrizione TEXT COLLATE FOLD, art_Tariffa_Lire REAL, art_Tariffa_Euro REAL, art_Aliquota_IVA "
    "INTEGER)",
    "CREATE TABLE IVA (IVA_Codice INTEGER PRIMARY KEY AUTOINCREMENT, IVA_Aliquota REAL, "
    "IVA_Descrizione TEXT COLLATE FOLD)",
    "CREATE TABLE Pagamenti (pag_Codice TEXT COLLATE FOLD NOT NULL PRIMARY KEY, pag_Descrizione TEXT COLLATE "
    "FOLD)",
    "CREATE TABLE Banche (ba_Descrizione TEXT COLLATE FOLD NOT NULL PRIMARY KEY)",
    "CREATE TABLE Impostazione (imp_Denominazione TEXT COLLATE FOLD, imp_Indirizzo TEXT COLLATE FOLD, "
    "imp_CAP TEXT COLLATE FOLD, imp_Localita TEXT COLLATE FOLD, imp_Partita_Iva TEXT COLLATE FOLD, "
    "imp_Codice_Fiscale TEXT COLLATE FOLD, imp_Camera_Commercio TEXT COLLATE FOLD, imp_Banca TEXT COLLATE "
    "FOLD, "
    "imp_Conto TEXT COLLATE FOLD, imp_ABI TEXT COLLATE FOLD, imp_CAB TEXT COLLATE FOLD, imp_CIN TEXT COLLATE "
    "FOLD, "
    "imp_Path_Acroread TEXT COLLATE FOLD, imp_Stampa_Intestazione BOOLEAN DEFAULT 0, "
    "imp_Stampa_Banca BOOLEAN DEFAULT 0)",
    "CREATE TABLE [Prima Nota] (pn_id INTEGER PRIMARY KEY AUTOINCREMENT, pn_Data DATE, "
    "pn_Descrizione TEXT COLLATE FOLD, pn_Entrata_Lire REAL, pn_Uscita_Lire REAL, pn_Entrata_Euro REAL, "
    "pn_Uscita_Euro REAL, pn_Note TEXT COLLATE FOLD)",
};

// The electronic invoice's data. The company's province, country, tax regime, REA
// registration and the progressive of the next file; the customers' recipient code, PEC address,
// province and country; the Natura of the VAT codes at 0%; the invoice a credit note corrects.
// The VAT code the program creates as "Esente art. 10" is an exempt operation (N4).
const char* const kMainElectronicInvoice[] = {
    "ALTER TABLE Impostazione ADD COLUMN imp_Provincia TEXT",
    "ALTER TABLE Impostazione ADD COLUMN imp_Nazione TEXT DEFAULT 'IT'",
    "ALTER TABLE Impostazione ADD COLUMN imp_Regime_Fiscale TEXT DEFAULT 'RF01'",
    "ALTER TABLE Impostazione ADD COLUMN imp_REA_Ufficio TEXT",
    "ALTER TABLE Impostazione ADD COLUMN imp_REA_Numero TEXT",
    "ALTER TABLE Impostazione ADD COLUMN imp_Progressivo_Invio INTEGER DEFAULT 1",
    "ALTER TABLE Anagrafica ADD COLUMN anag_Codice_Destinatario TEXT DEFAULT '0000000'",
    "ALTER TABLE Anagrafica ADD COLUMN anag_PEC TEXT",
    "ALTER TABLE Anagrafica ADD COLUMN anag_Provincia TEXT",
    "ALTER TABLE Anagrafica ADD COLUMN anag_Nazione TEXT DEFAULT 'IT'",
    "ALTER TABLE IVA ADD COLUMN IVA_Natura TEXT",
    "ALTER TABLE NotaCredito ADD COLUMN fat_Numero_Fattura_Rettificata TEXT",
    "ALTER TABLE NotaCredito ADD COLUMN fat_Data_Fattura_Rettificata DATE",
    "UPDATE IVA SET IVA_Natura = 'N4' WHERE IVA_Aliquota = 0 AND IVA_Descrizione = 'Esente art. 10'",
};

// Version 4: the VAT code the settings give a line stored without one. A file of an earlier version
// keeps the rule it had (the kind's entry of its VAT list) until the user chooses a code.
const char* const kMainDefaultVat[] = {
    "ALTER TABLE Impostazione ADD COLUMN imp_IVA_Predefinita INTEGER",
};

// Version 5: the record of every electronic-invoice file written: the document it carries (its
// header table, number and date), its progressive and name, when it was written, a digest of its bytes
// (a file left half-written by an interrupted export is told from the one recorded), and its state
// with the exchange system: "Da inviare", "Inviata", "Consegnata", "Scartata" (with the codes and
// text of the rejection), "Non consegnata". The payment terms of the payment types.
const char* const kMainSentFiles[] = {
    "CREATE TABLE FattureElettroniche (fe_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "fe_Tipo TEXT NOT NULL, fe_Numero TEXT NOT NULL COLLATE NOCASE, fe_Data_Documento DATE, fe_Progressivo "
    "INTEGER NOT NULL, "
    "fe_File TEXT NOT NULL UNIQUE COLLATE NOCASE, fe_Data_Ora TEXT NOT NULL, fe_Impronta TEXT, "
    "fe_Stato TEXT NOT NULL DEFAULT 'Da inviare', fe_Data_Stato TEXT, fe_Codici_Errore TEXT, "
    "fe_Errore TEXT)",
    "CREATE INDEX FattureElettroniche_Documento ON FattureElettroniche (fe_Tipo, fe_Numero)",
    // How each payment type is paid: the FatturaPA method (MP01 to MP23; none, no payment data in the
    // file), the days of its instalments ("30 60 90"; none, at once), whether they fall due at the
    // end of the month and whether the money goes to the company's account (its IBAN in the file).
    "ALTER TABLE Pagamenti ADD COLUMN pag_Modalita TEXT",
    "ALTER TABLE Pagamenti ADD COLUMN pag_Giorni TEXT",
    "ALTER TABLE Pagamenti ADD COLUMN pag_Fine_Mese BOOLEAN DEFAULT 0",
    "ALTER TABLE Pagamenti ADD COLUMN pag_IBAN BOOLEAN DEFAULT 0",
    // The payment types the program created get their terms.
    "UPDATE Pagamenti SET pag_Modalita = 'MP01' WHERE pag_Codice = '01' AND pag_Descrizione = 'Rimessa "
    "diretta'",
    "UPDATE Pagamenti SET pag_Modalita = 'MP05', pag_Giorni = '30', pag_IBAN = 1 WHERE pag_Codice = '02' AND "
    "pag_Descrizione = 'Bonifico bancario 30 gg'",
    "UPDATE Pagamenti SET pag_Modalita = 'MP12', pag_Giorni = '30 60', pag_Fine_Mese = 1 WHERE pag_Codice = "
    "'03' "
    "AND pag_Descrizione = 'Ri.Ba. 30/60 gg'",
};

// Version 6: the register of received electronic invoices: one row for each body of a supplier's file, with
// its figures, its VAT summary per rate and its instalments; the file itself is kept as it came (the signed
// envelope too) and read again for its lines. A supplier's document is recorded once.
const char* const kMainReceivedInvoices[] = {
    "CREATE TABLE FattureRicevute (fr_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "fr_Fornitore INTEGER NOT NULL, fr_Numero TEXT NOT NULL COLLATE NOCASE, fr_Data DATE NOT NULL, "
    "fr_Tipo TEXT NOT NULL COLLATE NOCASE, fr_Divisa TEXT COLLATE NOCASE, fr_Imponibile REAL, fr_IVA REAL, "
    "fr_Totale REAL, fr_Modalita_Pagamento TEXT COLLATE NOCASE, fr_Condizioni_Pagamento TEXT COLLATE NOCASE, "
    "fr_Pagato BOOLEAN DEFAULT 0, fr_Data_Pagamento DATE, fr_Firmata BOOLEAN DEFAULT 0, "
    "fr_Nome_File TEXT COLLATE NOCASE, fr_Corpo INTEGER NOT NULL DEFAULT 1, fr_File BLOB NOT NULL, "
    "fr_Data_Ora_Importazione TEXT NOT NULL, UNIQUE (fr_Fornitore, fr_Numero, fr_Data))",
    "CREATE INDEX FattureRicevute_Data ON FattureRicevute (fr_Data)",
    "CREATE TABLE FattureRicevuteRiepilogo (frr_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "frr_Fattura INTEGER NOT NULL, frr_Aliquota REAL, frr_Natura TEXT COLLATE NOCASE, frr_Imponibile REAL, "
    "frr_Imposta REAL, frr_Esigibilita TEXT COLLATE NOCASE)",
    "CREATE INDEX FattureRicevuteRiepilogo_Fattura ON FattureRicevuteRiepilogo (frr_Fattura)",
    "CREATE TABLE FattureRicevuteScadenze (frs_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "frs_Fattura INTEGER NOT NULL, frs_Modalita TEXT COLLATE NOCASE, frs_Scadenza DATE, frs_Importo REAL)",
    "CREATE INDEX FattureRicevuteScadenze_Fattura ON FattureRicevuteScadenze (frs_Fattura)",
};

// Version 7: which document was made from which. A row names the document made (its header table and
// number) and the one it was made from: a quote taken up into an invoice or a delivery note, a
// delivery note invoiced, an invoice corrected by a credit note. A quote or a delivery note is taken
// up once; an invoice may be corrected by several credit notes. The headers keep their columns, so
// exchange files keep their layout.
const char* const kMainDocumentLinks[] = {
    "CREATE TABLE DocumentiCollegati (dc_Id INTEGER PRIMARY KEY AUTOINCREMENT, dc_Tipo TEXT NOT NULL, "
    "dc_Numero TEXT NOT NULL COLLATE NOCASE, dc_Origine_Tipo TEXT NOT NULL, dc_Origine_Numero TEXT NOT NULL "
    "COLLATE NOCASE)",
    "CREATE INDEX DocumentiCollegati_Documento ON DocumentiCollegati (dc_Tipo, dc_Numero)",
    "CREATE UNIQUE INDEX DocumentiCollegati_Origine ON DocumentiCollegati (dc_Origine_Tipo, "
    "dc_Origine_Numero) WHERE dc_Origine_Tipo <> 'Fattura'",
};

// Version 8: a private customer's first name and surname, which the electronic invoice states apart
// (empty: taken from the name); whether the virtual stamp duty is charged to the customer, as a line
// of the invoice, or borne by the company.
const char* const kMainPersonAndStamp[] = {
    "ALTER TABLE Anagrafica ADD COLUMN anag_Nome TEXT",
    "ALTER TABLE Anagrafica ADD COLUMN anag_Cognome TEXT",
    "ALTER TABLE Impostazione ADD COLUMN imp_Bollo_Cliente BOOLEAN DEFAULT 0",
};

// Version 9: what customers paid of each instalment of an invoice, kept by the instalment's due date (the
// instalments themselves follow the invoice and its payment terms); and the subject and text of the
// e-mail that carries a document, with the placeholders {documento}, {numero}, {data}, {cliente},
// {azienda}.
const char* const kMainPaymentsAndMail[] = {
    "CREATE TABLE PagamentiRate (pr_Id INTEGER PRIMARY KEY AUTOINCREMENT, pr_Fattura TEXT NOT NULL COLLATE "
    "NOCASE, pr_Scadenza TEXT NOT NULL, pr_Data_Pagamento TEXT NOT NULL, pr_Importo REAL NOT NULL)",
    "CREATE INDEX PagamentiRate_Fattura ON PagamentiRate (pr_Fattura, pr_Scadenza)",
    "ALTER TABLE Impostazione ADD COLUMN imp_Email_Oggetto TEXT DEFAULT '{documento} n. {numero} del {data}'",
    "ALTER TABLE Impostazione ADD COLUMN imp_Email_Testo TEXT DEFAULT 'Gentile {cliente},\n\nin allegato "
    "{documento} n. {numero} del {data}.\n\nCordiali saluti\n{azienda}'",
};

const char* const kLogVersion1[] = {
    "CREATE TABLE metadata (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE debby (deb_id INTEGER PRIMARY KEY AUTOINCREMENT, deb_Classe TEXT COLLATE FOLD, "
    "deb_Data_Ora TEXT COLLATE FOLD, deb_err_Numero INTEGER, deb_Err_Descrizione TEXT COLLATE FOLD, "
    "deb_Err_Routine TEXT COLLATE FOLD, deb_Err_Nota TEXT COLLATE FOLD)",
};

// What a new main file holds: the settings record, the usual VAT codes and payment types.
// pag_Codice is a two-character text code.
const char* const kMainFirstContents[] = {
    "INSERT INTO Impostazione (imp_Stampa_Intestazione, imp_Stampa_Banca) VALUES (0, 0)",
    "INSERT INTO IVA (IVA_Aliquota, IVA_Descrizione) VALUES (22, 'Aliquota ordinaria 22%'), "
    "(10, 'Aliquota ridotta 10%'), (5, 'Aliquota ridotta 5%'), (4, 'Aliquota minima 4%'), (0, 'Esente art. "
    "10')",
    "INSERT INTO Pagamenti (pag_Codice, pag_Descrizione, pag_Modalita, pag_Giorni, pag_Fine_Mese, pag_IBAN) "
    "VALUES ('01', 'Rimessa diretta', 'MP01', NULL, 0, 0), ('02', 'Bonifico bancario 30 gg', 'MP05', '30', "
    "0, 1), "
    "('03', 'Ri.Ba. 30/60 gg', 'MP12', '30 60', 1, 0)",
    "UPDATE IVA SET IVA_Natura = 'N4' WHERE IVA_Aliquota = 0",
    // A line typed without a VAT code is an ordinary sale, not an exempt one.
    "UPDATE Impostazione SET imp_IVA_Predefinita = (SELECT IVA_Codice FROM IVA WHERE IVA_Aliquota = 22)",
};

template <size_t N>
Migration statements(const char* const (&list)[N]) {
    return [&list](Connection& connection) {
        for (const char* sql : list) connection.exec(QString::fromUtf8(sql));
    };
}

// The first columns of a query's rows, read to the end so no statement stays open.
QList<QVariantList> rows(Connection& connection, const QString& sql, const QVariantList& parameters = {}) {
    QList<QVariantList> result;
    Statement statement = connection.statement(sql);
    statement.bind(parameters);
    while (statement.step()) {
        QVariantList row;
        for (int column = 0; column < statement.columnCount(); ++column) row.append(statement.value(column));
        result.append(row);
    }
    return result;
}

// Version 3: the file becomes an ordinary SQLite file. Text columns compare with the engine's own
// NOCASE instead of the program's collation, so every SQLite tool can sort, index and write them
// (the program asks for its accent-aware order in its statements); the settings table gets a key.
// Each table is rebuilt, its rows, indexes and counters kept.
void ordinaryFile(Connection& connection) {
    static const QRegularExpression programCollation(QStringLiteral("\\bCOLLATE\\s+FOLD\\b"),
                                                     QRegularExpression::CaseInsensitiveOption);
    const QString nocase = QStringLiteral("COLLATE NOCASE");
    const QString rebuilt = QStringLiteral("tessaro_rebuilt");
    const auto counters = rows(connection, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    // The name index served the program's own order, which no index can hold now.
    const auto indexes = rows(connection, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                                         "AND sql IS NOT NULL AND name <> "
                                                         "'Anagrafica_Denominazione'"));
    const auto tables = rows(connection, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = "
                                                        "'table' AND substr(name, 1, 7) <> 'sqlite_'"));
    for (const QVariantList& definition : tables) {
        const QString table = definition[0].toString();
        const QString quoted = u'[' + table + u']';
        QStringList columns;
        for (const QVariantList& column :
             rows(connection, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            columns.append(u'[' + column[0].toString() + u']');
        const QString columnList = columns.join(QStringLiteral(", "));
        QString body = definition[1].toString();
        body = body.mid(body.indexOf(u'(') + 1);
        body.replace(programCollation, nocase);
        if (table == u"Impostazione")
            body.prepend(QStringLiteral("imp_Id INTEGER PRIMARY KEY AUTOINCREMENT, "));
        connection.exec(QStringLiteral("CREATE TABLE %1 (%2").arg(rebuilt, body));
        connection.exec(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(rebuilt, columnList, quoted));
        connection.exec(QStringLiteral("DROP TABLE %1").arg(quoted));
        connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, quoted));
    }
    for (const QVariantList& index : indexes)
        connection.exec(index[0].toString().replace(programCollation, nocase));
    for (const QVariantList& counter : counters) {
        connection.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {counter[0]});
        connection.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), counter);
    }
}

const std::vector<Migration>& mainMigrations() {
    static const std::vector<Migration> migrations = {
        statements(kMainVersion1),      statements(kMainElectronicInvoice), ordinaryFile,
        statements(kMainDefaultVat),    statements(kMainSentFiles),         statements(kMainReceivedInvoices),
        statements(kMainDocumentLinks), statements(kMainPersonAndStamp),    statements(kMainPaymentsAndMail)};
    return migrations;
}

const std::vector<Migration>& logMigrations() {
    static const std::vector<Migration> migrations = {statements(kLogVersion1)};
    return migrations;
}

int pragmaValue(Connection& connection, const char* pragma) {
    Statement statement = connection.statement(QString::fromLatin1(pragma));
    return statement.step() ? statement.value(0).toInt() : 0;
}

void setHeader(Connection& connection, int applicationId, int version) {
    connection.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId));
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QByteArray digest(const QByteArray& salt, const QString& password) {
    return QCryptographicHash::hash(QByteArray(salt + password.toUtf8()), QCryptographicHash::Sha256);
}

// Runs the body in one transaction: all of it lands in the file, or none.
template <typename Body>
void inTransaction(Connection& connection, Body body) {
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        body();
        connection.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // The engine rolled back by itself already.
        }
        throw;
    }
}

}  // namespace

int mainVersion() {
    return static_cast<int>(mainMigrations().size());
}
int logVersion() {
    return static_cast<int>(logMigrations().size());
}

bool isDocumentNumber(const QString& column) {
    static const QStringList numbers = {QStringLiteral("fat_Numero"), QStringLiteral("df_Numero_Fattura"),
                                        QStringLiteral("df_Numero_NotaCredito"),
                                        QStringLiteral("df_Numero_Preventivo")};
    return numbers.contains(column);
}

namespace {

const QByteArray kEngineHeader("SQLite format 3\0", 16);

[[noreturn]] void refuseDamaged(const QString& path, const QString& detail = {}) {
    qCWarning(lcData) << "damaged file" << path << detail;
    throw DbError(DbError::Kind::Damaged, DbError::DamagedNumber,
                  QStringLiteral("L'archivio \"%1\" è danneggiato: il file è incompleto o alcune sue parti "
                                 "non si possono leggere. Usare \"Ripristina Database\" per recuperare i "
                                 "dati ancora leggibili, oppure rimettere al suo posto l'ultimo backup.")
                      .arg(path));
}

// Whether the file's own header says it is a file of the program, read byte by byte: it still
// says so when the engine cannot read the file any more. A header cut short is taken as ours, a
// file of any program being damaged when it ends inside its header.
bool headerIsOurs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100) return !header.isEmpty() && kEngineHeader.startsWith(header.left(16));
    if (!header.startsWith(kEngineHeader)) return false;
    const auto byte = [&](int at) { return quint32(quint8(header[at])); };
    const int applicationId = int(byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71));
    return applicationId == kMainApplicationId || applicationId == kLogApplicationId;
}

}  // namespace

void requireEngineFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(kEngineHeader.size()) == kEngineHeader) {
        // Less than the header: a file the engine would take for an empty one and fill.
        if (file.size() < 100) refuseDamaged(path, QStringLiteral("cut inside its header"));
        return;
    }
    if (file.size() > 0 && headerIsOurs(path)) refuseDamaged(path, QStringLiteral("cut inside its header"));
    throw DbError(
        DbError::Kind::NotADatabase, DbError::NotADatabaseNumber,
        QStringLiteral("Il file \"%1\" non è un database di Tessaro e non può essere aperto.").arg(path));
}

Identity identify(Connection& connection) {
    try {
        Identity identity;
        identity.applicationId = pragmaValue(connection, "PRAGMA application_id");
        identity.version = pragmaValue(connection, "PRAGMA user_version");
        identity.objectCount = pragmaValue(connection, "SELECT count(*) FROM sqlite_master");
        return identity;
    } catch (const DbError& error) {
        if (error.kind() == DbError::Kind::Locked) throw;
        // A file of the program the engine cannot read (cut short, pages overwritten) is damaged.
        if (headerIsOurs(connection.path())) refuseDamaged(connection.path(), error.description());
        throw DbError(
            DbError::Kind::NotADatabase, DbError::NotADatabaseNumber,
            QStringLiteral("Il file \"%1\" non è un database di Tessaro e non può essere aperto. (%2)")
                .arg(connection.path(), error.description()));
    }
}

void requireKnown(const Identity& identity, const QString& path) {
    int current = 0;
    if (identity.applicationId == kMainApplicationId) {
        current = mainVersion();
    } else if (identity.applicationId == kLogApplicationId) {
        current = logVersion();
    } else {
        throw DbError(
            DbError::Kind::NotADatabase, DbError::NotADatabaseNumber,
            QStringLiteral("Il file \"%1\" non è un database di Tessaro e non può essere aperto.").arg(path));
    }
    if (identity.version > current) {
        throw DbError(
            DbError::Kind::NewerVersion, DbError::NewerVersionNumber,
            QStringLiteral("Il database \"%1\" è stato creato da una versione più recente di Tessaro e non "
                           "può essere aperto con questa versione del programma.")
                .arg(path));
    }
}

void upgradeMain(Connection& connection, int fromVersion, int toVersion) {
    const auto& migrations = mainMigrations();
    inTransaction(connection, [&] {
        for (int version = fromVersion + 1; version <= toVersion; ++version)
            migrations[size_t(version) - 1](connection);
        // The first contents are written for the current schema.
        if (fromVersion == 0 && toVersion == mainVersion()) {
            for (const char* sql : kMainFirstContents) connection.exec(QString::fromUtf8(sql));
        }
        setHeader(connection, kMainApplicationId, toVersion);
    });
}

void createLog(Connection& connection, const QString& password) {
    inTransaction(connection, [&] {
        for (const Migration& migration : logMigrations()) migration(connection);
        QByteArray salt(16, Qt::Uninitialized);
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
        connection.exec(QStringLiteral("INSERT INTO metadata (key, value) VALUES ('password', ?)"),
                        {QString::fromLatin1(
                            QByteArray("sha256:" + salt.toHex() + ':' + digest(salt, password).toHex()))});
        setHeader(connection, kLogApplicationId, logVersion());
    });
}

namespace {

using Layout = QList<QPair<QString, QStringList>>;  // tables with their columns

Layout layoutOf(Connection& connection) {
    Layout layout;
    for (const QVariantList& table :
         rows(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                         "substr(name, 1, 7) <> 'sqlite_' ORDER BY name"))) {
        QStringList columns;
        for (const QVariantList& column :
             rows(connection, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table[0]}))
            columns.append(column[0].toString());
        layout.append({table[0].toString(), columns});
    }
    return layout;
}

}  // namespace

void requireComplete(Connection& connection) {
    // What the program expects is what its migrations build.
    static const Layout expected = [] {
        auto model = Connection::openFile(QStringLiteral(":memory:"), Connection::Access::Create,
                                          Connection::Reuse::Fresh);
        upgradeMain(*model, 0);
        return layoutOf(*model);
    }();
    QHash<QString, QStringList> present;
    for (const auto& [table, columns] : layoutOf(connection)) present.insert(table.toCaseFolded(), columns);
    QStringList missing;
    for (const auto& [table, columns] : expected) {
        const auto it = present.constFind(table.toCaseFolded());
        if (it == present.constEnd()) {
            missing.append(QStringLiteral("la tabella %1").arg(table));
            continue;
        }
        for (const QString& column : columns) {
            if (!it->contains(column, Qt::CaseInsensitive))
                missing.append(QStringLiteral("il campo %1 della tabella %2").arg(column, table));
        }
    }
    if (missing.isEmpty()) return;
    throw DbError(
        DbError::Kind::Damaged, DbError::DamagedNumber,
        QStringLiteral("L'archivio \"%1\" è danneggiato: mancano %2.\nUsare \"Ripristina Database\" nel menu "
                       "Utilità.")
            .arg(connection.path(), missing.join(QStringLiteral(", "))));
}

QStringList restoreMissing(Connection& connection) {
    auto model = Connection::openFile(QStringLiteral(":memory:"), Connection::Access::Create,
                                      Connection::Reuse::Fresh);
    upgradeMain(*model, 0);
    QHash<QString, QPair<QString, QStringList>> present;  // by folded name: the file's name, columns
    for (const auto& [table, columns] : layoutOf(connection))
        present.insert(table.toCaseFolded(), {table, columns});
    static const QRegularExpression createTable(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"[^\"]*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString rebuilt = QStringLiteral("tessaro_ricostruita");
    const auto bracketed = [](const QString& name) -> QString { return u'[' + name + u']'; };

    QStringList restored;
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const auto& [table, columns] : layoutOf(*model)) {
            const QString create =
                rows(*model,
                     QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {table})
                    .value(0)
                    .value(0)
                    .toString();
            QStringList others;  // its indexes, made again after the table
            for (const QVariantList& row :
                 rows(*model,
                      QStringLiteral(
                          "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type <> 'table' AND "
                          "sql IS NOT NULL"),
                      {table}))
                others << row.value(0).toString();
            const auto found = present.constFind(table.toCaseFolded());
            if (found == present.constEnd()) {
                connection.exec(create);
                // What a new archive holds in it (the settings record, the VAT codes...).
                const QList<QVariantList> first =
                    rows(*model, QStringLiteral("SELECT * FROM %1").arg(bracketed(table)));
                for (const QVariantList& row : first)
                    connection.exec(
                        QStringLiteral("INSERT INTO %1 VALUES (?%2)")
                            .arg(bracketed(table), QStringLiteral(", ?").repeated(row.size() - 1)),
                        row);
                for (const QString& sql : others) connection.exec(sql);
                restored
                    << (first.isEmpty()
                            ? QStringLiteral("la tabella %1, vuota: i dati che conteneva sono andati persi")
                                  .arg(table)
                            : QStringLiteral("la tabella %1, con i valori di un archivio nuovo: i dati che "
                                             "conteneva sono andati persi")
                                  .arg(table));
                continue;
            }
            const auto& [name, had] = *found;
            QStringList kept;
            QStringList lost;
            for (const QString& column : columns)
                (had.contains(column, Qt::CaseInsensitive) ? kept : lost) << column;
            if (lost.isEmpty()) continue;
            // A column cannot always be added in place (a key, a required value): the table is made
            // again as the schema says and its rows copied across.
            const QRegularExpressionMatch match = createTable.match(create);
            if (!match.hasMatch())
                throw DbError(DbError::Kind::Other, DbError::EngineFailure,
                              QStringLiteral("Impossibile ricreare la tabella %1.").arg(table));
            QString sql = create;
            sql.replace(match.capturedStart(1), match.capturedLength(1), bracketed(rebuilt));
            connection.exec(sql);
            QStringList list;
            for (const QString& column : kept) list << bracketed(column);
            if (!list.isEmpty())
                connection.exec(
                    QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                        .arg(bracketed(rebuilt), list.join(QStringLiteral(", ")), bracketed(name)));
            const QVariant counter =
                rows(
                    connection,
                    QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? AND EXISTS (SELECT 1 FROM "
                                   "sqlite_master WHERE name = 'sqlite_sequence')"),
                    {name})
                    .value(0)
                    .value(0);
            connection.exec(QStringLiteral("DROP TABLE %1").arg(bracketed(name)));
            connection.exec(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(bracketed(rebuilt), bracketed(table)));
            if (!counter.isNull())
                connection.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                                {counter, table});
            for (const QString& sql : others) connection.exec(sql);
            for (const QString& column : lost)
                restored << QStringLiteral("il campo %1 della tabella %2, vuoto").arg(column, table);
        }
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        connection.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return restored;
}

QString passwordOf(const QString& connect) {
    for (const QString& part : connect.split(u';')) {
        if (part.startsWith(QLatin1StringView("PWD="), Qt::CaseInsensitive)) return part.mid(4);
    }
    return {};
}

void checkPassword(Connection& connection, const QString& password) {
    Statement statement =
        connection.statement(QStringLiteral("SELECT value FROM metadata WHERE key = 'password'"));
    if (!statement.step()) return;
    const QList<QByteArray> parts = statement.value(0).toString().toLatin1().split(':');
    if (parts.size() == 3 && parts[0] == "sha256" &&
        digest(QByteArray::fromHex(parts[1]), password) == QByteArray::fromHex(parts[2]))
        return;
    throw DbError(DbError::Kind::BadPassword, DbError::BadPasswordNumber,
                  QStringLiteral("Password non valida."));
}

}  // namespace data::schema
