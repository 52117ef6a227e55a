#include "app/application.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The command line is read before any window system is needed: "--version" and "--help"
    // answer on a machine without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const app::CommandLine commandLine = app::parseCommandLine(arguments);
    if (commandLine.exitCode) {
        std::fputs(commandLine.output.toLocal8Bit().constData(), *commandLine.exitCode ? stderr : stdout);
        return *commandLine.exitCode;
    }
    QApplication application(argc, argv);
    return app::Main(application, commandLine);
}
