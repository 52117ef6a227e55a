#include "data/database.h"
#include "einvoice/arithmeticchecks.h"
#include "einvoice/exporter.h"
#include "einvoice/invoicesource.h"
#include "sampleinvoice.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace einvoice;

namespace {

std::string joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A database with the company's data complete, a customer and the usual VAT codes, plus a 20% code.
class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = data::openMain(folder.file(QStringLiteral("fatturazione.mdb")));
        db->execute(QStringLiteral(
            "update Impostazione set imp_Denominazione = 'Tessaro S.n.c.', imp_Partita_Iva = '01234567897', "
            "imp_Indirizzo = 'Via Roma 1', imp_CAP = '20100', imp_Localita = 'Milano', imp_Provincia = "
            "'MI'"));
        customer = addCustomer(QStringLiteral("Bianchi S.r.l."), QStringLiteral("12345678903"), QString());
        vat22 = vatCode(22);
        vat10 = vatCode(10);
        vat4 = vatCode(4);
        exempt = vatCode(0);
        db->execute(
            QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (20, 'Aliquota 20%')"));
        vat20 = vatCode(20);
    }

    QVariant vatCode(double rate) {
        return db->scalar(QStringLiteral("select IVA_Codice from IVA where IVA_Aliquota = ?"), {rate});
    }
    QVariant addCustomer(const QString& name, const QString& vat, const QString& taxCode) {
        db->execute(QStringLiteral(
                        "insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Codice_Fiscale, "
                        "anag_Indirizzo, anag_Cap, anag_Località) values (?, ?, ?, 'Corso Italia 10', "
                        "'10121', 'Torino')"),
                    {name, vat, taxCode});
        return db->scalar(QStringLiteral("select max(anag_Contatore) from Anagrafica"));
    }
    void addDocument(const char* table, const QString& number, const QString& date, const QVariant& who) {
        db->execute(
            QStringLiteral("insert into %1 (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, ?, ?)")
                .arg(QLatin1StringView(table)),
            {number, date, who});
    }
    // A line as the editor writes it: the amount is price times quantity to the cent.
    void addLine(const char* table, const char* numberColumn, const QString& number,
                 const QString& description, double quantity, double price, const QVariant& vat) {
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

    ExportResult exportAll() {
        InvoiceSource source(*db);
        return exportDocuments(*db, einvoice_test::builtSchema(),
                               folder.file(QStringLiteral("fatture elettroniche")),
                               source.documentsBetween(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    }
    QByteArray written(const QString& name) {
        QFile file(folder.file(QStringLiteral("fatture elettroniche/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing_support::ProgramFolderFixture folder;
    std::unique_ptr<data::Database> db;
    QVariant customer, vat22, vat10, vat4, exempt, vat20;
};

}  // namespace

TEST_F(ExporterTest, EveryDocumentOfTheTableGivesAFileThatPassesEveryCheck) {
    addDocument("Fattura", "26-00001", "2026-01-10", customer);
    addInvoiceLine("26-00001", "Consulenza", 2, 50, vat22);

    addDocument("Fattura", "26-00002", "2026-01-11", customer);
    addInvoiceLine("26-00002", "Viti", 100, 0.12, vat22);
    addInvoiceLine("26-00002", "Libro", 1, 50, vat4);
    addInvoiceLine("26-00002", "Pasto", 3, 0.333, vat10);

    addDocument("Fattura", "26-00003", "2026-01-12", customer);
    addInvoiceLine("26-00003", "Servizio", 1, 100, vat22);
    addInvoiceLine("26-00003", "Corso di formazione", 1, 30, exempt);

    addDocument("Fattura", "26-00004", "2026-01-13", customer);
    addInvoiceLine("26-00004", "Rounding at ten", 1, 10.05, vat10);
    addInvoiceLine("26-00004", "Rounding at twenty", 1, 0.05, vat20);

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
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("IT01234567897_%1.xml").arg(n, 5, 10, QLatin1Char('0'));
        EXPECT_EQ(QFileInfo(result.files.at(n - 1)).fileName(), name);
        const QByteArray xml = written(name);
        ASSERT_FALSE(xml.isEmpty()) << name.toStdString();
        EXPECT_TRUE(einvoice_test::builtSchema().validate(xml).isEmpty())
            << joined(einvoice_test::builtSchema().validate(xml));
        EXPECT_TRUE(arithmeticProblems(xml).isEmpty()) << joined(arithmeticProblems(xml));
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select imp_Progressivo_Invio from Impostazione")).toInt(), 7);

    // The figures are the breakdown's: 10,05 at 10% pays 1,01 (a half cent goes up), 0,05 at 20% 0,01.
    const QByteArray rounding = written(QStringLiteral("IT01234567897_00004.xml"));
    EXPECT_TRUE(rounding.contains(
        "<ImponibileImporto>10.05</ImponibileImporto>\n                <Imposta>1.01</Imposta>"));
    EXPECT_TRUE(rounding.contains(
        "<ImponibileImporto>0.05</ImponibileImporto>\n                <Imposta>0.01</Imposta>"));
    EXPECT_TRUE(rounding.contains("<ImportoTotaleDocumento>11.12</ImportoTotaleDocumento>"));
    const QByteArray exemptFile = written(QStringLiteral("IT01234567897_00003.xml"));
    EXPECT_TRUE(exemptFile.contains("<Natura>N4</Natura>"));
    const QByteArray note = written(QStringLiteral("IT01234567897_00006.xml"));
    EXPECT_TRUE(note.contains("<TipoDocumento>TD04</TipoDocumento>"));
    EXPECT_TRUE(note.contains("<IdDocumento>26-00001</IdDocumento>"));
    EXPECT_EQ(exportMessage(result),
              QStringLiteral("Sono state create 6 fatture elettroniche nella cartella\n") +
                  QDir::toNativeSeparators(folder.file(QStringLiteral("fatture elettroniche"))));
}

TEST_F(ExporterTest, BadDocumentsAreListedAndNeverWritten) {
    const QVariant nobody = addCustomer(QStringLiteral("Verdi Mario"), QString(), QString());
    db->execute(QStringLiteral("insert into IVA (IVA_Aliquota, IVA_Descrizione) values (0, 'Fuori campo')"));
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
