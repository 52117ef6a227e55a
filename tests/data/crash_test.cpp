// A process writing documents is killed at random moments; after each kill the archive opens as
// at start-up, intact, with every document whole and its totals those of its lines.
#include "data/database.h"
#include "data/recordset.h"
#include "datafixture.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <random>

namespace {

class CrashTest : public testing_support::DataFixture {};

TEST_F(CrashTest, EveryKillLeavesWholeDocumentsWithTheirTotals) {
    m_db->close();
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayMs(30, 250);
    int interrupted = 0;
    int documents = 0;
    for (int kill = 0; kill < 30; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(TESSARO_CRASH_WRITER), {m_path});
        ASSERT_TRUE(writer.waitForStarted());
        QThread::msleep(delayMs(random));
        writer.kill();  // SIGKILL: nothing of the writer's own runs after it
        writer.waitForFinished();
        if (QFile::exists(m_path + QStringLiteral("-journal"))) ++interrupted;

        auto db = data::openMain(m_path);
        ASSERT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")), QVariant(QStringLiteral("ok")))
            << kill;
        EXPECT_EQ(
            db->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura] where df_Numero_Fattura "
                                      "not in (select fat_Numero from Fattura)"))
                .toInt(),
            0);
        auto headers = db->openRecordset(
            QStringLiteral("select fat_Numero, fat_Nota, fat_Imponibile, fat_Totale, (select count(*) from "
                           "[Dettaglio Fattura] "
                           "where df_Numero_Fattura = fat_Numero) as Righe, (select sum(df_Importo) from "
                           "[Dettaglio Fattura] "
                           "where df_Numero_Fattura = fat_Numero) as Imponibile, (select "
                           "sum(df_Totale_Ivato) from [Dettaglio "
                           "Fattura] where df_Numero_Fattura = fat_Numero) as Totale from Fattura"));
        documents = headers->recordCount();
        for (; !headers->eof(); headers->moveNext()) {
            const std::string number = headers->value(QStringLiteral("fat_Numero")).toString().toStdString();
            EXPECT_EQ(headers->value(QStringLiteral("Righe")).toInt(),
                      headers->value(QStringLiteral("fat_Nota")).toInt())
                << number;
            EXPECT_NEAR(headers->value(QStringLiteral("fat_Imponibile")).toDouble(),
                        headers->value(QStringLiteral("Imponibile")).toDouble(), 0.001)
                << number;
            EXPECT_NEAR(headers->value(QStringLiteral("fat_Totale")).toDouble(),
                        headers->value(QStringLiteral("Totale")).toDouble(), 0.001)
                << number;
        }
    }
    EXPECT_GT(documents, 0);
    // Most kills fall inside a write: the recovery of a crash-left journal was exercised.
    EXPECT_GT(interrupted, 0);
}

}  // namespace
