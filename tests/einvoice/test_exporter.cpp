/*
 * Tests the export from the database rows to the files on disk and to the record of sent files.
 * The fixture fills a fresh database with the company, one customer and the VAT codes looked up by
 * rate. It offers helpers that insert documents and lines as the editor writes them, and exportAll
 * passes every document of 2026 to exportDocuments with the schema from sampleinvoice. Each test
 * then checks the files written, the result's files, refusals, skipped documents and stop reasons,
 * the message built from them, the progressive in Impostazione and the record read through
 * sentFiles and filesOfDocument. Questions and warnings go to lambdas that record them.
 */
#include "data/database.h"
#include "einvoice/arithmeticchecks.h"
#include "einvoice/exporter.h"
#include "einvoice/invoicesource.h"
#include "einvoice/sentfiles.h"
#include "sampleinvoice.h"
#include "support/programfolderfixture.h"
#include "tables/settingsrecord.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace einvoice;

namespace {

// Joins messages one per line as a std::string, so a failing assertion can print them after <<.
std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A database with the company's data complete, a customer and the usual VAT codes, plus a 20% code.
class ExporterTest : public ::testing::Test {
protected:
    // Each test opens its own database in the fixture's folder. The company data, province
    // included, is filled so that the export is not stopped before it starts.
    void SetUp() override {
        db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
        db->execute(QStringLiteral(
            "update Impostazione set imp_Denominazione = 'Tessaro S.n.c.', imp_Partita_Iva = '01234567897', "
            "imp_Indirizzo = 'Via Roma 1', imp_CAP = '20100', imp_Localita = 'Milano', imp_Provincia = "
            "'MI'"));
        // The default customer has a VAT number and an empty tax code.
        customer = addCustomer(QStringLiteral("Bianchi S.r.l."), QStringLiteral("12345678903"), QString());
        vat22 = vatCode(22);
        vat10 = vatCode(10);
        vat4 = vatCode(4);
        exempt = vatCode(0);
        // A 20% rate is added here because the tests need one, and vat20 is read only after the
        // insert.
        db->execute(
            QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (20, 'Aliquota 20%')"));
        vat20 = vatCode(20);
    }

    // The tests refer to VAT codes only through this lookup by rate, never by a literal code.
    QVariant vatCode(double rate) {
        return db->scalar(QStringLiteral("select IVA_Codice from IVA where IVA_Aliquota = ?"), {rate});
    }
    QVariant addCustomer(const QString& name, const QString& vat, const QString& taxCode) {
        db->execute(QStringLiteral(
                        "insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Codice_Fiscale, "
                        "anag_Indirizzo, anag_Cap, anag_Località) values (?, ?, ?, 'Corso Italia 10', "
                        "'10121', 'Torino')"),
                    {name, vat, taxCode});
        // The new customer's counter is taken as the highest anag_Contatore, which assumes the
        // counter grows with each insert.
        return db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
    }
    // The table name is put into the SQL text with arg because a table name cannot be a bound
    // parameter. The values are still bound.
    void addDocument(const char* table, const QString& number, const QString& date, const QVariant& who) {
        db->execute(
            QStringLiteral("insert into %1 (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)")
                .arg(QLatin1StringView(table)),
            {number, date, who});
    }
    // A line as the editor writes it: the amount is price times quantity to the cent.
    void addLine(const char* table, const char* numberColumn, const QString& number,
                 const QString& description, double quantity, double price, const QVariant& vat) {
        // Quantity and price are bound twice, once for their columns and once for the rounded
        // product. So 3 × 0,333 stores an amount of 1,00, since 0,999 rounds to two decimals.
        db->execute(QStringLiteral(
                        "insert into [%1] (%2, df_Descrizione, df_Quantità, df_Prezzo, df_Importo, df_IVA) "
                        "values (?, ?, ?, ?, round(? * ?, 2), ?)")
                        .arg(QLatin1StringView(table), QLatin1StringView(numberColumn)),
                    {number, description, quantity, price, quantity, price, vat});
    }
    void addInvoiceLine(const QString& number, const QString& description, double quantity, double price,
                        const QVariant& vat) {
        addLine("Dettaglio Fattura", "df_Numero_Fattura", number, description, quantity, price, vat);
    }

    // The whole of 2026 goes to the folder "fatture elettroniche" in the program folder. The
    // optional question and warning arguments keep their defaults.
    ExportResult exportAll() {
        InvoiceSource source(*db);
        return exportDocuments(*db, einvoice_test::builtSchema(),
                               folder.file(QStringLiteral("fatture elettroniche")),
                               source.documentsBetween(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    }
    // An empty array stands for a file that could not be opened, so the tests check for it with
    // isEmpty.
    QByteArray written(const QString& name) {
        QFile file(folder.file(QStringLiteral("fatture elettroniche/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing_support::ProgramFolderFixture folder;
    std::unique_ptr<data::Database> db;
    QVariant customer, vat22, vat10, vat4, exempt, vat20;
};

}  // namespace

// Six documents cover several rates, an exempt line, the half-cent roundings, a customer whose
// text needs escaping and exceeds the length limits, and a credit note that corrects 26-00001.
// Each must pass both the schema and the arithmetic checks.
TEST_F(ExporterTest, EveryDocumentOfTheTableGivesAFileThatPassesEveryCheck) {
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 2, 50, vat22);
    db->execute(
        QStringLiteral("update Fattura set fat_Nota = 'Consegna\nurgente' where fat_Numero = '26-00001'"));

    addDocument("Fattura", "26-00002", "2026-01-11", customer);
    // 100 × 0,12 stores 12,00. The Pasto line stores 1,00 (3 × 0,333 rounded).
    addInvoiceLine("26-00002", "Viti", 100, 0.12, vat22);
    addInvoiceLine("26-00002", "Libro", 1, 50, vat4);
    addInvoiceLine("26-00002", "Pasto", 3, 0.333, vat10);

    addDocument("Fattura", "26-00003", "2026-01-12", customer);
    addInvoiceLine("26-00003", "Servizio", 1, 100, vat22);
    addInvoiceLine("26-00003", "Corso di formazione", 1, 30, exempt);

    addDocument("Fattura", "26-00004", "2026-01-13", customer);
    addInvoiceLine("26-00004", "Rounding at ten", 1, 10.05, vat10);
    addInvoiceLine("26-00004", "Rounding at twenty", 1, 0.05, vat20);

    // The name holds characters that XML must escape, a typographic apostrophe, an emoji and 300
    // extra letters. The customer has no VAT number, only a tax code.
    const QVariant awkward =
        addCustomer(QStringLiteral("Rossi & <Figli> \"L\u2019Ape\" \U0001F41D ") + QString(300, u'x'),
                    QString(), QStringLiteral("RSSMRA85T10A562S"));
    addDocument("Fattura", "26-00005", "2026-01-14", awkward);
    addInvoiceLine("26-00005",
                   QStringLiteral("Descrizione <lunga> & \"strana\" \U0001F600 ") + QString(1500, u'd'), 1,
                   1000, vat22);

    addDocument("NotaCredito", "26-00001", "2026-01-20", customer);
    db->execute(
        QStringLiteral("update NotaCredito set fat_Numero_Fattura_Rettificata = '26-00001', "
                       "fat_Data_Fattura_Rettificata = '2026-01-10'"));
    addLine("Dettaglio Nota Credito", "df_Numero_NotaCredito", "26-00001", "Storno consulenza", 1, 50, vat22);

    const ExportResult result = exportAll();
    EXPECT_TRUE(result.refusals.isEmpty()) << joined(result.refusals);
    EXPECT_TRUE(result.stopReasons.isEmpty()) << joined(result.stopReasons);
    ASSERT_EQ(result.files.size(), 6);
    // The files are expected in the order the documents were given, the nth named with progressive
    // n padded to five digits.
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("IT01234567897_%1.xml").arg(n, 5, 10, QLatin1Char('0'));
        EXPECT_EQ(QFileInfo(result.files.at(n - 1)).fileName(), name);
        const QByteArray xml = written(name);
        ASSERT_FALSE(xml.isEmpty()) << name.toStdString();
        EXPECT_TRUE(einvoice_test::builtSchema().validate(xml).isEmpty())
            << joined(einvoice_test::builtSchema().validate(xml));
        EXPECT_TRUE(arithmeticProblems(xml).isEmpty()) << joined(arithmeticProblems(xml));
    }
    // Six files from progressive 1 leave 7 as the next one to use.
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 7);

    // The figures are the breakdown's: 10,05 at 10% pays 1,01 (a half cent goes up), 0,05 at 20% 0,01.
    const QByteArray rounding = written(QStringLiteral("IT01234567897_00004.xml"));
    EXPECT_TRUE(rounding.contains(
        "<ImponibileImporto>10.05</ImponibileImporto>\n                <Imposta>1.01</Imposta>"));
    EXPECT_TRUE(rounding.contains(
        "<ImponibileImporto>0.05</ImponibileImporto>\n                <Imposta>0.01</Imposta>"));
    // 10,05 + 1,01 + 0,05 + 0,01 gives the total of 11,12.
    EXPECT_TRUE(rounding.contains("<ImportoTotaleDocumento>11.12</ImportoTotaleDocumento>"));
    // The newline in the note becomes a space in Causale.
    EXPECT_TRUE(
        written(QStringLiteral("IT01234567897_00001.xml")).contains("<Causale>Consegna urgente</Causale>"));
    const QByteArray exemptFile = written(QStringLiteral("IT01234567897_00003.xml"));
    // The database's own 0% code is written with Natura N4.
    EXPECT_TRUE(exemptFile.contains("<Natura>N4</Natura>"));
    const QByteArray note = written(QStringLiteral("IT01234567897_00006.xml"));
    EXPECT_TRUE(note.contains("<TipoDocumento>TD04</TipoDocumento>"));
    EXPECT_TRUE(note.contains("<IdDocumento>26-00001</IdDocumento>"));
    EXPECT_EQ(exportMessage(result),
              QStringLiteral("Sono state create 6 fatture elettroniche nella cartella\n") +
                  QDir::toNativeSeparators(folder.file(QStringLiteral("fatture elettroniche"))));
}

// Three documents should be refused: a customer with neither VAT number nor tax code, a document
// without lines, and a line at a new 0% code without a nature. The fourth, with a zero-price gift
// and a return of quantity -1, is accepted. Refused documents use no progressive, so the one file
// is 00001 and the counter ends at 2.
TEST_F(ExporterTest, BadDocumentsAreListedAndNeverWritten) {
    const QVariant nobody = addCustomer(QStringLiteral("Verdi Mario"), QString(), QString());
    db->execute(QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (0, 'Fuori campo')"));
    // The code just inserted is taken as the highest IVA_Codice.
    const QVariant outside = db->scalar(QStringLiteral("select max(IVA_Codice) from IVA"));
    addDocument("Fattura", "26-00001", "2026-02-01", nobody);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    addDocument("Fattura", "26-00002", "2026-02-02", customer);
    addDocument("Fattura", "26-00003", "2026-02-03", customer);
    addInvoiceLine("26-00003", "Spedizione", 1, 10, outside);
    addDocument("Fattura", "26-00004", "2026-02-04", customer);
    addInvoiceLine("26-00004", "Omaggio", 1, 0, vat22);
    addInvoiceLine("26-00004", "Reso", -1, 20, vat22);

    const ExportResult result = exportAll();
    ASSERT_EQ(result.files.size(), 1) << joined(result.refusals);  // the one with a gift and a return
    EXPECT_EQ(QFileInfo(result.files.first()).fileName(), QStringLiteral("IT01234567897_00001.xml"));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("fatture elettroniche"))).entryList(QDir::Files).size(), 1);
    const QString message = exportMessage(result);
    for (const char* expected : {
             "la fattura 26-00001:\n- Il cliente Verdi Mario non ha né partita IVA né codice fiscale "
             "(Anagrafiche)",
             "la fattura 26-00002:\n- Il documento non ha righe",
             "la fattura 26-00003:\n- Il codice IVA \"Fuori campo\" è allo 0% ma non ha la natura "
             "dell'operazione "
             "(Sistema, Codici IVA)",
         })
        EXPECT_TRUE(message.contains(QString::fromUtf8(expected))) << message.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 2);
}

// A company without a VAT number stops the export before the folder is created, and the message
// gives that reason alone.
TEST_F(ExporterTest, ACompanyWithoutVatNumberStopsEverything) {
    db->execute(QStringLiteral("update Impostazione set imp_Partita_Iva = null"));
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    const ExportResult result = exportAll();
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("fatture elettroniche"))).exists());
    EXPECT_EQ(exportMessage(result),
              QStringLiteral(
                  "Impossibile creare le fatture elettroniche:\n- L'azienda non ha la partita IVA (Sistema, "
                  "Impostazioni)"));
}

// A file already on disk under 00001 is left untouched. The export skips that number rather than
// reusing it, writing 00002 and leaving the counter at 3.
TEST_F(ExporterTest, AFileNameAlreadyTakenIsNeverOverwritten) {
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    QDir().mkpath(folder.file(QStringLiteral("fatture elettroniche")));
    QFile taken(folder.file(QStringLiteral("fatture elettroniche/IT01234567897_00001.xml")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("sent before");
    taken.close();

    const ExportResult result = exportAll();
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(QFileInfo(result.files.first()).fileName(), QStringLiteral("IT01234567897_00002.xml"));
    EXPECT_EQ(written(QStringLiteral("IT01234567897_00001.xml")), QByteArray("sent before"));
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 3);
}

// Every file written is recorded, with its progressive and its bytes' digest, as a file to send.
TEST_F(ExporterTest, EveryFileIsRecordedAndTheProgressiveComesFromTheRecord) {
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    addDocument("Fattura", "26-00002", "2026-01-11", customer);
    addInvoiceLine("26-00002", "Consulenza", 1, 200, vat22);
    // The settings are read before the export, as a settings screen opened earlier would hold
    // them.
    const tables::SettingsValues openBeforeExport = tables::readSettings(*db);
    ExportResult result = exportAll();
    ASSERT_EQ(result.files.size(), 2) << joined(result.refusals);
    const QList<SentFile> files = sentFiles(*db, QDate(2000, 1, 1), QDate(2100, 1, 1));
    ASSERT_EQ(files.size(), 2);
    for (const SentFile& file : files) {
        EXPECT_EQ(file.state, kStateToSend);
        EXPECT_EQ(file.digest, fileDigest(written(file.fileName)));
        EXPECT_EQ(file.fileName,
                  QStringLiteral("IT01234567897_%1.xml").arg(file.progressive, 5, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(filesOfDocument(*db, {DocumentType::Invoice, QStringLiteral("26-00002")}).first().progressive,
              2);

    // The settings screen, opened before the export and saved after it, does not bring the
    // progressive back; neither does a progressive set back by hand.
    ASSERT_EQ(openBeforeExport.value(QStringLiteral("imp_Progressivo_Invio")).toString(),
              QStringLiteral("1"));
    // Saving the stale value of 1 still leaves 3. Even with 1 written by hand, the next file gets
    // 00003, so the progressive follows the record of sent files.
    tables::saveSettings(*db, openBeforeExport);
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 3);
    db->execute(QStringLiteral("update Impostazione set imp_Progressivo_Invio = 1"));
    addDocument("Fattura", "26-00003", "2026-01-12", customer);
    addInvoiceLine("26-00003", "Consulenza", 1, 300, vat22);
    result = exportDocuments(*db, einvoice_test::builtSchema(),
                             folder.file(QStringLiteral("fatture elettroniche")),
                             {{DocumentType::Invoice, QStringLiteral("26-00003")}});
    ASSERT_EQ(result.files.size(), 1) << joined(result.refusals);
    EXPECT_EQ(QFileInfo(result.files.first()).fileName(), QStringLiteral("IT01234567897_00003.xml"));
}

// A document that already has a file: asked once for all; an unsent file is written again under its
// own name, a rejected one gets a new file, a delivered one (or one accepted and not delivered) is
// refused. Answering no writes nothing.
TEST_F(ExporterTest, ADocumentWithAFileIsAskedAboutAndADeliveredOneIsRefused) {
    // Five invoices are exported as 00001 to 00005. Their states are then set to unsent, sent,
    // rejected, delivered and not delivered. Every description is changed, so a rewritten file can
    // be told from the old one.
    for (const char* number : {"26-00001", "26-00002", "26-00003", "26-00004", "26-00005"}) {
        addDocument("Fattura", QString::fromLatin1(number), "2026-01-10", customer);
        addInvoiceLine(QString::fromLatin1(number), "Consulenza", 1, 100, vat22);
    }
    ASSERT_EQ(exportAll().files.size(), 5);
    const auto idOf = [&](const char* number) {
        return filesOfDocument(*db, {DocumentType::Invoice, QString::fromLatin1(number)}).first().id;
    };
    setFileState(*db, idOf("26-00002"), kStateSent);
    setFileState(*db, idOf("26-00003"), kStateRejected, QStringLiteral("00404"), QStringLiteral("Duplicato"));
    setFileState(*db, idOf("26-00004"), kStateDelivered);
    setFileState(*db, idOf("26-00005"), kStateNotDelivered);
    db->execute(QStringLiteral("update [Dettaglio Fattura] set df_Descrizione = 'Consulenza legale'"));

    QStringList questions;
    // Builds a callback that records each question and returns the fixed answer. questions is
    // captured by reference, so both exports add to the same list.
    const auto answer = [&](bool yes) {
        return [&questions, yes](const QString& question) {
            questions.append(question);
            return yes;
        };
    };
    InvoiceSource source(*db);
    const QList<DocumentRef> all = source.documentsBetween(QDate(2026, 1, 1), QDate(2026, 12, 31));
    const QString exportFolder = folder.file(QStringLiteral("fatture elettroniche"));
    ExportResult result =
        exportDocuments(*db, einvoice_test::builtSchema(), exportFolder, all, {}, answer(false));
    // One question covers the three documents that may be written again: 00001 unsent, 00002 sent
    // and 00003 rejected. The delivered and not-delivered ones are refused without a question, and
    // with No the record keeps its five files.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(
        questions.first().startsWith(QStringLiteral("Questi 3 documenti hanno già una fattura elettronica")))
        << questions.first().toStdString();
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(result.skipped.size(), 3);
    EXPECT_EQ(result.refusals.size(), 2);
    EXPECT_TRUE(exportMessage(result).contains(QStringLiteral("già stato consegnato al cliente")));
    EXPECT_TRUE(exportMessage(result).contains(QStringLiteral("nota di credito")));
    EXPECT_EQ(sentFiles(*db, QDate(2000, 1, 1), QDate(2100, 1, 1)).size(), 5);

    // With Yes, 00001 is rewritten in place with the new text. The sent and rejected documents get
    // new files, 00006 and 00007, in document order. The delivered 00004 keeps its old text, so
    // 26-00003 now has two records and 26-00001 still has one.
    result = exportDocuments(*db, einvoice_test::builtSchema(), exportFolder, all, {}, answer(true));
    EXPECT_EQ(questions.size(), 2);
    QStringList names;
    for (const QString& path : result.files) names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names, (QStringList{QStringLiteral("IT01234567897_00001.xml"),
                                  QStringLiteral("IT01234567897_00006.xml"),
                                  QStringLiteral("IT01234567897_00007.xml")}));
    EXPECT_TRUE(written(QStringLiteral("IT01234567897_00001.xml")).contains("Consulenza legale"));
    EXPECT_FALSE(written(QStringLiteral("IT01234567897_00004.xml")).contains("Consulenza legale"));
    EXPECT_EQ(filesOfDocument(*db, {DocumentType::Invoice, QStringLiteral("26-00001")}).size(), 1);
    EXPECT_EQ(filesOfDocument(*db, {DocumentType::Invoice, QStringLiteral("26-00003")}).size(), 2);
    EXPECT_EQ(filesOfDocument(*db, {DocumentType::Invoice, QStringLiteral("26-00004")}).size(), 1);
    EXPECT_EQ(result.refusals.size(), 2);
}

// What an interrupted export leaves: a committed file still under its temporary name is completed,
// a temporary file the record does not know (or whose bytes differ from the record's) is removed.
TEST_F(ExporterTest, TheNextExportFinishesOrUndoesAnInterruptedOne) {
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    ASSERT_EQ(exportAll().files.size(), 1);
    const QDir dir(folder.file(QStringLiteral("fatture elettroniche")));
    const QString first = dir.filePath(QStringLiteral("IT01234567897_00001.xml"));
    const QByteArray bytes = written(QStringLiteral("IT01234567897_00001.xml"));
    // Renaming the final file to its temporary name imitates an export that stopped after the
    // record was written but before the rename.
    ASSERT_TRUE(QFile::rename(first, first + kPartialSuffix));  // committed, not yet renamed
    // The QFile closes when the lambda returns, so the bytes are on disk before recovery reads
    // them.
    const auto put = [&](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    put(QStringLiteral("IT01234567897_00002.xml.part"), "never committed");
    const Recovery recovery = finishInterruptedExport(*db, dir.path());
    // Recovery gives the recorded file back its final name with the same bytes, and removes the
    // temporary file that the record does not know.
    EXPECT_EQ(recovery.completed, QStringList{QStringLiteral("IT01234567897_00001.xml")});
    EXPECT_EQ(recovery.removed, QStringList{QStringLiteral("IT01234567897_00002.xml.part")});
    EXPECT_EQ(written(QStringLiteral("IT01234567897_00001.xml")), bytes);

    // A rewrite cut short: the file in place stays.
    put(QStringLiteral("IT01234567897_00001.xml.part"), bytes.left(100));
    finishInterruptedExport(*db, dir.path());
    EXPECT_EQ(written(QStringLiteral("IT01234567897_00001.xml")), bytes);
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{QStringLiteral("IT01234567897_00001.xml")});
}

// What the exchange system refuses is named in the user's words before anything is written.
TEST_F(ExporterTest, DocumentsTheExchangeSystemRejectsAreRefusedInPlainWords) {
    // Tomorrow is taken from the real date because this fixture has no fixed clock.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    addDocument("Fattura", "26-00001", "2026-03-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    addDocument("Fattura", "26-00002", tomorrow.toString(Qt::ISODate), customer);
    addInvoiceLine("26-00002", "Consulenza", 1, 100, vat22);
    addDocument("Fattura", "26-00003", "2026-03-10", customer);
    // The line is inserted directly with an amount of 50 and zero quantity and price, which
    // addLine could not produce because it computes the amount.
    db->execute(
        QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, df_Quantità, "
                       "df_Prezzo, df_Importo, df_IVA) values ('26-00003', 'Forfait', 0, 0, 50, ?)"),
        {vat22});
    // Dated before the invoice it corrects, whose date the note does not repeat.
    addDocument("NotaCredito", "26-00001", "2026-03-09", customer);
    db->execute(QStringLiteral("update NotaCredito set fat_Numero_Fattura_Rettificata = '26-00001'"));
    addLine("Dettaglio Nota Credito", "df_Numero_NotaCredito", "26-00001", "Storno", 1, 50, vat22);

    InvoiceSource source(*db);
    // The documents are named one by one instead of by period. Only invoice 26-00001 is written,
    // and the record holds that one file.
    const ExportResult result = exportDocuments(*db, einvoice_test::builtSchema(),
                                                folder.file(QStringLiteral("fatture elettroniche")),
                                                {{DocumentType::Invoice, QStringLiteral("26-00001")},
                                                 {DocumentType::Invoice, QStringLiteral("26-00002")},
                                                 {DocumentType::Invoice, QStringLiteral("26-00003")},
                                                 {DocumentType::CreditNote, QStringLiteral("26-00001")}});
    EXPECT_EQ(result.files.size(), 1) << joined(result.refusals);
    const QString message = exportMessage(result);
    for (const QString& expected : {
             QStringLiteral("la fattura 26-00002:\n- Il documento è datato %1, dopo la data di oggi")
                 .arg(tomorrow.toString(QStringLiteral("dd/MM/yyyy"))),
             QStringLiteral("la fattura 26-00003:\n- La riga 1 ha un importo ma non ha la quantità"),
             QStringLiteral(
                 "la nota di credito 26-00001:\n- La nota di credito è datata 09/03/2026, prima della "
                 "fattura che corregge (26-00001 del 10/03/2026)"),
         })
        EXPECT_TRUE(message.contains(expected)) << message.toStdString();
    EXPECT_EQ(sentFiles(*db, QDate(2000, 1, 1), QDate(2100, 1, 1)).size(), 1);
}

// Texts the file cannot carry as the document has them are named once, before any file is written;
// a document the file states as it is goes unmentioned.
TEST_F(ExporterTest, TextsTheFileChangesAreNamedInOneWarningBeforeWriting) {
    // The warning callback is the seventh argument. It counts the files present when it is called,
    // and the count of 0 shows that the warning comes before any file is written.
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    // The name is 8 characters plus 90 letters, over the limit of 80, and the line's 1200
    // characters exceed 1000. 26-00001 needs no change, so the warning must not name it.
    const QVariant awkward = addCustomer(QStringLiteral("L\u2019Ape \U0001F41D ") + QString(90, u'x'),
                                         QStringLiteral("12345678903"), QString());
    addDocument("Fattura", "26-00002", "2026-01-11", awkward);
    addInvoiceLine("26-00002", QString(1200, u'd'), 1, 100, vat22);
    QStringList warnings;
    int filesWhenWarned = -1;
    const QString exportFolder = folder.file(QStringLiteral("fatture elettroniche"));
    InvoiceSource source(*db);
    const ExportResult result = exportDocuments(
        *db, einvoice_test::builtSchema(), exportFolder,
        source.documentsBetween(QDate(2026, 1, 1), QDate(2026, 12, 31)), {}, {}, [&](const QString& warning) {
            warnings.append(warning);
            filesWhenWarned = int(QDir(exportFolder).entryList(QDir::Files).size());
        });
    EXPECT_EQ(result.files.size(), 2) << joined(result.refusals);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(filesWhenWarned, 0);
    const QString& warning = warnings.first();
    EXPECT_FALSE(warning.contains(QStringLiteral("26-00001"))) << warning.toStdString();
    for (const QString& expected :
         {QStringLiteral(
              "la fattura 26-00002: la denominazione del cliente: i caratteri \u2019 \U0001F41D non sono "
              "ammessi dal formato e vengono sostituiti o tolti; è accorciata a 80 caratteri"),
          QStringLiteral("la descrizione della riga 1: è accorciata a 1000 caratteri")})
        EXPECT_TRUE(warning.contains(expected)) << warning.toStdString();
}

// A private customer's first name and surname as the register gives them reach the file.
TEST_F(ExporterTest, APrivateCustomerIsNamedAsTheRegisterSplitsTheName) {
    // The full name sits in the name column, while Nome and Cognome are split in the register. The
    // file should use the split pair and no Denominazione.
    const QVariant person =
        addCustomer(QStringLiteral("Rossi Mario Luigi"), QString(), QStringLiteral("RSSMRA85T10A562S"));
    db->execute(
        QStringLiteral("update Anagrafica set anag_Nome = 'Mario Luigi', anag_Cognome = 'Rossi' where "
                       "anag_Contatore = ?"),
        {person});
    addDocument("Fattura", "26-00001", "2026-01-10", person);
    addInvoiceLine("26-00001", "Consulenza", 1, 100, vat22);
    const ExportResult result = exportAll();
    ASSERT_EQ(result.files.size(), 1) << joined(result.refusals);
    const QByteArray xml = written(QStringLiteral("IT01234567897_00001.xml"));
    EXPECT_TRUE(xml.contains("<Nome>Mario Luigi</Nome>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Cognome>Rossi</Cognome>"));
    EXPECT_FALSE(xml.contains("<Denominazione>Rossi Mario"));
}

// The stamp duty charged to the customer: with the user's word, an invoice that owes it (above 77,47
// of exempt lines) gets the line of 2,00 without VAT, Natura N1, in the archive and in the file; one
// at 77,47 does not. Answering no leaves the stamp to the company: the file still declares it.
TEST_F(ExporterTest, TheStampDutyChargedToTheCustomerIsALineOfTheInvoice) {
    // -1 turns on charging the stamp to the customer. The loop runs twice with fresh numbers, so
    // the second round's documents are new.
    db->execute(QStringLiteral("update Impostazione set imp_Bollo_Cliente = -1"));
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "charged" : "left to the company");
        const QString owing = yes ? QStringLiteral("26-00001") : QStringLiteral("26-00003");
        const QString under = yes ? QStringLiteral("26-00002") : QStringLiteral("26-00004");
        addDocument("Fattura", owing, "2026-01-10", customer);
        // 77,48 of exempt lines owes the stamp and 77,47 does not, so the stamp is owed only above
        // 77,47. One question is asked, about the owing invoice only.
        addInvoiceLine(owing, "Corso", 1, 77.48, exempt);
        addDocument("Fattura", under, "2026-01-10", customer);
        addInvoiceLine(under, "Corso", 1, 77.47, exempt);
        QStringList questions;
        const ExportResult result = exportDocuments(
            *db, einvoice_test::builtSchema(), folder.file(QStringLiteral("fatture elettroniche")),
            {{DocumentType::Invoice, owing}, {DocumentType::Invoice, under}}, {},
            [&](const QString& question) {
                questions.append(question);
                return yes;
            });
        ASSERT_EQ(result.files.size(), 2) << joined(result.refusals);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(
            questions.first().startsWith(QStringLiteral("La fattura %1 deve l'imposta di bollo").arg(owing)))
            << questions.first().toStdString();
        const auto lines = [&](const QString& number) {
            return db
                ->scalar(
                    QStringLiteral("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura = ?"),
                    {number})
                .toInt();
        };
        // Yes adds one line to the archive and raises the stored total to 77,48 + 2,00 = 79,48.
        EXPECT_EQ(lines(owing), yes ? 2 : 1);
        EXPECT_EQ(lines(under), 1);
        // The invoice charged is written again whole, its total with the stamp.
        if (yes) {
            EXPECT_EQ(
                db->scalar(QStringLiteral("select fat_Totale from Fattura where fat_Numero = ?"), {owing})
                    .toDouble(),
                79.48);
        }
        // The files come back in the order the documents were given: first the owing invoice, last
        // the one under the limit. BolloVirtuale is declared whatever the answer, while the stamp
        // line and Natura N1 appear only with Yes.
        const QByteArray file = written(QFileInfo(result.files.first()).fileName());
        EXPECT_TRUE(file.contains("<BolloVirtuale>SI</BolloVirtuale>"));
        EXPECT_EQ(file.contains("<Descrizione>Imposta di bollo</Descrizione>"), yes);
        EXPECT_EQ(file.contains("<Natura>N1</Natura>"), yes);
        EXPECT_TRUE(file.contains(yes ? "<ImportoTotaleDocumento>79.48</ImportoTotaleDocumento>"
                                      : "<ImportoTotaleDocumento>77.48</ImportoTotaleDocumento>"));
        EXPECT_FALSE(written(QFileInfo(result.files.last()).fileName()).contains("BolloVirtuale"));
    }
    // One VAT code of Natura N1 was made for the stamp, and only one.
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from IVA where IVA_Natura = 'N1'")).toInt(), 1);
}
