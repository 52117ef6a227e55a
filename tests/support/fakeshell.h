/*
 * Stands in for the platform shell while it exists: the constructor installs it and the destructor
 * uninstalls it. It records each opened path and each started command line, answers with canOpen
 * and canStart, and findProgram returns the installed entry or an empty string for an unknown
 * name.
 */
#pragma once

#include "platform/shell.h"

#include <QMap>

namespace testing_support {

// Records what the program asks the operating system to open or start; installs itself.
class FakeShell final : public platform::Shell {
public:
    FakeShell() { platform::setShell(this); }
    ~FakeShell() override { platform::setShell(nullptr); }

    bool openDocument(const QString& path) override {
        opened << path;
        return canOpen;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        // Program and arguments are joined with single spaces, so an argument that contains spaces
        // cannot be told apart from two arguments.
        started << (QStringList{program} + arguments).join(QLatin1Char(' '));
        return canStart;
    }
    QString findProgram(const QString& name) const override { return installed.value(name); }

    bool canOpen = true;
    bool canStart = true;
    QMap<QString, QString> installed;
    QStringList opened;
    QStringList started;
};

}  // namespace testing_support
