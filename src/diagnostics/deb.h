#pragma once

#include "platform/error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace diagnostics {

// The program's logger: the standard error box, the day's text files in the folder "log" beside
// the program, and the records of the log database "log/deb.mdb". One instance serves the whole
// program; no file or database stays open between calls.
class Deb {
public:
    static Deb& instance();

    // Appends "HH:MM:SS: <text>" to a log file. Empty name: the day's "YYMMDD.log"; empty
    // folder: the program's "log" folder, created when missing.
    void WriteLog(const QString& strNomeLog, const QString& strNota, const QString& strPath = {});
    // Appends "HH:MM:SS: < n ><description><routine><note>" for an error.
    void WriteErrLog(const platform::Error& oErr, const QString& strLogName, const QString& strCallingSub,
                     const QString& strNota, const QString& strPath = {});
    // Adds an event record to the log database; a missing file is reported and nothing is written.
    void WriteDbLog(const QString& strClassName, const QString& strNota, const QString& strPath = {});
    // Adds an error record to the log database.
    void WriteDbErrLog(const platform::Error& oErr, const QString& strClassName, const QString& strCallingSub,
                       const QString& strNota, const QString& strPath = {});
    // The record of a handled failure in the program's log database, created on first need: the
    // screen as class, the routine, the error's number and text, the whole routine label as note.
    // Throws platform::Error (data::DbError) when the file cannot be made or written.
    void RecordFailure(const platform::Error& oErr, const QString& strRoutineLabel);
    // The standard error box: title "Errore", critical icon, number and description.
    void WriteStandardMsg(const platform::Error& oErr);
    // Opens a log text file in a plain-text viewer; reports its own failures.
    void ReadLog(const QString& strLogName);
    // Shows the viewer of the log database "deb.mdb" in a folder (empty: the program's "log"
    // folder, where a missing file is created empty), modally. A missing file elsewhere, or one
    // that cannot be opened, is reported, not shown.
    void ReadDbLog(const QString& strDbPath);

    // The viewer ReadDbLog shows: given the database's path, it opens the file itself and throws
    // data::DbError when it cannot. The program installs the real screen at start-up.
    using LogViewer = std::function<void(const QString& databasePath)>;
    void setLogViewer(LogViewer viewer) { m_logViewer = std::move(viewer); }

    // The password of the log database, read from the installation's settings.
    QString password() const { return m_password; }
    // The day's file name of the failure convention: "yyyymmdd.log".
    static QString dayFileName();
    static QString logFolder();
    // The program's log database: "deb.mdb" in the log folder.
    static QString logDatabasePath();

private:
    Deb();
    bool logDatabaseExists(QString& path) const;
    // Creates the program's log database, empty, when it is missing.
    void createLogDatabaseIfMissing(const QString& path) const;
    // Adds one record to the log database with the class, the time and the given columns.
    void addDbRecord(const QString& path, const QString& className,
                     const QList<QPair<QString, QVariant>>& columns);
    void appendLine(const QString& name, const QString& folder, const QString& body);

    QString m_password;
    LogViewer m_logViewer;
};

// How a number is written into a log line: a blank before a number that is not negative and a
// blank after every number (" 13 ", "-2 ").
QString logNumber(int number);

}  // namespace diagnostics
