// The engine's failures by their meaning, on a real small disk: a full disk is named as such, once
// per attempt however many rows the attempt meets it with, and the archive stays as it was.
#include "data/database.h"
#include "data/dberror.h"
#include "diagnostics/trap.h"
#include "support/programfolderfixture.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <functional>
#include <memory>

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

namespace {

struct EngineCase {
    const char* name;
    // Brings the archive into the situation; returns what keeps it there until the write is tried.
    std::function<std::shared_ptr<void>(const QString& path)> situation;
    data::DbError::Kind kind;
    QString said;  // what happened; every message also says what to do
    QString todo;
};

// Each refusal of the engine by its meaning, with what to do about it, and no engine code.
TEST(EngineFailures, AreNamedByTheirMeaning) {
    const std::vector<EngineCase> cases = {
        {"the file deleted",
         [](const QString& path) {
             QFile::remove(path);
             return std::shared_ptr<void>();
         },
         data::DbError::Kind::Vanished, QStringLiteral("non si trova più al suo posto"),
         QStringLiteral("rimettere il file al suo posto")},
        {"another file in its place",
         [](const QString& path) {
             QFile::copy(path, path + QStringLiteral(".copia"));
             QFile::remove(path);
             QFile::rename(path + QStringLiteral(".copia"), path);
             return std::shared_ptr<void>();
         },
         data::DbError::Kind::Replaced, QStringLiteral("è stato sostituito da un altro file"),
         QStringLiteral("avviarlo di nuovo")},
        {"another program writing",
         [](const QString& path) {
             sqlite3* other = nullptr;
             sqlite3_open(QFile::encodeName(path).constData(), &other);
             sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
             return std::shared_ptr<void>(other, [](sqlite3* db) { sqlite3_close(db); });
         },
         data::DbError::Kind::Locked, QStringLiteral("è occupato da un'altra operazione"),
         QStringLiteral("Riprovare tra qualche istante")},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fatturazione.mdb"));
        auto db = data::openMain(path);
        db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('Prima')"));
        const auto held = c.situation(path);
        try {
            db->execute(QStringLiteral("insert into Banche (ba_Descrizione) values ('Seconda')"));
            ADD_FAILURE() << "written";
        } catch (const data::DbError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.said)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.todo)) << error.description().toStdString();
            EXPECT_TRUE(error.concernsTheArchive());
            EXPECT_LT(error.number(), 4000) << "an engine code, not one of the program's numbers";
            EXPECT_FALSE(error.description().contains(QStringLiteral("codice")));
        }
    }
}

}  // namespace
