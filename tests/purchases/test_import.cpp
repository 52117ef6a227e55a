// Received electronic invoices: the example files (one body, two bodies, several lines and rates)
// imported with their figures, a signed copy, a zip of two files, a duplicate, and the inputs that
// must be refused with nothing written.
#include "data/database.h"
#include "data/recordset.h"
#include "einvoice/schemavalidator.h"
#include "purchases/purchasebook.h"
#include "purchases/purchaseregister.h"
#include "purchases/zipreader.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace purchases;

namespace {

// Reads an example from the folder fixed at build time by TESSARO_PURCHASE_FILES. If the file
// cannot be opened, the test is marked failed and the bytes returned are empty.
QByteArray example(const char* name) {
    QFile file(QDir(QStringLiteral(TESSARO_PURCHASE_FILES)).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Loaded on first use from the folder named in the TESSARO_RESOURCES environment variable and kept
// for the whole run. Each test's SetUp asserts that it loaded, so a missing schema stops every
// fixture test with the load error.
const einvoice::SchemaValidator& schema() {
    static const einvoice::SchemaValidator validator(
        QDir(qEnvironmentVariable("TESSARO_RESOURCES")).filePath(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd")));
    return validator;
}

// Joins report lines with newlines into a std::string, for gtest failure messages and for
// comparing whole texts.
std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Money as digits with a dot and two decimals, for example 6.10, so that amounts compare as text.
QString cents(const common::Money& money) {
    return money.toPlainString();
}

// Writes the low 16 bits least significant byte first, as zip headers store them: 0x1234 becomes
// the bytes 0x34, 0x12.
void put16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}
void put32(QByteArray& out, quint32 value) {
    // The low half goes first, so the four bytes come out least significant first.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A zip archive of the files given, deflated, as any zip tool writes it.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& files) {
    // Local headers and data build up in archive, and central directory records in directory. The
    // directory is appended after all the files, and the end record points back to where it
    // starts.
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, data] : files) {
        // compressBound is the most deflate can produce for this input; with the added margin, a
        // single deflate call with Z_FINISH completes in this one buffer.
        QByteArray packed(int(compressBound(uLong(data.size()))) + 64, Qt::Uninitialized);
        z_stream stream{};
        // Level 9 with negative window bits writes raw deflate data without the zlib header and
        // checksum, which is the form held by a zip entry with method 8.
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packed.size());
        deflate(&stream, Z_FINISH);
        // Trims the buffer to the bytes deflate actually wrote, which become the compressed size
        // in both headers.
        packed.resize(qsizetype(stream.total_out));
        deflateEnd(&stream);
        // The CRC is taken over the uncompressed data, as zip headers require, so a reader can
        // check it after inflating.
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        const QByteArray utf8 = name.toUtf8();
        // Position of this local header, stored in the directory record so that a reader can reach
        // the entry from the directory.
        const quint32 offset = quint32(archive.size());
        // Local file header: signature, version needed 20, no flags, method 8 (deflate), time and
        // date zero, then CRC, compressed size, uncompressed size, name length and an empty extra
        // field.
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0);
        put16(archive, 8);
        put32(archive, 0);
        put32(archive, crc);
        put32(archive, quint32(packed.size()));
        put32(archive, quint32(data.size()));
        put16(archive, quint32(utf8.size()));
        put16(archive, 0);
        // The name follows the 30-byte fixed header, then the deflated bytes; with a 23-character
        // name, the data starts at offset 53.
        archive += utf8 + packed;
        // Central directory record: signature, versions made by and needed, flags, method and
        // time. Then come the CRC, the sizes and the name length, followed by zero extra, comment,
        // disk and attribute fields, and the local header's offset.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 8);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(packed.size()));
        put32(directory, quint32(data.size()));
        put16(directory, quint32(utf8.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += utf8;
    }
    // Where the directory begins, recorded in the end record.
    const quint32 start = quint32(archive.size());
    archive += directory;
    // End of central directory: signature, disk numbers zero, the entry count on this disk and in
    // total, the directory's size and start, and no comment.
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint32(files.size()));
    put16(archive, quint32(files.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, start);
    put16(archive, 0);
    return archive;
}

class PurchaseImportTest : public ::testing::Test {
protected:
    // Each test gets a new main database in the fixture's program folder and an empty "in" folder,
    // where put writes the files to import.
    void SetUp() override {
        ASSERT_TRUE(schema().isLoaded()) << schema().loadError().toStdString();
        db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
        QDir().mkpath(folder.file(QStringLiteral("in")));
    }
    // Writes the bytes into the "in" folder under the given name and returns the full path to pass
    // to import.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = folder.file(QStringLiteral("in/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Every import runs against the same database, so later calls within a test see what earlier
    // ones wrote.
    ImportReport import(const QStringList& paths) { return importReceivedInvoices(*db, paths, schema()); }
    int count(const char* table) {
        return db->scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)).toInt();
    }
    // Empty when openssl is not on the PATH, which is how the signed-file test decides to skip.
    QString openssl() { return QStandardPaths::findExecutable(QStringLiteral("openssl")); }
    // Runs openssl with the arguments and allows it a minute; a non-zero exit fails the test with
    // openssl's error output.
    void run(const QStringList& arguments) {
        QProcess process;
        process.start(openssl(), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    testing_support::ProgramFolderFixture folder;
    // Opened in SetUp; the helpers and tests use it through *db.
    std::unique_ptr<data::Database> db;
};

}  // namespace

TEST_F(PurchaseImportTest, TheExamplesAreImportedWithEveryFigure) {
    // An existing supplier with the VAT number is used; the other is added and the user told.
    db->execute(
        QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Fornitore) "
                       "values ('Alpha', '01234567890', -1)"));
    // A customer with the other's VAT number is not a supplier.
    db->execute(
        QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Fornitore) "
                       "values ('Gamma cliente', '09876543210', 0)"));
    // Both files go in one call; the report counts documents across files and keeps refusals and
    // notes apart.
    const ImportReport report =
        import({put(QStringLiteral("IT01234567890_FPR01.xml"), example("IT01234567890_FPR01.xml")),
                put(QStringLiteral("IT09876543210_FPA03.xml"), example("IT09876543210_FPA03.xml"))});
    EXPECT_TRUE(report.refused.isEmpty()) << joined(report.refused);
    EXPECT_EQ(report.documents, 2);
    // Only the second supplier is new: the customer record with its VAT number has anag_Fornitore
    // 0, so it is not matched, and a supplier record is added with the name from the file.
    EXPECT_EQ(joined(report.notes),
              "Fornitore aggiunto all'anagrafica: GAMMA FORNITURE SPA (partita IVA IT09876543210).");

    // The 2014 invoice comes first and the FPA03 invoice second.
    const QList<RegisterEntry> entries = registerEntries(*db);
    ASSERT_EQ(entries.size(), 2);
    const RegisterEntry& first = entries[0];
    // The register shows the name of the existing supplier matched by VAT number, not the name
    // written in the file.
    EXPECT_EQ(first.supplierName, QStringLiteral("Alpha"));
    EXPECT_EQ(first.type, QStringLiteral("TD01"));
    EXPECT_EQ(first.number, QStringLiteral("123"));
    EXPECT_EQ(first.date, QDate(2014, 12, 18));
    // 22% of 5.00 is 1.10, and 5.00 + 1.10 = 6.10, which is also the single instalment due on 30
    // January 2015.
    EXPECT_EQ(cents(first.taxable), QStringLiteral("5.00"));
    EXPECT_EQ(cents(first.vat), QStringLiteral("1.10"));
    EXPECT_EQ(cents(first.total), QStringLiteral("6.10"));
    EXPECT_EQ(first.paymentMethod, QStringLiteral("MP01"));
    EXPECT_FALSE(first.paid);
    EXPECT_FALSE(first.isSigned);
    // The register keeps the received bytes unchanged alongside the figures read from them.
    EXPECT_EQ(originalFile(*db, first.id), example("IT01234567890_FPR01.xml"));
    const QList<Instalment> due = instalmentsOf(*db, first.id);
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].due, QDate(2015, 1, 30));
    EXPECT_EQ(cents(due[0].amount), QStringLiteral("6.10"));

    const RegisterEntry& third = entries[1];
    EXPECT_EQ(third.supplierName, QStringLiteral("GAMMA FORNITURE SPA"));
    EXPECT_EQ(third.number, QStringLiteral("FPA 3/15"));
    // Taxable 100.00 at 22% (tax 22.00), 31.00 at 4% (tax 1.24) and 2.00 under nature N1 with no
    // tax. That gives 133.00 taxable, 23.24 tax and 156.24 in total.
    EXPECT_EQ(cents(third.taxable), QStringLiteral("133.00"));
    EXPECT_EQ(cents(third.vat), QStringLiteral("23.24"));
    EXPECT_EQ(cents(third.total), QStringLiteral("156.24"));
    // One summary row for each rate or nature: 22%, 4% and N1.
    const QList<VatSummary> summary = summaryOf(*db, third.id);
    ASSERT_EQ(summary.size(), 3);
    EXPECT_EQ(summary[0].rate, 22);
    EXPECT_EQ(cents(summary[0].tax), QStringLiteral("22.00"));
    EXPECT_EQ(summary[1].rate, 4);
    EXPECT_EQ(cents(summary[1].taxable), QStringLiteral("31.00"));
    EXPECT_EQ(cents(summary[1].tax), QStringLiteral("1.24"));
    EXPECT_EQ(summary[2].nature, QStringLiteral("N1"));
    EXPECT_EQ(cents(summary[2].taxable), QStringLiteral("2.00"));
    // Two instalments; the second, by method MP05, is 78.12, half of 156.24.
    const QList<Instalment> instalments = instalmentsOf(*db, third.id);
    ASSERT_EQ(instalments.size(), 2);
    EXPECT_EQ(instalments[1].method, QStringLiteral("MP05"));
    EXPECT_EQ(instalments[1].due, QDate(2015, 5, 31));
    EXPECT_EQ(cents(instalments[1].amount), QStringLiteral("78.12"));
    // The document is read again from the stored file, checked against the schema, and returned
    // with its lines and attachments.
    const auto document = documentOf(*db, third.id, schema());
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->lines.size(), 3);
    EXPECT_EQ(document->lines[0].code, QStringLiteral("CONS-01"));
    // Quantity 4 at unit price 25 gives the 100.00 taxed at 22%.
    EXPECT_EQ(document->lines[0].quantity, 4);
    EXPECT_EQ(document->lines[0].unitPrice, 25);
    EXPECT_EQ(document->lines[1].description, QStringLiteral("MANUALI TECNICI"));
    EXPECT_EQ(cents(document->lines[1].amount), QStringLiteral("31.00"));
    EXPECT_EQ(document->lines[2].nature, QStringLiteral("N1"));
    // The attachment's data comes back as the decoded bytes "Dettaglio ore".
    ASSERT_EQ(document->attachments.size(), 1);
    EXPECT_EQ(document->attachments[0].data, QByteArray("Dettaglio ore"));

    // The supplier added carries the file's name, address and codes, and is a supplier.
    const auto added = db->openReadOnlyRecordset(
        QStringLiteral("select * from Anagrafica where anag_Denominazione = 'GAMMA FORNITURE SPA'"));
    // The supplier record added by the import exists and carries fields taken from the file.
    ASSERT_FALSE(added->eof());
    EXPECT_EQ(added->value(QStringLiteral("anag_Indirizzo")).toString(), QStringLiteral("VIA MILANO 12"));
    EXPECT_EQ(added->value(QStringLiteral("anag_Località")).toString(), QStringLiteral("MILANO"));
    EXPECT_EQ(added->value(QStringLiteral("anag_Codice_Fiscale")).toString(), QStringLiteral("09876543210"));
    EXPECT_NE(added->value(QStringLiteral("anag_Fornitore")).toInt(), 0);

    // Search by supplier, number and period; paid and removed.
    EXPECT_EQ(registerEntries(*db, {QStringLiteral("gamma"), {}, {}, {}}).size(), 1);
    // "3/15" finds "FPA 3/15" from part of its number, just as "gamma" above found the supplier in
    // capitals.
    EXPECT_EQ(registerEntries(*db, {{}, QStringLiteral("3/15"), {}, {}}).size(), 1);
    // Only the FPA03 invoice falls in 2015; the other is dated December 2014.
    EXPECT_EQ(registerEntries(*db, {{}, {}, QDate(2015, 1, 1), QDate(2015, 12, 31)}).size(), 1);
    // Marking an entry paid stores the date, and marking it unpaid clears the date.
    setPaid(*db, first.id, true, QDate(2015, 1, 20));
    EXPECT_EQ(registerEntry(*db, first.id)->paidOn, QDate(2015, 1, 20));
    setPaid(*db, first.id, false);
    EXPECT_FALSE(registerEntry(*db, first.id)->paidOn.isValid());
    // Removing the FPA03 entry also removes its summary and instalment rows, which leaves the
    // first invoice's single row in each table.
    removeEntry(*db, third.id);
    EXPECT_EQ(count("FattureRicevute"), 1);
    EXPECT_EQ(count("FattureRicevuteRiepilogo"), 1);
    EXPECT_EQ(count("FattureRicevuteScadenze"), 1);
}

// A file of two bodies gives two documents; the one already in the register is refused by name and
// the other imported; importing the same again adds nothing.
TEST_F(PurchaseImportTest, SeveralBodiesAndDuplicates) {
    const QString single = put(QStringLiteral("IT01234567890_FPR01.xml"), example("IT01234567890_FPR01.xml"));
    // The register starts empty, so this first import also adds the supplier from the file.
    EXPECT_EQ(import({single}).documents, 1);
    const ImportReport again = import({single});
    // The same file again adds nothing, and its refusal names the number, date, supplier and file.
    EXPECT_EQ(again.documents, 0);
    EXPECT_EQ(joined(again.refused),
              "Fattura n. 123 del 18/12/2014 di SOCIETA' ALPHA SRL (IT01234567890_FPR01.xml): "
              "è già nel registro e non è stata importata di nuovo.");
    // FPR02 holds two bodies: the one already in the register is refused, and the one numbered 456
    // is imported.
    const ImportReport two =
        import({put(QStringLiteral("IT01234567890_FPR02.xml"), example("IT01234567890_FPR02.xml"))});
    EXPECT_EQ(two.documents, 1);
    EXPECT_EQ(two.refused.size(), 1);
    EXPECT_TRUE(two.notes.isEmpty()) << joined(two.notes);  // the supplier was added once
    const QList<RegisterEntry> entries = registerEntries(*db);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].number, QStringLiteral("456"));
    // body records which body of the file the entry came from, 2 here.
    EXPECT_EQ(entries[1].body, 2);
    EXPECT_EQ(cents(entries[1].total), QStringLiteral("24.40"));
    EXPECT_EQ(documentOf(*db, entries[1].id, schema())->lines[0].quantity, 2);
    // Both files name the same supplier, so the record added by the first import is the only one.
    EXPECT_EQ(count("Anagrafica"), 1);
}

// A copy signed with CAdES by OpenSSL, DER and base64: imported, the signature reported, the
// envelope kept as it came.
TEST_F(PurchaseImportTest, ASignedFileIsReadAndKept) {
    // Without openssl nothing can be signed, so the test is skipped rather than failed.
    if (openssl().isEmpty()) GTEST_SKIP() << "openssl is not installed";
    const QString key = folder.file(QStringLiteral("alpha.key"));
    const QString certificate = folder.file(QStringLiteral("alpha.pem"));
    // A throwaway self-signed RSA certificate with its key, valid for one day and without a
    // passphrase.
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
         QStringLiteral("-out"), certificate, QStringLiteral("-subj"), QStringLiteral("/CN=Alpha"),
         QStringLiteral("-days"), QStringLiteral("1")});
    // The content to sign is the two-body example, so a readable envelope yields two documents.
    const QString plain = folder.file(QStringLiteral("plain.xml"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(example("IT01234567890_FPR02.xml"));
    }
    const QString der = folder.file(QStringLiteral("in/IT01234567890_FPR02.xml.p7m"));
    // Signs in binary mode with the content kept inside the envelope (-nodetach), written as DER
    // under a .p7m name.
    run({QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-binary"),
         QStringLiteral("-nodetach"), QStringLiteral("-in"), plain, QStringLiteral("-signer"), certificate,
         QStringLiteral("-inkey"), key, QStringLiteral("-outform"), QStringLiteral("DER"),
         QStringLiteral("-out"), der});
    QFile signedFile(der);
    ASSERT_TRUE(signedFile.open(QIODevice::ReadOnly));
    const QByteArray envelope = signedFile.readAll();
    signedFile.close();

    const ImportReport report = import({der});
    // Both bodies come out of the envelope; if they don't, the refusals are shown.
    EXPECT_EQ(report.documents, 2) << joined(report.refused);
    // The note says that a signature is present and the content was read, and that the
    // certificate's trust is not checked.
    EXPECT_TRUE(
        report.notes.contains(QStringLiteral("IT01234567890_FPR02.xml.p7m: firma digitale presente, "
                                             "contenuto letto; l'attendibilità del certificato non "
                                             "è verificata")))
        << joined(report.notes);
    const QList<RegisterEntry> entries = registerEntries(*db);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].isSigned);
    // What is stored is the whole signed envelope, not the XML taken from it.
    EXPECT_EQ(originalFile(*db, entries[0].id), envelope);
    EXPECT_EQ(documentOf(*db, entries[1].id, schema())->number, QStringLiteral("456"));

    // The base64 form reads the same.
    const ReadFile base64 = readInvoiceFile(envelope.toBase64(), schema());
    // readInvoiceFile works on bytes: the base64 text of the same envelope yields the same two
    // invoices and no error.
    EXPECT_TRUE(base64.error.isEmpty()) << base64.error.toStdString();
    EXPECT_TRUE(base64.isSigned && base64.signedContentRead);
    EXPECT_EQ(base64.invoices.size(), 2);
    // An envelope is opened, never trusted: a bomb inside it is refused like a plain one.
    const QString bomb = folder.file(QStringLiteral("bomb.xml"));
    {
        // Two small levels of entities in a DOCTYPE; the refusal must come from the declaration
        // itself, not from the size of the expansion.
        QFile file(bomb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"b\"><!ENTITY c \"&b;&b;&b;&b;\">]><a>&c;</a>");
    }
    const QString signedBomb = folder.file(QStringLiteral("in/bomba.xml.p7m"));
    run({QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-binary"),
         QStringLiteral("-nodetach"), QStringLiteral("-in"), bomb, QStringLiteral("-signer"), certificate,
         QStringLiteral("-inkey"), key, QStringLiteral("-outform"), QStringLiteral("DER"),
         QStringLiteral("-out"), signedBomb});
    // The envelope's content goes through the same checks as an unsigned file, so the DOCTYPE rule
    // refuses it.
    const ImportReport refused = import({signedBomb});
    EXPECT_EQ(refused.documents, 0);
    ASSERT_EQ(refused.refused.size(), 1);
    EXPECT_TRUE(refused.refused[0].contains(QStringLiteral("dichiarazione DOCTYPE")))
        << joined(refused.refused);
    // Still only the two entries from the first envelope.
    EXPECT_EQ(count("FattureRicevute"), 2);

    // A damaged envelope says so.
    const ReadFile cut = readInvoiceFile(envelope.left(envelope.size() / 2), schema());
    // Half an envelope is still recognised as signed, but its content cannot be taken out, so the
    // error names the envelope.
    EXPECT_TRUE(cut.isSigned);
    EXPECT_FALSE(cut.signedContentRead);
    EXPECT_EQ(cut.error, QStringLiteral("la busta della firma (.p7m) non è leggibile"));
}

TEST_F(PurchaseImportTest, AZipOfTwoFilesAndAFolder) {
    // The zip lies in the "in" folder, and the folder itself is what gets imported, so the zip is
    // found and opened from there.
    put(QStringLiteral("fatture.zip"),
        zipOf({{QStringLiteral("IT01234567890_FPR01.xml"), example("IT01234567890_FPR01.xml")},
               {QStringLiteral("IT09876543210_FPA03.xml"), example("IT09876543210_FPA03.xml")}}));
    const ImportReport report = import({folder.file(QStringLiteral("in"))});
    EXPECT_EQ(report.documents, 2) << joined(report.refused);
    const QList<RegisterEntry> entries = registerEntries(*db);
    ASSERT_EQ(entries.size(), 2);
    // Entries record the file name inside the zip, not the zip's own name, and the stored original
    // is the inner file's bytes.
    EXPECT_EQ(entries[0].fileName, QStringLiteral("IT01234567890_FPR01.xml"));
    EXPECT_EQ(originalFile(*db, entries[1].id), example("IT09876543210_FPA03.xml"));
}

// Inputs that must be refused whole: the message names the fault, nothing is written, and the
// answer comes at once (no network, no expansion).
TEST_F(PurchaseImportTest, BadInputImportsNothing) {
    // Most bad inputs are one small change to a valid example, so the fault named is the one the
    // change brings in.
    const QByteArray good = example("IT01234567890_FPR01.xml");
    QByteArray otherVersion = good;
    // Only the version attribute changes, from FPR12 to FPR11.
    otherVersion.replace("versione=\"FPR12\"", "versione=\"FPR11\"");
    QByteArray oldNamespace = good;
    oldNamespace.replace("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2",
                         "http://www.fatturapa.gov.it/sdi/fatturapa/v1.1");
    QByteArray invalid = good;
    // Removing the number breaks the schema while the XML stays well formed.
    invalid.replace("<Numero>123</Numero>", "");
    // Each entity repeats the one before it ten times, so lol9 would expand to ten thousand copies
    // of "lol"; the DOCTYPE is refused before any of it is expanded.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
        "<!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">]>"
        "<lolz>&lol9;</lolz>";
    QByteArray external = good;
    // Declares an external entity and uses it as the invoice number; since the DOCTYPE is refused,
    // the entity is never resolved or fetched.
    external.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE p:FatturaElettronica "
                     "[<!ENTITY x SYSTEM \"http://192.0.2.1/x\">]>");
    external.replace("<Numero>123</Numero>", "<Numero>&x;</Numero>");
    // The same bomb in UTF-16, where a search for the declaration's bytes would not find it.
    const QString bombText = QString::fromLatin1(bomb);
    // A byte-order mark followed by each 16-bit code unit of the text, two bytes apiece; the
    // refusal expected is the not-XML message.
    QByteArray bomb16("\xFF\xFE");
    bomb16.append(reinterpret_cast<const char*>(bombText.utf16()), bombText.size() * 2);
    // 50 MB of spaces after a valid invoice; the expected message gives the size.
    QByteArray huge(50 * 1024 * 1024, ' ');
    huge.prepend(good);
    const QByteArray zipWithOthers = zipOf({{QStringLiteral("IT01234567890_FPR01.xml"), good},
                                            {QStringLiteral("leggimi.pdf"), QByteArray("%PDF-1.4")}});
    // One valid invoice and one that fails the schema: the archive is refused whole, and the bad
    // inner file is named.
    const QByteArray zipWithBadInvoice = zipOf({{QStringLiteral("IT01234567890_FPR01.xml"), good},
                                                {QStringLiteral("IT01234567890_FPR09.xml"), invalid}});
    QByteArray brokenZip = zipOf({{QStringLiteral("IT01234567890_FPR01.xml"), good}});
    // The deflated data starts at 53, after the 30-byte header and the 23-byte name, so offset 70
    // is 17 bytes into it. Flipping those bits makes inflating or the CRC check fail.
    brokenZip[70] = char(brokenZip[70] ^ 0x55);  // inside the deflated data

    // name is the file written into "in"; message is a fragment that the single refusal must
    // contain.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"testo.xml", "questo non è XML", "il file non è un file XML"},
        {"vuoto.xml", "", "il file non è un file XML"},
        {"versione.xml", otherVersion, "versione che il programma non legge (\"FPR11\""},
        {"vecchio.xml", oldNamespace, "non è nel formato FatturaPA 1.2"},
        {"altro.xml", "<?xml version=\"1.0\"?><fattura/>", "il file non è una fattura elettronica FatturaPA"},
        {"schema.xml", invalid, "non è conforme allo schema FatturaPA 1.2"},
        {"busta.xml.p7m", QByteArray("\x30\x82\x10\x00garbage", 12),
         "la busta della firma (.p7m) non è leggibile"},
        {"base64.xml.p7m", "MIIBogYJKoZIhvcNAQcCoIIBkzCCAY8CAQEx",
         "la busta della firma (.p7m) non è leggibile"},
        {"altri.zip", zipWithOthers,
         "l'archivio contiene file che non sono fatture elettroniche (leggimi.pdf)"},
        {"cattiva.zip", zipWithBadInvoice, "IT01234567890_FPR09.xml: la fattura non è conforme"},
        {"rotto.zip", brokenZip, "l'archivio zip è danneggiato"},
        {"grande.xml", huge, "il file è troppo grande (50 MB"},
        {"bomba.xml", bomb, "dichiarazione DOCTYPE"},
        {"esterna.xml", external, "dichiarazione DOCTYPE"},
        {"bomba16.xml", bomb16, "il file non è un file XML"},
    };
    // Each case is written, imported alone and then deleted, so the folder never holds more than
    // one file.
    for (const auto& c : cases) {
        const QString path = put(QString::fromLatin1(c.name), c.bytes);
        QElapsedTimer timer;
        timer.start();
        const ImportReport report = import({path});
        // Each refusal must come within five seconds.
        EXPECT_LT(timer.elapsed(), 5000) << c.name;
        EXPECT_EQ(report.documents, 0) << c.name;
        ASSERT_EQ(report.refused.size(), 1) << c.name;
        // The refusal starts with the file name, so the user can tell which input it concerns.
        EXPECT_TRUE(report.refused[0].startsWith(QString::fromLatin1(c.name)))
            << c.name << ": " << report.refused[0].toStdString();
        EXPECT_TRUE(report.refused[0].contains(QString::fromUtf8(c.message)))
            << c.name << ": " << report.refused[0].toStdString();
        QFile::remove(path);
    }
    // No case added anything to the register or to the suppliers.
    EXPECT_EQ(count("FattureRicevute"), 0);
    EXPECT_EQ(count("Anagrafica"), 0);
}

// The schema a file names for itself (xsi:schemaLocation, here an address that never answers) is
// not fetched: the file is checked against the program's own copy, at once.
TEST_F(PurchaseImportTest, TheSchemaAFileNamesIsNeverFetched) {
    QByteArray pointing = example("IT01234567890_FPR01.xml");
    // Adds a schemaLocation that names a remote copy of the schema; the assertion below confirms
    // the replacement took place, so the test cannot pass on an unchanged file.
    pointing.replace("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\""
                     "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2 "
                     "http://192.0.2.1/Schema_VFPR12.xsd\"");
    ASSERT_TRUE(pointing.contains("192.0.2.1"));
    QElapsedTimer timer;
    timer.start();
    const ImportReport report = import({put(QStringLiteral("IT01234567890_FPR01.xml"), pointing)});
    // Validation against the program's own schema finishes quickly and the file is imported.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(report.documents, 1) << joined(report.refused);
}

TEST(PurchaseBookPeriod, MonthsQuartersAndYears) {
    // text is what the user types; a null title marks text that must be refused.
    const struct {
        const char* text;
        QDate from;
        QDate to;
        const char* title;
    } cases[] = {
        {"03/2026", QDate(2026, 3, 1), QDate(2026, 3, 31), "Marzo 2026"},
        {"2/2024", QDate(2024, 2, 1), QDate(2024, 2, 29), "Febbraio 2024"},
        {"t4/2025", QDate(2025, 10, 1), QDate(2025, 12, 31), "4° trimestre 2025"},
        {" 2015 ", QDate(2015, 1, 1), QDate(2015, 12, 31), "Anno 2015"},
        {"13/2026", {}, {}, nullptr},
        {"T5/2026", {}, {}, nullptr},
        {"marzo", {}, {}, nullptr},
        {"", {}, {}, nullptr},
    };
    // "2/2024" ends on 29 February because 2024 is a leap year. "t4" is a quarter written in lower
    // case, while month 13 and "T5" are out of range and refused.
    for (const auto& c : cases) {
        const auto period = readBookPeriod(QString::fromUtf8(c.text));
        // A title is expected exactly when the text is accepted.
        ASSERT_EQ(period.has_value(), c.title != nullptr) << c.text;
        if (!period) continue;
        EXPECT_EQ(period->from, c.from) << c.text;
        EXPECT_EQ(period->to, c.to) << c.text;
        EXPECT_EQ(period->title, QString::fromUtf8(c.title)) << c.text;
    }
}

// The register of a year: every document at each of its rates, a credit note against the rest,
// the totals per rate; the CSV keeps a supplier's name that looks like a formula as text.
TEST_F(PurchaseImportTest, ThePurchaseBookOfAPeriodAndItsCsv) {
    // A credit note made from the first example: type TD04, its own number and date, and the same
    // amounts.
    QByteArray credit = example("IT01234567890_FPR01.xml");
    credit.replace("<TipoDocumento>TD01</TipoDocumento>", "<TipoDocumento>TD04</TipoDocumento>");
    credit.replace("<Numero>123</Numero>", "<Numero>NC 1</Numero>");
    credit.replace("<Data>2014-12-18</Data>", "<Data>2014-12-22</Data>");
    const ImportReport report =
        import({put(QStringLiteral("IT01234567890_FPR02.xml"), example("IT01234567890_FPR02.xml")),
                put(QStringLiteral("IT01234567890_NC.xml"), credit),
                put(QStringLiteral("IT09876543210_FPA03.xml"), example("IT09876543210_FPA03.xml"))});
    // Four documents: the two bodies of FPR02, the credit note and FPA03.
    ASSERT_EQ(report.documents, 4) << joined(report.refused);
    // The supplier's name is set to text that begins with '=', which a spreadsheet would read as a
    // formula.
    db->execute(
        QStringLiteral("update Anagrafica set anag_Denominazione = ? where anag_Partita_Iva = '01234567890'"),
        {QStringLiteral("=HYPERLINK(\"x\";\"y\")")});

    // 2014 holds the invoices 123 and 456 and the credit note; FPA03 falls in 2015.
    const PurchaseBook year = purchaseBook(*db, *readBookPeriod(QStringLiteral("2014")));
    ASSERT_EQ(year.lines.size(), 3);
    // The credit note counts as negative: -5.00.
    EXPECT_EQ(cents(year.lines[2].taxable), QStringLiteral("-5.00"));
    ASSERT_EQ(year.totals.size(), 1);
    // One rate, 22%: 5.00 + 20.00 - 5.00 = 20.00 taxable and 1.10 + 4.40 - 1.10 = 4.40 tax.
    EXPECT_EQ(cents(year.totals[0].taxable), QStringLiteral("20.00"));
    EXPECT_EQ(cents(year.totals[0].tax), QStringLiteral("4.40"));
    // Expected form of the name in the CSV: an apostrophe before the '=', the inner quotes doubled
    // and the whole field in quotes.
    const QString supplier = QStringLiteral("\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"");
    // Semicolons between fields, commas as decimal marks, CRLF line ends, and a blank line before
    // the totals per rate.
    EXPECT_EQ(
        QString::fromUtf8(purchaseBookCsv(year)),
        QStringLiteral("Registro acquisti;Anno 2014;dal 01/01/2014 al 31/12/2014\r\n"
                       "Data;Numero;Tipo;Fornitore;Partita IVA;Aliquota;Natura;Imponibile;Imposta\r\n") +
            QStringLiteral("18/12/2014;123;Fattura;%1;01234567890;22,00;;5,00;1,10\r\n"
                           "20/12/2014;456;Fattura;%1;01234567890;22,00;;20,00;4,40\r\n"
                           "22/12/2014;NC 1;Nota di credito;%1;01234567890;22,00;;-5,00;-1,10\r\n"
                           "\r\n"
                           "Totali per aliquota;;;;;Aliquota;Natura;Imponibile;Imposta\r\n"
                           ";;;;;22,00;;20,00;4,40\r\n"
                           "Totale;;;;;;;20,00;4,40\r\n")
                .arg(supplier));

    // The first quarter of 2015 holds only FPA03, one line for each rate or nature, and its totals
    // match the figures imported for it.
    const PurchaseBook quarter = purchaseBook(*db, *readBookPeriod(QStringLiteral("T1/2015")));
    ASSERT_EQ(quarter.lines.size(), 3);
    ASSERT_EQ(quarter.totals.size(), 3);
    EXPECT_EQ(quarter.totals[0].rate, 22);
    EXPECT_EQ(quarter.totals[1].rate, 4);
    EXPECT_EQ(quarter.totals[2].nature, QStringLiteral("N1"));
    EXPECT_EQ(cents(quarter.taxable), QStringLiteral("133.00"));
    EXPECT_EQ(cents(quarter.tax), QStringLiteral("23.24"));
    // April 2015 has no documents, so the book is empty.
    EXPECT_TRUE(purchaseBook(*db, *readBookPeriod(QStringLiteral("04/2015"))).lines.isEmpty());
}

TEST(ReceivedAttachments, NamesStayInsideTheFolderChosen) {
    const struct {
        const char* name;
        const char* format;
        const char* saved;
    } cases[] = {
        {"dettaglio.pdf", "PDF", "dettaglio.pdf"},
        {"../../etc/passwd", "", "passwd"},
        {"C:\\Windows\\win.ini", "", "win.ini"},
        {"a<b>:c?.txt", "", "a_b__c_.txt"},
        {"..", "PDF", "allegato2.pdf"},
        {"", "", "allegato2"},
        {"  .nascosto", "", "nascosto"},
    };
    // Each name is saved without its path, with forbidden characters replaced by '_' and leading
    // spaces and dots dropped. A name that is empty or ".." becomes "allegato" plus the index 2,
    // with the format in lower case as its extension.
    for (const auto& c : cases)
        EXPECT_EQ(attachmentFileName({QString::fromUtf8(c.name), QString::fromUtf8(c.format), {}, {}}, 2),
                  QString::fromUtf8(c.saved))
            << c.name;
}

// An archive that would inflate to more than the bound is refused before anything is inflated.
TEST(ZipReader, TheArchiveAsAWholeIsBounded) {
    // Three entries of 1000 bytes each, 3000 bytes once inflated.
    const QByteArray page(1000, 'x');
    const QByteArray archive = zipOf(
        {{QStringLiteral("a.xml"), page}, {QStringLiteral("b.xml"), page}, {QStringLiteral("c.xml"), page}});
    // The other arguments bound each file's size, the number of files and the whole; the total of
    // 3000 fits exactly, so all three entries are read.
    EXPECT_EQ(readZip(archive, 1000, 10, 3000).entries.size(), 3);
    // 2500 is below the 3000 total, so no entries come back.
    const ZipContents refused = readZip(archive, 1000, 10, 2500);
    EXPECT_TRUE(refused.entries.isEmpty());
    EXPECT_EQ(refused.error, QStringLiteral("l'archivio zip, una volta estratto, è troppo grande"));
    // 999 is below each entry's 1000 bytes; a.xml, the first, is the one named.
    EXPECT_EQ(readZip(archive, 999, 10).error,
              QStringLiteral("il file \"a.xml\" dell'archivio zip è troppo grande"));
    // Three files against a limit of two.
    EXPECT_EQ(readZip(archive, 1000, 2).error, QStringLiteral("l'archivio zip contiene troppi file"));
}
