// The exchange system's notifications, written here from its public schema (MessaggiTypes), set
// the state of the files they answer; a signed one is unwrapped; one of an unknown file is listed.
#include "data/database.h"
#include "einvoice/receipts.h"
#include "einvoice/schemavalidator.h"
#include "einvoice/sentfiles.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace einvoice;

namespace {

// Turns a list of messages into one text for gtest's failure messages.
std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A placeholder signature: the schema asks for the element, the program does not check it.
const char* const kSignature =
    "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
    "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
    "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
    "<ds:Reference URI=\"\"><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"
    "<ds:DigestValue>AAAA</ds:DigestValue></ds:Reference></ds:SignedInfo>"
    "<ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature>";

// Builds a notification whose root element is named by root, placed in the messages namespace. It
// has a fixed IdentificativoSdI, reception time and MessageId, and the file it answers in
// NomeFile. body goes between the reception time and MessageId, and the signature comes last. %1
// is used twice, for the opening and closing tags.
QByteArray notification(const char* root, const QString& file, const QString& body) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<types:%1 xmlns:types=\"http://www.fatturapa.gov.it/sdi/messaggi/v1.0\" "
               "versione=\"1.0\"><IdentificativoSdI>111</IdentificativoSdI><NomeFile>%2</NomeFile>"
               "<DataOraRicezione>2026-03-02T10:00:00.000+01:00</DataOraRicezione>%3"
               "<MessageId>123456</MessageId>%4</types:%1>")
        .arg(QLatin1StringView(root), file, body, QLatin1StringView(kSignature))
        .toUtf8();
}

// The body of a delivery receipt: when it was delivered and to whom.
const QString kDelivery = QStringLiteral(
    "<DataOraConsegna>2026-03-02T10:05:00.000+01:00</DataOraConsegna>"
    "<Destinatario><Codice>ABC123</Codice><Descrizione>Bianchi</Descrizione></Destinatario>");
// Two errors; after import they come back joined as "00404, 00418" in the codes and "Fattura
// duplicata; Data antecedente" in the text.
const QString kErrors = QStringLiteral(
    "<ListaErrori><Errore><Codice>00404</Codice><Descrizione>Fattura duplicata</Descrizione></Errore>"
    "<Errore><Codice>00418</Codice><Descrizione>Data antecedente</Descrizione></Errore></ListaErrori>");
// The body of a failed-delivery notice: its one description.
const QString kMissed = QStringLiteral("<Descrizione>Casella PEC piena</Descrizione>");

// Every test starts with a new archive holding four sent invoices, 26-00001 to 26-00004, and an
// empty ricevute folder to put receipts in.
class ReceiptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
        // No state is given, so each row starts at the column default; record 4, which no valid
        // receipt reaches, shows that this is kStateToSend.
        for (int n = 1; n <= 4; ++n)
            db->execute(QStringLiteral("insert into FattureElettroniche (fe_Tipo, fe_Numero, fe_Progressivo, "
                                       "fe_File, fe_Data_Ora, fe_Data_Documento) values ('Fattura', ?, ?, ?, "
                                       "'2026-03-01 09:00:00', '2026-03-01')"),
                        {QStringLiteral("26-%1").arg(n, 5, 10, QLatin1Char('0')), n, invoiceFile(n)});
        QDir().mkpath(folder.file(QStringLiteral("ricevute")));
    }
    static QString invoiceFile(int n) {
        // For example, n = 1 gives IT01234567897_00001.xml, the NomeFile a receipt must name to
        // reach row 1.
        return QStringLiteral("IT01234567897_%1.xml").arg(n, 5, 10, QLatin1Char('0'));
    }
    // Writes the bytes into ricevute and returns the path. If the file cannot be opened, that is
    // recorded as a test failure, but the path is still returned.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = folder.file(QStringLiteral("ricevute/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Looks up the sent-file row through the same file name that receipts carry.
    SentFile record(int n) { return *sentFileNamed(*db, invoiceFile(n)); }

    testing_support::ProgramFolderFixture folder;
    std::unique_ptr<data::Database> db;
};

}  // namespace

TEST_F(ReceiptsTest, EveryKindOfReceiptSetsItsStateAndAnUnknownFileIsListed) {
    // Every notification is first checked against the published schema, so the import is tested on
    // messages the exchange system could send.
    const SchemaValidator schema(QDir(qEnvironmentVariable("TESSARO_RESOURCES"))
                                     .filePath(QStringLiteral("xsd/MessaggiTypes_v1.1.xsd")));
    ASSERT_TRUE(schema.isLoaded()) << schema.loadError().toStdString();
    const QByteArray delivered = notification("RicevutaConsegna", invoiceFile(1), kDelivery);
    const QByteArray rejected = notification("NotificaScarto", invoiceFile(2), kErrors);
    const QByteArray missed = notification("NotificaMancataConsegna", invoiceFile(3), kMissed);
    const QByteArray stranger =
        notification("RicevutaConsegna", QStringLiteral("IT09876543210_00001.xml"), kDelivery);
    for (const QByteArray& xml : {delivered, rejected, missed, stranger})
        EXPECT_TRUE(schema.validate(xml).isEmpty()) << joined(schema.validate(xml));

    const QString first = put(QStringLiteral("IT01234567897_00001_RC_001.xml"), delivered);
    put(QStringLiteral("IT01234567897_00002_NS_001.xml"), rejected);
    // A ".p7m" that holds the XML itself, unsigned, is read as it is.
    put(QStringLiteral("IT01234567897_00003_MC_001.xml.p7m"), missed);
    put(QStringLiteral("IT09876543210_00001_RC_001.xml"), stranger);
    // Named like a receipt but not XML: it is counted among the refused, and row 4 keeps its
    // state.
    put(QStringLiteral("IT01234567897_00004_NS_002.xml"), "not a receipt");
    put(QStringLiteral("nota.txt"), "ignored: not named as a receipt");

    // Five files are listed: the four receipts and the unreadable one. nota.txt is left out
    // because its name is not a receipt's, and the path passed in comes first.
    const QStringList files = receiptFilesBeside(first);
    ASSERT_EQ(files.size(), 5);
    EXPECT_EQ(files.first(), QFileInfo(first).absoluteFilePath());
    // Base64 of something that is no envelope is no receipt.
    EXPECT_TRUE(receiptXml(missed.toBase64()).isEmpty());

    // Three receipts are applied. The one for IT09876543210_00001.xml matches no row, so it is
    // listed as unknown with its outcome, and the unreadable file is refused.
    const ReceiptImport result = importReceipts(*db, files);
    EXPECT_EQ(result.applied.size(), 3) << joined(result.applied);
    EXPECT_EQ(record(1).state, kStateDelivered);
    EXPECT_EQ(record(2).state, kStateRejected);
    EXPECT_EQ(record(2).errorCodes, QStringLiteral("00404, 00418"));
    EXPECT_EQ(record(2).errorText, QStringLiteral("Fattura duplicata; Data antecedente"));
    EXPECT_EQ(record(3).state, kStateNotDelivered);
    EXPECT_EQ(record(4).state, kStateToSend);
    EXPECT_EQ(result.unknown,
              QStringList{
                  QStringLiteral("IT09876543210_00001_RC_001.xml (Consegnata per IT09876543210_00001.xml)")});
    EXPECT_EQ(result.refused.size(), 1);
    const QString message = receiptImportMessage(result);
    EXPECT_TRUE(message.contains(QStringLiteral("IT01234567897_00002.xml: Scartata (00404, 00418)")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("che l'archivio non conosce")));

    // Importing the same files again finds the three states already set, so it counts them as
    // unchanged and applies nothing.
    const ReceiptImport again = importReceipts(*db, files);
    EXPECT_TRUE(again.applied.isEmpty());
    EXPECT_EQ(again.unchanged.size(), 3);
}

// A receipt signed with CAdES by OpenSSL, DER and base64: the signed content is read.
TEST_F(ReceiptsTest, ASignedReceiptIsUnwrapped) {
    // Skipped when no openssl executable is on the path.
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) GTEST_SKIP() << "openssl is not installed";
    const QString key = folder.file(QStringLiteral("sdi.key"));
    const QString certificate = folder.file(QStringLiteral("sdi.pem"));
    // Each openssl call gets 30 seconds; a non-zero exit fails the test and shows its error
    // output.
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(openssl, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // A self-signed certificate valid for one day, with an unencrypted key (-nodes) so no
    // passphrase is asked for.
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
         QStringLiteral("-out"), certificate, QStringLiteral("-subj"),
         QStringLiteral("/CN=Sistema di Interscambio"), QStringLiteral("-days"), QStringLiteral("1")});
    const QString plain = put(QStringLiteral("IT01234567897_00002_NS_001.xml"),
                              notification("NotificaScarto", invoiceFile(2), kErrors));
    const QString der = folder.file(QStringLiteral("ricevute/IT01234567897_00002_NS_001.xml.p7m"));
    // -nodetach puts the notification inside the envelope, and DER output goes to a ".p7m" beside
    // where the plain file was.
    run({QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-binary"),
         QStringLiteral("-nodetach"), QStringLiteral("-in"), plain, QStringLiteral("-signer"), certificate,
         QStringLiteral("-inkey"), key, QStringLiteral("-outform"), QStringLiteral("DER"),
         QStringLiteral("-out"), der});
    // The plain copy is removed, so the import can only find the signed envelope.
    QFile::remove(plain);
    QFile signedFile(der);
    ASSERT_TRUE(signedFile.open(QIODevice::ReadOnly));
    const QByteArray envelope = signedFile.readAll();
    // A DER envelope opens with the SEQUENCE byte 0x30; this checks that openssl wrote DER and not
    // PEM.
    ASSERT_TRUE(envelope.startsWith('\x30'));
    // The raw DER envelope is unwrapped, and so is its base64 form on the next line.
    EXPECT_EQ(readReceipt(envelope).kind, Receipt::Kind::Rejected);
    EXPECT_EQ(readReceipt(envelope.toBase64()).codes,
              (QStringList{QStringLiteral("00404"), QStringLiteral("00418")}));
    // A damaged envelope is named, not guessed at.
    EXPECT_EQ(readReceipt(envelope.left(envelope.size() / 2)).kind, Receipt::Kind::Unreadable);

    // Only the signed envelope is in the folder, and its rejection is applied to row 2.
    const ReceiptImport result = importReceipts(*db, receiptFilesBeside(der));
    EXPECT_EQ(result.applied,
              QStringList{QStringLiteral("IT01234567897_00002.xml: Scartata (00404, 00418)")});
}
