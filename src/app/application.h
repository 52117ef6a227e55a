#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QApplication;

namespace app {

class MDIFatturazione;

// What the command line asks for.
struct CommandLine {
    // Set when the program ends at once (help, version, a wrong option): the code to end with and
    // the text to write (to the error stream when the code is not 0).
    std::optional<int> exitCode;
    QString output;
    // "--archivio": the archive to open instead of the one in the program folder.
    QString archive;
    // Not shown in the help: starts without the splash and without any dialog, prints the invoice
    // of `checkInvoice` (if given) as a PDF into the prints folder, and ends once the main window
    // is up. Installation checks start the installed program this way.
    bool check = false;
    QString checkInvoice;
};

// Reads the program's arguments (the program's own name first).
CommandLine parseCommandLine(const QStringList& arguments);

// The version of the program, as "--version" and the package give it.
QString programVersion();

// Start-up: title, database path and print options, the splash, then the main window; returns the
// program's exit code.
int Main(QApplication& application, const CommandLine& commandLine = {});

// Ties the menu entries of the main window to their screens and actions.
void registerScreens(MDIFatturazione& window);

}  // namespace app
