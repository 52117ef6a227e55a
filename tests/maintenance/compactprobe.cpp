// Compacts a database, or backs it up, in a process of its own, so that a test can kill it at any
// moment:
//   compact_probe <database> <temporary>
//   compact_probe backup <database> <place> <minute>  (the backup's folder is of that minute of a
//       fixed day, so that runs of the same test never meet a folder of their own minute)
#include "maintenance/backup.h"
#include "maintenance/databasefiles.h"
#include "maintenance/places.h"
#include "platform/error.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    try {
        if (argc == 5 && QString::fromLocal8Bit(argv[1]) == u"backup") {
            const maintenance::Place place{QString::fromLocal8Bit(argv[3]), QStringLiteral("Cartella"),
                                           maintenance::Place::Kind::Home};
            const QDateTime minute = QDateTime(QDate(2026, 3, 2), QTime(9, 0))
                                         .addSecs(60 * QString::fromLocal8Bit(argv[4]).toInt());
            maintenance::runBackup(place, QString::fromLocal8Bit(argv[2]), minute);
            return 0;
        }
        if (argc != 3) return 2;
        maintenance::compactInPlace(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
