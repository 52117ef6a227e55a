// Compacts a database in a process of its own, so that a test can kill it at any moment.
#include "maintenance/databasefiles.h"
#include "platform/error.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    try {
        maintenance::compactInPlace(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const platform::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
