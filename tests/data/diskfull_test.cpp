// The engine's failures by their meaning, on a real small disk: a full disk is named as such, once
// per attempt however many rows the attempt meets it with, and the archive stays as it was.
#include "data/database.h"
#include "data/dberror.h"
#include "diagnostics/trap.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

namespace {

// A volume of its own, as small as a nearly full disk; mounting needs the administrator's rights.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        m_mountPoint = m_dir.filePath(QStringLiteral("disco"));
        QDir().mkdir(m_mountPoint);
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", 0, "size=640k") == 0;
        if (!m_mounted) GTEST_SKIP() << "no right to mount a small volume here";
    }
    void TearDown() override {
        if (m_mounted) ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }

    QTemporaryDir m_dir;
    QString m_mountPoint;
    bool m_mounted = false;
};

TEST_F(SmallDisk, AFullDiskIsToldOncePerAttemptAndTheArchiveStaysWhole) {
    testing_support::ProgramFolderFixture folder;
    testing_support::ScriptedDialogs dialogs;
    const QString path = QDir(m_mountPoint).filePath(QStringLiteral("fatturazione.mdb"));
    auto db = data::openMain(path);
    const auto saveLines = [&] {
        // One save: a line at a time, each refusal reported as the line grid reports it.
        int refused = 0;
        for (int line = 0; line < 150; ++line) {
            diagnostics::Trap trap{QStringLiteral("frmFattura.TDBG1BeforeUpdate")};
            if (!trap.step([&] {
                    db->execute(QStringLiteral("insert into [Dettaglio Fattura] (df_Numero_Fattura, "
                                               "df_Descrizione) values ('26-00001', ?)"),
                                {QString(8000, u'x')});
                }))
                ++refused;
        }
        return refused;
    };

    ASSERT_GT(saveLines(), 0) << "the disk never filled";
    ASSERT_EQ(dialogs.shown().size(), 1);
    const QString told = dialogs.last().text;
    EXPECT_TRUE(told.contains(QStringLiteral("è pieno"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Liberare spazio"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("errore 13"))) << told.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // The user's next key starts a new attempt, told again.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &key);
    saveLines();
    EXPECT_EQ(dialogs.shown().size(), 2);
}

}  // namespace
