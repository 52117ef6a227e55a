// One copy of the program per archive, tried with a second process in every way the lock has been
// slipped: the lock file deleted, a second system user, a compaction or a repair that put a new
// file in the archive's place.
#include "maintenancefixture.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QProcess>

namespace maintenance_test {
namespace {

struct LockCase {
    const char* name;
    const char* holderWork;  // what the first copy does after taking the archive
    bool lockFileDeleted;
    bool secondUser;  // the second copy runs as a user who can neither write nor read the lock file
};

class ArchiveLockTest : public MaintenanceFixture, public ::testing::WithParamInterface<LockCase> {
protected:
    ~ArchiveLockTest() override {
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished();
        }
    }

    void startHolder(const char* work) {
        QStringList arguments{QStringLiteral("hold"), database()};
        if (*work) arguments << QString::fromLatin1(work);
        m_holder.start(QStringLiteral(LOCK_HOLDER), arguments);
        ASSERT_TRUE(m_holder.waitForStarted());
        while (!m_holder.canReadLine() && m_holder.state() == QProcess::Running)
            m_holder.waitForReadyRead(60000);
        ASSERT_EQ(m_holder.readLine().trimmed(), QByteArray("pronto"))
            << m_holder.readAllStandardError().data();
    }

    // The exit code of a second copy that tries to take the archive: 0 taken, 3 refused as in use.
    int secondCopy(bool asAnotherUser) const {
        QStringList arguments{QStringLiteral("try"), database()};
        if (asAnotherUser && ::geteuid() == 0) arguments << QStringLiteral("65534");
        QProcess second;
        second.start(QStringLiteral(LOCK_HOLDER), arguments);
        second.waitForFinished(60000);
        return second.exitCode();
    }

    QProcess m_holder;
};

ino_t inodeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

TEST_P(ArchiveLockTest, ASecondCopyIsRefusedWhileTheFirstRunsAndAdmittedAfterIt) {
    const LockCase& c = GetParam();
    const QString work = QString::fromLatin1(c.holderWork);
    if (work == u"repair") {
        addInvoices(3000);
        damagePage(database(), leafPage(database(), QStringLiteral("Fattura")));
    }
    const ino_t before = inodeOf(database());
    startHolder(c.holderWork);
    if (!work.isEmpty()) {
        ASSERT_NE(inodeOf(database()), before) << "the archive was not replaced";
    }

    const QString lockFile = database() + QStringLiteral(".lock");
    if (c.lockFileDeleted) {
        ASSERT_TRUE(QFile::remove(lockFile));
    }
    if (c.secondUser) {
        // The first user's folder and archive can be read by everybody; the lock file cannot.
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755);
        ::chmod(QFile::encodeName(database()).constData(), 0644);
        ::chmod(QFile::encodeName(lockFile).constData(), ::geteuid() == 0 ? 0600 : 0);
    }

    EXPECT_EQ(secondCopy(c.secondUser), 3) << "a second copy started on the archive";
    m_holder.kill();  // kill -9: the lock goes with the process
    m_holder.waitForFinished();
    EXPECT_EQ(secondCopy(c.secondUser), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ArchiveLockTest,
                         ::testing::Values(LockCase{"AnotherCopy", "", false, false},
                                           LockCase{"LockFileDeleted", "", true, false},
                                           LockCase{"SecondSystemUser", "", false, true},
                                           LockCase{"AfterCompaction", "compact", true, false},
                                           LockCase{"AfterRepair", "repair", true, false},
                                           LockCase{"SecondUserAfterCompaction", "compact", false, true}),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace maintenance_test
