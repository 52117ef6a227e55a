#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What the program asks of the operating system: open a file with the program associated with
// it, start a program, find an installed program.
class Shell {
public:
    virtual ~Shell() = default;
    // False when no program could be started for the file.
    virtual bool openDocument(const QString& path) = 0;
    // Starts a program and returns at once; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Full path of an installed program, or empty text.
    virtual QString findProgram(const QString& name) const = 0;
};

Shell& shell();
// Installs a shell (not owned); nullptr restores the system's.
void setShell(Shell* shell);

}  // namespace platform
