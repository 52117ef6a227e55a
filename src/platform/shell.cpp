/*
 * Supplies the default Shell, which opens documents through xdg-open and starts detached
 * processes. It also keeps a global pointer that tests can swap for their own Shell.
 */
#include "platform/shell.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

class SystemShell final : public Shell {
public:
    bool openDocument(const QString& path) override {
        const QString opener = findProgram(QStringLiteral("xdg-open"));
        return !opener.isEmpty() && QProcess::startDetached(opener, {path});
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }
    // Empty when the name is not found on the search path, which makes openDocument return false
    // without starting anything.
    QString findProgram(const QString& name) const override { return QStandardPaths::findExecutable(name); }
};

SystemShell g_system;
Shell* g_shell = &g_system;

}  // namespace

Shell& shell() {
    return *g_shell;
}

void setShell(Shell* shell) {
    // Null falls back to the system shell, so shell() never dereferences a null pointer.
    g_shell = shell ? shell : &g_system;
}

}  // namespace platform
