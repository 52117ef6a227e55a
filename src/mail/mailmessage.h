#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace mail {

// A message for the desktop's mail program: the recipient (may be empty: the user types one), the
// subject, the text and the files attached.
struct Message {
    QString to;
    QString subject;
    QString body;
    QStringList attachments;
};

// A template with its placeholders ("{numero}") replaced by the values given; a placeholder
// without a value is left as typed, so that a misspelt one shows in the message.
QString filledTemplate(const QString& text, const QHash<QString, QString>& values);

// The arguments xdg-email takes for the message, one per element, never joined into a command line.
QStringList xdgEmailArguments(const Message& message);

// What became of a message handed to the mail program.
enum class Handed {
    Open,           // the mail program shows it
    NoMailProgram,  // xdg-email is missing, or found no mail program
    Failed,         // xdg-email ran and refused it
};
// Runs xdg-email, found on the PATH, with the message's arguments through QProcess, without a shell.
// Waits a few seconds for its answer; a mail program that keeps it longer is taken to show the
// message. `detail` gets what xdg-email said when it failed.
Handed handToMailProgram(const Message& message, QString* detail = nullptr);

}  // namespace mail
