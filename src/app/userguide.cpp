/*
 * Opens the user guide PDF with whatever program can show it. The search first reads the
 * freedesktop mime lists for the PDF type, then follows each named desktop entry to its Exec
 * program. If that finds nothing, it looks on the path for a fixed set of known viewers.
 * associatedProgram returns a full path, or one of the header's fixed texts, and ApriGuida starts
 * a viewer only when it got an absolute path.
 */
#include "app/userguide.h"

#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace app {

namespace {

const QString kPdfType = QStringLiteral("application/pdf");

// The value of `key` in section `section` of a desktop-style ini file.
QString iniValue(const QString& path, const QString& section, const QString& key) {
    // A file that cannot be opened gives an empty value, the same as a missing key.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    bool inSection = false;
    const QString prefix = key + QLatin1Char('=');
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each header line switches the section. The first matching key inside the wanted section
        // wins.
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inSection && line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

// Desktop entries the user's and the system's mime lists name for PDF files, most specific first.
QStringList pdfDesktopEntries() {
    // User configuration folders come before the system application folders, so the user's own
    // choice is met first.
    QStringList lists;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"))
              << QDir(dir).filePath(QStringLiteral("defaults.list"));
    QStringList entries;
    for (const QString& list : lists)
        for (const QString& section :
             {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")})
            entries << iniValue(list, section, kPdfType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The generated cache is read last, as the least specific source.
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        entries << iniValue(QDir(dir).filePath(QStringLiteral("mimeinfo.cache")),
                            QStringLiteral("MIME Cache"), kPdfType)
                       .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // removeDuplicates keeps the first occurrence, so the earlier preference keeps its place.
    entries.removeDuplicates();
    return entries;
}

// The program a desktop entry starts, found on this machine; empty when it is not installed.
QString programOfEntry(const QString& entry) {
    // An entry not installed on this machine is skipped by the caller.
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (file.isEmpty()) return {};
    // Only the first word of Exec is the program. Later words, such as file placeholders, are
    // ignored.
    const QStringList exec =
        QProcess::splitCommand(iniValue(file, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    if (exec.isEmpty()) return {};
    return platform::shell().findProgram(exec.first());
}

}  // namespace

QStringList knownPdfViewers() {
    return {QStringLiteral("evince"),  QStringLiteral("okular"),   QStringLiteral("atril"),
            QStringLiteral("xreader"), QStringLiteral("qpdfview"), QStringLiteral("mupdf"),
            QStringLiteral("zathura"), QStringLiteral("xpdf")};
}

QString associatedProgram(const QString& file) {
    const QFileInfo info(file);
    // The checks go from outside in. A missing folder gives kPathNotFound, a missing file gives
    // kFileNotFound, and a path naming a folder gives kBadFormat.
    if (!info.dir().exists()) return QLatin1String(kPathNotFound);
    if (!info.exists()) return QLatin1String(kFileNotFound);
    if (!info.isFile()) return QLatin1String(kBadFormat);
    // The first entry that resolves to an installed program wins.
    for (const QString& entry : pdfDesktopEntries())
        if (const QString program = programOfEntry(entry); !program.isEmpty()) return program;
    for (const QString& viewer : knownPdfViewers())
        if (const QString program = platform::shell().findProgram(viewer); !program.isEmpty()) return program;
    return QLatin1String(kNoAssociation);
}

QString guideUnavailableMessage() {
    return QStringLiteral("Per visualizzare la guida è necessario Adobe Reader, che può essere scaricato ") +
           QStringLiteral("gratuitamente dal sito ") + QStringLiteral("https://get.adobe.com/it/reader/") +
           QStringLiteral(".") + QStringLiteral("\r\n") + QStringLiteral("Se il Reader è già installato ") +
           QStringLiteral(
               "occorre cambiare il percorso dalla schermata impostazioni, oppure visualizzare la ") +
           QStringLiteral("guida direttamente dalla cartella del programma.");
}

void ApriGuida() {
    const QString guide = platform::resourcePath(QStringLiteral("guida.pdf"));
    const QString reader = associatedProgram(guide);
    // The guide is handed over as an argument of its own, never pasted into a command line.
    if (QFileInfo(reader).isAbsolute() && platform::shell().startProgram(reader, {guide})) return;
    platform::dialogs().message(guideUnavailableMessage(), platform::appState().TitoloApplicazione,
                                platform::Icon::Information);
}

}  // namespace app
