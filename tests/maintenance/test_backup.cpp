// The places offered for a backup and the backup into a new folder at the top of one.
#include "data/database.h"
#include "maintenance/backup.h"
#include "maintenance/places.h"
#include "maintenancefixture.h"
#include "platform/error.h"

#include <sqlite3.h>
#include <sys/mount.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <random>

namespace maintenance_test {
namespace {

using maintenance::Place;
using maintenance::Volume;
using testing_support::rawScalar;

// The list mixes system, virtual, read-only and repeated mounts with real ones. The expected names
// show what is dropped: the root, /home, the EFI partition, /proc, the runtime tmpfs, the optical
// disc and the second entry for the same device.
TEST(BackupPlaces, HomeFirstThenExternalNetworkAndOtherWritableVolumes) {
    const QList<Volume> volumes = {
        {QStringLiteral("/"), QStringLiteral("/dev/sda2"), QStringLiteral("ext4"), {}, true, false},
        {QStringLiteral("/home"), QStringLiteral("/dev/sda3"), QStringLiteral("ext4"), {}, true, false},
        {QStringLiteral("/boot/efi"), QStringLiteral("/dev/sda1"), QStringLiteral("vfat"), {}, true, false},
        {QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc"), {}, true, false},
        {QStringLiteral("/run/user/1000"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), {}, true, false},
        {QStringLiteral("/dati"), QStringLiteral("/dev/sdb1"), QStringLiteral("ext4"),
         QStringLiteral("Archivio"), true, false},
        {QStringLiteral("/mnt/rete"),
         QStringLiteral("//server/backup"),
         QStringLiteral("cifs"),
         {},
         true,
         false},
        {QStringLiteral("/media/mario/KINGSTON"), QStringLiteral("/dev/sdc1"), QStringLiteral("vfat"),
         QStringLiteral("KINGSTON"), true, false},
        {QStringLiteral("/mnt/esterno"),
         QStringLiteral("/dev/sdd1"),
         QStringLiteral("exfat"),
         {},
         true,
         true},
        {QStringLiteral("/media/mario/CDROM"),
         QStringLiteral("/dev/sr0"),
         QStringLiteral("iso9660"),
         {},
         false,
         true},
        {QStringLiteral("/media/mario/KINGSTON"), QStringLiteral("/dev/sdc1"), QStringLiteral("vfat"),
         QStringLiteral("KINGSTON"), true, false},
    };
    // The home folder passed here leads the list, although no volume in it is mounted there.
    const QList<Place> places = maintenance::backupPlaces(QStringLiteral("/home/mario"), volumes);

    QStringList names;
    for (const Place& place : places) names << place.name;
    // After home come the removable volumes, then the network share, then other writable data
    // volumes. A volume with no label takes the last part of its mount point, as /mnt/esterno
    // shows, and a share is named by its source.
    EXPECT_EQ(names, QStringList({QStringLiteral("Cartella personale (/home/mario)"),
                                  QStringLiteral("Unità esterna KINGSTON (/media/mario/KINGSTON)"),
                                  QStringLiteral("Unità esterna esterno (/mnt/esterno)"),
                                  QStringLiteral("Cartella di rete //server/backup (/mnt/rete)"),
                                  QStringLiteral("Volume Archivio (/dati)")}));
    // A place's path is the home folder or the volume's mount point, so a backup goes at the top
    // of it.
    EXPECT_EQ(places.first().path, QStringLiteral("/home/mario"));
    EXPECT_EQ(places.at(1).path, QStringLiteral("/media/mario/KINGSTON"));
}

class Backup : public MaintenanceFixture {
protected:
    // A place of kind Home at the temporary folder, so each backup in these tests is written there
    // and nowhere else.
    Place home() const { return {m_place.path(), QStringLiteral("Cartella personale"), Place::Kind::Home}; }
    QStringList foldersAt(const QString& path) const {
        return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_place;
    // A fixed clock. Its seconds are dropped from the folder name, so any time in the same minute
    // gives the same folder.
    const QDateTime m_now{QDate(2005, 6, 15), QTime(10, 30, 12)};
};

TEST_F(Backup, CopiesTheDatabaseAsFatturazioneIntoAFolderOfTheMinute) {
    addInvoices(2000);
    qint64 done = -1;
    qint64 total = -1;
    // The callback receives done and total. Only the last call is kept, and it must report the
    // whole size as done.
    const QString folder = maintenance::runBackup(home(), database(), m_now, [&](qint64 d, qint64 t) {
        done = d;
        total = t;
    });

    // The folder is bck followed by the year, month, day, hour and minute of m_now, with the
    // seconds left out.
    EXPECT_EQ(folder, QDir(m_place.path()).filePath(QStringLiteral("bck200506151030")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("fatturazione.mdb")}));
    EXPECT_GT(total, 0);
    EXPECT_EQ(done, total);
    auto copy = data::openMain(QDir(folder).filePath(QStringLiteral("fatturazione.mdb")));
    // 2000 invoices with four lines each give 8000 lines in the copy.
    EXPECT_EQ(copy->scalar(QStringLiteral("select count(*) from [Dettaglio Fattura]")).toInt(), 8000);
}

// The copy is what was committed when it started, not what a screen is still writing.
TEST_F(Backup, TakesTheCommittedDatabaseWhileAnotherConnectionWrites) {
    addInvoices(10);
    auto screen = data::openMain(database());
    // The open transaction deletes every invoice without committing, so the copy must still hold
    // all 10.
    auto pending = screen->transaction();
    screen->execute(QStringLiteral("delete from Fattura"));

    const QString folder = maintenance::runBackup(home(), database(), m_now);

    auto copy = data::openMain(QDir(folder).filePath(QStringLiteral("fatturazione.mdb")));
    EXPECT_EQ(copy->scalar(QStringLiteral("select count(*) from Fattura")).toInt(), 10);
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Another SQLite tool may leave the file in write-ahead mode, committed records waiting in its log
// beside it: they belong in the copy too.
TEST_F(Backup, TakesTheRecordsAFileInWriteAheadModeKeepsInItsLog) {
    addInvoices(10);
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &tool), SQLITE_OK);
    // WAL mode with automatic checkpoints off keeps the delete only in the log beside the file,
    // and the main file still has all 10 invoices.
    ASSERT_EQ(sqlite3_exec(tool,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                           "DELETE FROM Fattura WHERE fat_Numero > '05-00004'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    const QString folder = maintenance::runBackup(home(), database(), m_now);
    // The tool's connection stays open during the backup, so the log is still there while the file
    // is copied.
    sqlite3_close(tool);

    const QString copy = QDir(folder).filePath(QStringLiteral("fatturazione.mdb"));
    // The numbers run from 05-00001 to 05-00010, so four invoices with four lines each remain: 4
    // and 40.
    EXPECT_EQ(rawScalar(copy, QStringLiteral("select count(*) from Fattura")), 4);
    EXPECT_EQ(rawScalar(copy, QStringLiteral("select count(*) from [Dettaglio Fattura]")), 40);
}

TEST_F(Backup, ASecondBackupInTheSameMinuteFailsAndLeavesTheFirst) {
    const QString first = maintenance::runBackup(home(), database(), m_now);
    const QByteArray copy = fileBytes(QDir(first).filePath(QStringLiteral("fatturazione.mdb")));
    // Thirty seconds later is the same minute and so the same folder name, and the backup must
    // throw rather than overwrite it.
    EXPECT_THROW(maintenance::runBackup(home(), database(), m_now.addSecs(30)), platform::Error);
    EXPECT_EQ(foldersAt(m_place.path()), QStringList({QStringLiteral("bck200506151030")}));
    // The first copy is still there byte for byte.
    EXPECT_EQ(fileBytes(QDir(first).filePath(QStringLiteral("fatturazione.mdb"))), copy);
}

TEST_F(Backup, APlaceThatHasGoneFailsWithoutWritingAnything) {
    const QByteArray before = fileBytes(database());
    Place gone = home();
    // A sub-folder that does not exist stands for a place whose disk is gone.
    gone.path += QStringLiteral("/tolta");
    EXPECT_THROW(maintenance::runBackup(gone, database(), m_now), platform::Error);
    EXPECT_TRUE(foldersAt(m_place.path()).isEmpty());
    // The source database is not touched either.
    EXPECT_EQ(fileBytes(database()), before);
}

// Whether a backup's copy is whole: every page reads and every invoice is there.
bool isWholeCopy(const QString& path, qlonglong invoices) {
    sqlite3* db = nullptr;
    // The file is opened read-only, so checking it never changes it. A failed open leaves whole
    // false, and the && below then skips both queries.
    bool whole =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    const auto text = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        QByteArray value;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    };
    // quick_check reads every page, and the count compared as text against the expected number
    // catches a copy that is sound but short.
    whole = whole && text("PRAGMA quick_check") == "ok" &&
            text("SELECT count(*) FROM Fattura") == QByteArray::number(invoices);
    sqlite3_close(db);
    return whole;
}

// Killed at any moment, a backup leaves a whole copy under a backup's name or nothing under one:
// never a truncated file where a restore would look for it. The next backup clears what the killed
// ones left.
TEST_F(Backup, AKilledBackupLeavesNoTruncatedCopyUnderABackupsName) {
    addInvoices(20000);
    // Each backup runs in a separate process that can be killed. The minute argument gives every
    // run its own folder name, so no two runs collide.
    const auto run = [&](int minute) {
        auto probe = std::make_unique<QProcess>();
        probe->start(QStringLiteral(COMPACT_PROBE),
                     {QStringLiteral("backup"), database(), m_place.path(), QString::number(minute)});
        return probe;
    };
    QElapsedTimer whole;
    whole.start();
    auto first = run(0);
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_EQ(first->exitCode(), 0) << first->readAllStandardError().data();
    // The length of one full backup sets the range of the random kill moments.
    const qint64 duration = whole.elapsed();

    constexpr int kKills = 35;
    // A fixed seed gives the same kill moments on every run.
    std::mt19937 random(29);
    std::uniform_int_distribution<qint64> moment(0, duration);
    int killedBeforeTheEnd = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        auto probe = run(kill);
        ASSERT_TRUE(probe->waitForStarted());
        QThread::msleep(static_cast<unsigned long>(moment(random)));
        // Only a run still going when the kill comes counts as killed early; a finished run leaves
        // a whole copy.
        if (probe->state() == QProcess::Running) ++killedBeforeTheEnd;
        probe->kill();
        probe->waitForFinished();
    }
    int truncated = 0;
    int complete = 0;
    for (const QString& folder : foldersAt(m_place.path())) {
        // Folders ending in .incompleto are in-progress folders a killed run may leave. Only
        // folders under a backup's name must hold a whole copy.
        if (folder.endsWith(QStringLiteral(".incompleto"))) continue;
        if (isWholeCopy(QDir(m_place.path()).filePath(folder + QStringLiteral("/fatturazione.mdb")), 20000))
            ++complete;
        else
            ++truncated;
    }
    std::printf("backup killed %d times of %d (%lld ms each): %d whole under a backup's name, %d truncated\n",
                killedBeforeTheEnd, kKills, static_cast<long long>(duration), complete, truncated);
    EXPECT_EQ(truncated, 0);
    // More than 17 of the 35 runs must have been cut short; otherwise the kills would show little.
    EXPECT_GT(killedBeforeTheEnd, kKills / 2);

    // The next backup, run in this process, must remove every .incompleto folder left by the
    // killed runs.
    const QString folder = maintenance::runBackup(home(), database(), m_now);
    EXPECT_TRUE(isWholeCopy(QDir(folder).filePath(QStringLiteral("fatturazione.mdb")), 20000));
    for (const QString& left : foldersAt(m_place.path()))
        EXPECT_FALSE(left.endsWith(QStringLiteral(".incompleto"))) << left.toStdString();
}

// Volumes of their own, as a stick is: full, read-only, pulled out. Mounting needs the rights of
// the system's administrator.
class BackupToAVolume : public Backup {
protected:
    // Only the mount point is made here. Each test mounts its own volume with its own size or
    // flags.
    void SetUp() override {
        m_mountPoint = m_place.filePath(QStringLiteral("chiavetta"));
        QDir().mkdir(m_mountPoint);
    }
    void TearDown() override {
        // Unmounted only while mounted; the pulled-out case unmounts by itself and clears
        // m_mounted.
        if (m_mounted) ::umount(QFile::encodeName(m_mountPoint).constData());
    }
    void mountVolume(const char* options, unsigned long flags = 0) {
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", flags, options) == 0;
        // GTEST_SKIP returns only from this helper, so each test checks m_mounted and returns
        // itself.
        if (!m_mounted) GTEST_SKIP() << "no right to mount a volume here";
    }
    Place volume() const { return {m_mountPoint, QStringLiteral("Unità esterna"), Place::Kind::Removable}; }

    QString m_mountPoint;
    bool m_mounted = false;
};

TEST_F(BackupToAVolume, AFullVolumeFailsAndKeepsNoPartialFolder) {
    addInvoices(3000);
    // 256 KiB cannot hold a copy of 3000 invoices and their 12000 lines, so the write runs out of
    // space.
    mountVolume("size=256k");
    if (!m_mounted) return;
    const QByteArray before = fileBytes(database());
    EXPECT_THROW(maintenance::runBackup(volume(), database(), m_now), platform::Error);
    EXPECT_TRUE(foldersAt(m_mountPoint).isEmpty());
    EXPECT_EQ(fileBytes(database()), before);
    // The same volume takes a backup that fits.
    QFile::remove(database());
    data::openMain(database());
    EXPECT_NO_THROW(maintenance::runBackup(volume(), database(), m_now));
}

TEST_F(BackupToAVolume, AReadOnlyVolumeFails) {
    // MS_RDONLY mounts the volume read-only, so creating the backup folder fails.
    mountVolume("size=1m", MS_RDONLY);
    if (!m_mounted) return;
    EXPECT_THROW(maintenance::runBackup(volume(), database(), m_now), platform::Error);
    EXPECT_TRUE(foldersAt(m_mountPoint).isEmpty());
}

TEST_F(BackupToAVolume, AVolumePulledOutFailsInsteadOfWritingIntoItsEmptyFolder) {
    mountVolume("size=1m");
    if (!m_mounted) return;
    const Place place = volume();
    // The unmount leaves an empty mount-point folder on the disk underneath. The backup must see
    // that the volume is gone and not write there.
    ASSERT_EQ(::umount(QFile::encodeName(m_mountPoint).constData()), 0);
    m_mounted = false;
    EXPECT_THROW(maintenance::runBackup(place, database(), m_now), platform::Error);
    EXPECT_TRUE(foldersAt(m_mountPoint).isEmpty());
}

}  // namespace
}  // namespace maintenance_test
