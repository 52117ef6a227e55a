#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// A printer by its name and how many copies it prints.
struct PrintChoice {
    QString printer;
    int copies = 1;
};

// Every question the program asks the user goes through this service: the real one shows Qt
// dialogs, tests install a scripted one that records each message and answers as told.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Answer message(const QString& text, const QString& title, Icon icon,
                           Buttons buttons = Buttons::Ok) = 0;
    // Input box: nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText = {}) = 0;
    // File-open dialog: the full path of the chosen file, or nullopt when cancelled.
    virtual std::optional<QString> openFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;
    // Save-file dialog, starting from a suggested path: the full path chosen, or nullopt when cancelled.
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedPath,
                                            const QString& filter) = 0;
    // Printer dialog: one of the printers and the copies, starting from the proposed choice;
    // nullopt when cancelled.
    virtual std::optional<PrintChoice> choosePrinter(const QStringList& printers,
                                                     const PrintChoice& proposed) = 0;
};

// The service in force. Never null once the program or a test has installed one.
Dialogs& dialogs();
// Installs a service (not owned); passing nullptr restores the one installed before.
void setDialogs(Dialogs* dialogs);

}  // namespace platform
