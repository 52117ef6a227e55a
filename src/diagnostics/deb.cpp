/*
 * Writes the program's diagnostics: timestamped lines appended to text files, rows added to the
 * log database, the standard error box, and viewers for both kinds of log. Deb has a single
 * instance, whose only state is the log-database password, read from the settings when it is
 * built, and the log viewer installed through setLogViewer(). Every database write goes through
 * addDbRecord(), which opens the file, adds one row to the table debby and closes it again.
 * WriteDbLog() and WriteDbErrLog() first require the file to exist, while RecordFailure() creates
 * it when it is missing.
 */
#include "diagnostics/deb.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace diagnostics {

namespace {

const QString kMissingDatabase =
    QStringLiteral("Impossibile trovare il file deb.mdb nel percorso specificato");
const QString kLoggerTitle = QStringLiteral("dbg.dll");

// Plain-text viewers tried in order when the desktop has no association for text files.
const char* const kTextViewers[] = {"gedit", "gnome-text-editor", "mousepad",  "kate", "kwrite", "xed",
                                    "pluma", "leafpad",           "featherpad"};

const QString kReadLogFailure = QStringLiteral(
    "Errore nell'esecuzione di ReadLog in Dbg.dll. Potrebbe essere impossibile visualizzare il file log.");

// Why the log database cannot be shown, in words a user on the phone with support can pass on.
QString unreadableLog(const data::DbError& error, const QString& path) {
    // A wrong password points the user at the settings file; an empty, damaged or newer file
    // shares one message; any other kind adds the error's own description.
    switch (error.kind()) {
        case data::DbError::Kind::BadPassword:
            return QStringLiteral(
                       "Impossibile aprire il registro errori \"%1\": la password del file non "
                       "corrisponde a quella impostata nel file tessaro.ini.")
                .arg(path);
        case data::DbError::Kind::NotADatabase:
        case data::DbError::Kind::NewerVersion:
            return QStringLiteral(
                       "Impossibile aprire il registro errori \"%1\": il file è vuoto, danneggiato "
                       "o non è un registro errori di Tessaro.")
                .arg(path);
        default:
            return QStringLiteral("Impossibile aprire il registro errori \"%1\": %2")
                .arg(path, error.description());
    }
}

QString timeStamp() {
    return platform::clock().now().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// 13 gives " 13 ", 0 gives " 0 " and -2 gives "-2 ", so every number starts with a sign or a
// blank.
QString logNumber(int number) {
    return (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number) + QLatin1Char(' ');
}

Deb& Deb::instance() {
    // Built on the first call, so the password setting is read then and not again while the
    // program runs.
    static Deb deb;
    return deb;
}

Deb::Deb() : m_password(platform::setting(QStringLiteral("log/password"))) {}

// Eight digits, year first; the default name in appendLine() uses six.
QString Deb::dayFileName() {
    return platform::clock().today().toString(QStringLiteral("yyyyMMdd")) + ".log";
}

QString Deb::logFolder() {
    return platform::programPath(QStringLiteral("log"));
}

// Each call opens, appends and closes the file: the temporary QTextStream flushes when its
// statement ends, and QFile closes when the method returns. Lines end in CR LF. A folder or file
// that cannot be made raises platform::Error 75.
void Deb::appendLine(const QString& name, const QString& folder, const QString& body) {
    const QString file = name.trimmed().isEmpty()
                             ? platform::clock().today().toString(QStringLiteral("yyMMdd")) + ".log"
                             : name;
    const QString dir = folder.trimmed().isEmpty() ? logFolder() : folder;
    if (!QDir().mkpath(dir))
        throw platform::Error(75, QStringLiteral("Impossibile creare la cartella del log: ") + dir);
    QFile out(QDir(dir).filePath(file));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        throw platform::Error(75, QStringLiteral("Impossibile scrivere il file di log: ") + out.fileName());
    QTextStream(&out) << timeStamp() << ": <" << body << ">\r\n";
}

void Deb::WriteLog(const QString& strNomeLog, const QString& strNota, const QString& strPath) {
    appendLine(strNomeLog, strPath, strNota);
}

void Deb::WriteErrLog(const platform::Error& oErr, const QString& strLogName, const QString& strCallingSub,
                      const QString& strNota, const QString& strPath) {
    // appendLine() wraps this body in angle brackets, so the line reads "HH:mm:ss: < 13
    // ><description><routine><note>".
    appendLine(strLogName, strPath,
               logNumber(oErr.number()) + "><" + oErr.description() + "><" + strCallingSub + "><" + strNota);
}

QString Deb::logDatabasePath() {
    return QDir(logFolder()).filePath(QStringLiteral("deb.mdb"));
}

// The parent folder is made first, and the new file gets the same password that addDbRecord()
// opens it with.
void Deb::createLogDatabaseIfMissing(const QString& path) const {
    if (QFileInfo::exists(path)) return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw platform::Error(
            75, QStringLiteral("Impossibile creare la cartella del log: ") + QFileInfo(path).absolutePath());
    data::createLogDatabase(path, m_password);
}

void Deb::RecordFailure(const platform::Error& oErr, const QString& strRoutineLabel) {
    const QString path = logDatabasePath();
    createLogDatabaseIfMissing(path);
    // A label "Ordini.Salva" splits at its first point into class "Ordini", stored as "Ordin"
    // after the five-character cut, and routine "Salva"; a label with no point serves as both
    // class and routine. Each text is cut to its column's length: 50, 30 and 100 characters.
    const qsizetype dot = strRoutineLabel.indexOf(QLatin1Char('.'));
    const QString routine = dot < 0 ? strRoutineLabel : strRoutineLabel.mid(dot + 1);
    addDbRecord(path, dot < 0 ? strRoutineLabel : strRoutineLabel.left(dot),
                {{QStringLiteral("deb_Err_Descrizione"), oErr.description().left(50)},
                 {QStringLiteral("deb_err_Numero"), oErr.number()},
                 {QStringLiteral("deb_Err_Routine"), routine.left(30)},
                 {QStringLiteral("deb_Err_Nota"), strRoutineLabel.left(100)}});
}

bool Deb::logDatabaseExists(QString& path) const {
    // The default path is written back into the caller's variable; a missing file is only reported
    // here, never created.
    if (path.trimmed().isEmpty()) path = QDir(logFolder()).filePath(QStringLiteral("deb.mdb"));
    if (QFileInfo::exists(path)) return true;
    platform::dialogs().message(kMissingDatabase, kLoggerTitle, platform::Icon::Warning);
    return false;
}

void Deb::addDbRecord(const QString& path, const QString& className,
                      const QList<QPair<QString, QVariant>>& columns) {
    // Both writers use the logger's one password: a second password of its own would leave one of
    // them unable to open the file the other one can.
    auto db = data::Database::open(path, QStringLiteral(";PWD=") + m_password);
    auto rs = db->openRecordset(QStringLiteral("select * from debby where deb_id = 0"));
    rs->addNew();
    // Class and time are set before the given columns, so a column in the list with the same name
    // overrides them. The time is written as year, day, month.
    rs->setValue(QStringLiteral("deb_Classe"), className.left(5));
    rs->setValue(QStringLiteral("deb_Data_Ora"),
                 platform::clock().now().toString(QStringLiteral("yyddMM HH.mm.ss")));
    for (const auto& [column, value] : columns) rs->setValue(column, value);
    rs->update();
    rs->close();
    db->close();
}

void Deb::WriteDbLog(const QString& strClassName, const QString& strNota, const QString& strPath) {
    QString path = strPath;
    if (!logDatabaseExists(path)) return;
    addDbRecord(path, strClassName, {{QStringLiteral("deb_Err_Nota"), strNota.left(100)}});
}

void Deb::WriteDbErrLog(const platform::Error& oErr, const QString& strClassName,
                        const QString& strCallingSub, const QString& strNota, const QString& strPath) {
    QString path = strPath;
    if (!logDatabaseExists(path)) return;
    addDbRecord(path, strClassName,
                {{QStringLiteral("deb_Err_Descrizione"), oErr.description().left(50)},
                 {QStringLiteral("deb_err_Numero"), oErr.number()},
                 {QStringLiteral("deb_Err_Routine"), strCallingSub.left(30)},
                 {QStringLiteral("deb_Err_Nota"), strNota.left(100)}});
}

void Deb::WriteStandardMsg(const platform::Error& oErr) {
    platform::dialogs().message(
        QStringLiteral("Si è verificato un errore durante l'esecuzione del programma.\r\n"
                       "Errore numero: ") +
            QString::number(oErr.number()) + QStringLiteral("\r\nDescrizione: ") + oErr.description(),
        QStringLiteral("Errore"), platform::Icon::Critical);
}

void Deb::ReadDbLog(const QString& strDbPath) {
    // strDbPath names a folder; the file is always "deb.mdb" inside it.
    const QString path =
        QDir(strDbPath.trimmed().isEmpty() ? logFolder() : strDbPath).filePath(QStringLiteral("deb.mdb"));
    // The program's own register exists from the first time it is asked for, empty until a
    // failure is recorded.
    if (strDbPath.trimmed().isEmpty()) {
        try {
            createLogDatabaseIfMissing(path);
        } catch (const platform::Error& error) {
            platform::dialogs().message(QStringLiteral("Impossibile creare il registro errori \"%1\": %2")
                                            .arg(path, error.description()),
                                        platform::appState().TitoloApplicazione, platform::Icon::Critical);
            return;
        }
    }
    if (!QFileInfo::exists(path)) {
        platform::dialogs().message(kMissingDatabase, kLoggerTitle, platform::Icon::Warning);
        return;
    }
    const QString& title = platform::appState().TitoloApplicazione;
    try {
        // Without an installed viewer this throws, and the failure ends in the generic ReadLog
        // message below.
        if (!m_logViewer) throw platform::Error(0, QStringLiteral("Nessun visualizzatore del registro."));
        m_logViewer(path);
    } catch (const data::DbError& error) {
        platform::dialogs().message(unreadableLog(error, path), title, platform::Icon::Critical);
    } catch (const platform::Error&) {
        platform::dialogs().message(kReadLogFailure, title, platform::Icon::Critical);
    }
}

void Deb::ReadLog(const QString& strLogName) {
    platform::Shell& shell = platform::shell();
    // The desktop's own association is tried first. started stays false until some program
    // actually starts, and the message is shown only when every choice has failed.
    bool started = shell.openDocument(strLogName);
    // Each named viewer is looked up and tried in turn, only while nothing has started yet.
    for (const char* viewer : kTextViewers) {
        if (started) break;
        const QString program = shell.findProgram(QString::fromLatin1(viewer));
        if (!program.isEmpty()) started = shell.startProgram(program, {strLogName});
    }
    if (!started)
        platform::dialogs().message(kReadLogFailure, platform::appState().TitoloApplicazione,
                                    platform::Icon::Critical);
}

}  // namespace diagnostics
