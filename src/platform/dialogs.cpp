/*
 * Holds the dialog service in force behind dialogs(), starting with an unattended one that shows
 * nothing. setDialogs swaps in another service, and nullptr puts the unattended one back.
 */
#include "platform/dialogs.h"

#include <QtGlobal>

namespace platform {

namespace {

// Until a screen installs the real service, nobody is there to answer: every question is
// answered with its safest choice (cancel, no).
class UnattendedDialogs final : public Dialogs {
public:
    Answer message(const QString&, const QString&, Icon, Buttons buttons) override {
        // A lone OK is answered Ok, any choice with cancel gets Cancel, and yes/no gets No.
        switch (buttons) {
            case Buttons::Ok:
                return Answer::Ok;
            case Buttons::OkCancel:
                return Answer::Cancel;
            case Buttons::YesNo:
                return Answer::No;
            case Buttons::YesNoCancel:
                return Answer::Cancel;
        }
        // Reached only by a value outside the enum.
        return Answer::Cancel;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        // Input, file and printer questions all come back as if cancelled.
        return std::nullopt;
    }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<PrintChoice> choosePrinter(const QStringList&, const PrintChoice&) override {
        return std::nullopt;
    }
};

UnattendedDialogs g_unattended;
Dialogs* g_current = &g_unattended;

}  // namespace

Dialogs& dialogs() {
    return *g_current;
}

void setDialogs(Dialogs* dialogs) {
    g_current = dialogs ? dialogs : &g_unattended;
}

}  // namespace platform
