// Another copy of the program on an archive, in a process of its own:
//   lock_holder hold <archive> [compact|repair]  takes the archive as start-up does, optionally
//       compacts or repairs it as the menu does, writes "pronto" and waits until it is killed;
//   lock_holder try <archive> [uid]  takes the archive (as that system user when given) and ends:
//       0 when it got it, 3 when another copy holds it, 1 on any other failure.
#include "data/archivelock.h"
#include "data/database.h"
#include "data/dberror.h"
#include "maintenance/databasefiles.h"
#include "platform/error.h"

#include <unistd.h>
#include <QDateTime>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString archive = QString::fromLocal8Bit(argv[2]);
    const QString option = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    try {
        if (mode == u"try") {
            if (!option.isEmpty()) {
                const uid_t uid = option.toUInt();
                if (::setgid(uid) != 0 || ::setuid(uid) != 0) return 1;
            }
            auto lock = data::ArchiveLock::acquire(archive);
            return 0;
        }
        auto lock = data::ArchiveLock::acquire(archive);
        data::openMain(archive)->close();
        lock->holdArchive();
        if (option == u"compact") {
            maintenance::compactInPlace(archive, archive + QStringLiteral(".compatta"));
        } else if (option == u"repair") {
            const data::RepairReport report =
                maintenance::repairInPlace(archive, QDateTime::currentDateTime());
            if (report.outcome != data::RepairReport::Outcome::Rebuilt) return 4;
        }
        std::printf("pronto\n");
        std::fflush(stdout);
        for (;;) ::pause();
    } catch (const data::DbError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return error.kind() == data::DbError::Kind::InUse ? 3 : 1;
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
