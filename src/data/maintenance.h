#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Whole-file operations on a database of the program: backup, compaction and repair. Each one
// either finishes with a checked file on disk or throws DbError and leaves nothing half-written.
namespace data {

// Reports how far a long operation has come: `done` of `total` units (both 0 before the start).
using Progress = std::function<void(qint64 done, qint64 total)>;

// Copies the database at source into target, which must not exist, through the engine's online
// backup: the copy is a consistent picture of the file even while other connections are open.
// The copy is flushed to its device and checked before the call returns; on failure nothing is
// left at target.
void backupDatabase(const QString& source, const QString& target, const Progress& progress = {});

// Writes a compacted copy of the database at source into target, replacing whatever file a run
// that was interrupted left there. The copy is flushed to its device and checked; on failure
// nothing is left at target and the source is untouched.
void compactDatabase(const QString& source, const QString& target);

// Puts the file `replacement` in the place of `path` in one atomic step: at every moment `path`
// names either the old file or the new one, also when the process is killed midway.
void replaceDatabase(const QString& replacement, const QString& path);

struct TableRecovery {
    QString table;
    qint64 recovered = 0;
    qint64 expected = -1;  // rows the damaged file still counts; -1 when it cannot tell
};

struct RepairReport {
    enum class Outcome {
        Intact,          // nothing to do: the file was left exactly as it was
        IndexesRebuilt,  // the indexes were damaged and have been rebuilt in place
        Rebuilt          // damaged pages: a new file holds every record that could be read
    };
    Outcome outcome = Outcome::Intact;
    QString damagedCopy;          // Rebuilt: where the damaged file was kept
    QList<TableRecovery> tables;  // Rebuilt: what each table got back
    QStringList restored;         // tables and columns of the schema made again, whatever the outcome
    QStringList documents;        // Rebuilt: documents left without lines or header (named by the caller)
};

// Checks the database at path and repairs it. An intact file is left unchanged. Damaged indexes
// are rebuilt. When pages of the data are damaged, the damaged file is kept beside the database
// as `damagedCopy` and a new file built from every record that can still be read replaces the
// database. Then, in a main file, every table or column of the schema that is missing is made
// again (empty). The file must not be open anywhere.
RepairReport repairDatabase(const QString& path, const QString& damagedCopy);

}  // namespace data
