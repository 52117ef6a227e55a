// An export killed at random moments, then a new one: no document in two files, no temporary
// file left, every file recorded with its very bytes.
#include "data/database.h"
#include "einvoice/sentfiles.h"
#include "support/programfolderfixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <random>

using namespace einvoice;

namespace {

constexpr int kDocuments = 200;

// The documents the folder's final files carry, by "TD01 26-00001", and what is wrong with them.
struct Folder {
    QHash<QString, QStringList> filesByDocument;
    QStringList unrecorded;  // final files without their record, or with other bytes
    QStringList partial;
};

Folder inspect(data::Database& db, const QString& path) {
    static const QRegularExpression document(
        QStringLiteral("<TipoDocumento>(\\w+)</TipoDocumento>.*?<Numero>([^<]+)</Numero>"),
        QRegularExpression::DotMatchesEverythingOption);
    Folder folder;
    const QDir dir(path);
    folder.partial = dir.entryList({QStringLiteral("*") + kPartialSuffix}, QDir::Files);
    for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        const std::optional<SentFile> record = sentFileNamed(db, name);
        if (!record || record->digest != fileDigest(bytes)) folder.unrecorded.append(name);
        const auto match = document.match(QString::fromUtf8(bytes));
        if (match.hasMatch())
            folder.filesByDocument[match.captured(1) + u' ' + match.captured(2)].append(name);
        else
            folder.unrecorded.append(name + QStringLiteral(" (unreadable)"));
    }
    return folder;
}

// Invoices numbered from `first` to `last`, of one to three lines.
void addInvoices(data::Database& db, int first, int last) {
    auto transaction = db.transaction();
    for (int n = first; n <= last; ++n) {
        const QString number = QStringLiteral("26-%1").arg(n, 5, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("insert into Fattura (fat_Numero, fat_Data, fat_Codice_Cliente) values (?, "
                                  "'2026-02-01', 1)"),
                   {number});
        for (int line = 1; line <= 1 + n % 3; ++line)
            db.execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, df_Descrizione, "
                                      "df_Quantità, df_Prezzo, df_Importo, df_IVA) select ?, 'Consulenza', "
                                      "?, 12.5, ? * 12.5, IVA_Codice from IVA where IVA_Aliquota = 22"),
                       {number, line, line});
    }
    transaction.commit();
}

std::string firstOf(const QStringList& names) {
    return names.mid(0, 5).join(u' ').toStdString();
}

int inTwoFiles(const Folder& folder) {
    int count = 0;
    for (const QStringList& files : folder.filesByDocument)
        if (files.size() > 1) ++count;
    return count;
}

TEST(ExportKill, AKilledExportFollowedByANewOneLeavesEveryDocumentInOneRecordedFile) {
    testing_support::ProgramFolderFixture fixture;
    const QString path = fixture.file(QStringLiteral("fatturazione.mdb"));
    const QString folder = fixture.file(QStringLiteral("fatture elettroniche"));
    {
        auto db = data::openMain(path);
        auto transaction = db->transaction();
        db->execute(QStringLiteral(
            "update Impostazione set imp_Denominazione = 'Tessaro S.n.c.', imp_Partita_Iva = '01234567897', "
            "imp_Indirizzo = 'Via Roma 1', imp_CAP = '20100', imp_Localita = 'Milano'"));
        db->execute(
            QStringLiteral("insert into Anagrafica (anag_Denominazione, anag_Partita_Iva, anag_Indirizzo, "
                           "anag_Cap, anag_Località) values ('Bianchi S.r.l.', '12345678903', 'Corso "
                           "Italia 10', '10121', 'Torino')"));
        addInvoices(*db, 1, kDocuments);
        transaction.commit();
    }

    // The kills fall anywhere in an export as long as a whole one takes on this machine: timed
    // once on a copy of the archive.
    const QString trial = fixture.file(QStringLiteral("prova.mdb"));
    ASSERT_TRUE(QFile::copy(path, trial));
    QElapsedTimer timed;
    timed.start();
    QProcess whole;
    whole.start(QStringLiteral(TESSARO_EXPORT_WRITER), {trial, fixture.file(QStringLiteral("prova"))});
    ASSERT_TRUE(whole.waitForFinished(60000));
    const int wholeMs = std::max(50, int(timed.elapsed()));

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayMs(wholeMs / 20, wholeMs * 11 / 10);
    int documents = kDocuments;
    QElapsedTimer clock;
    clock.start();
    int interrupted = 0;
    int leftPartial = 0;
    for (int kill = 0; kill < 20; ++kill) {
        // Each run has documents never exported as well as documents to write again.
        addInvoices(*data::openMain(path), documents + 1, documents + 5);
        documents += 5;
        QProcess writer;
        writer.start(QStringLiteral(TESSARO_EXPORT_WRITER), {path, folder});
        ASSERT_TRUE(writer.waitForStarted());
        if (!writer.waitForFinished(delayMs(random))) {
            writer.kill();  // SIGKILL: nothing of the export's own runs after it
            writer.waitForFinished();
            ++interrupted;
        }
        auto db = data::openMain(path);
        const Folder seen = inspect(*db, folder);
        if (!seen.partial.isEmpty()) ++leftPartial;
        EXPECT_EQ(inTwoFiles(seen), 0) << "after kill " << kill;
        EXPECT_TRUE(seen.unrecorded.isEmpty()) << "after kill " << kill << ": " << firstOf(seen.unrecorded);
    }
    EXPECT_GT(interrupted, 5);
    EXPECT_GT(leftPartial, 0);  // some kills fell while files were being written

    QProcess last;
    last.start(QStringLiteral(TESSARO_EXPORT_WRITER), {path, folder});
    ASSERT_TRUE(last.waitForFinished(60000));
    EXPECT_EQ(last.exitCode(), 0) << last.readAllStandardOutput().toStdString();
    auto db = data::openMain(path);
    const Folder seen = inspect(*db, folder);
    EXPECT_EQ(inTwoFiles(seen), 0);
    EXPECT_TRUE(seen.partial.isEmpty()) << firstOf(seen.partial);
    EXPECT_TRUE(seen.unrecorded.isEmpty()) << firstOf(seen.unrecorded);
    EXPECT_EQ(seen.filesByDocument.size(), documents);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from FattureElettroniche")).toInt(), documents);
    EXPECT_LT(clock.elapsed(), 60000);
}

}  // namespace
