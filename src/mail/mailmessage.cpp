#include "mail/mailmessage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace mail {

namespace {

// xdg-email answers at once when it cannot hand the message over; a mail program that opens keeps
// it no longer than this.
constexpr int kAnswerWait = 10000;
// "A required tool could not be found": no mail program is configured.
constexpr int kNoToolExit = 3;

}  // namespace

QString filledTemplate(const QString& text, const QHash<QString, QString>& values) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QString filled;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        filled += text.mid(from, match.capturedStart() - from);
        const QString key = match.captured(1).toLower();
        filled += values.contains(key) ? values.value(key) : match.captured(0);
        from = match.capturedEnd();
    }
    return filled + text.mid(from);
}

QStringList xdgEmailArguments(const Message& message) {
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty()) arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) arguments << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments) arguments << QStringLiteral("--attach") << file;
    // An address that starts like an option would be read as one.
    const QString to = message.to.trimmed();
    if (!to.isEmpty() && !to.startsWith(QLatin1Char('-'))) arguments << to;
    return arguments;
}

Handed handToMailProgram(const Message& message, QString* detail) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return Handed::NoMailProgram;
    // Owned by the application once started, so that a mail program still open outlives the call.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(xdgEmailArguments(message));
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        process->deleteLater();
        return Handed::NoMailProgram;
    }
    if (!process->waitForFinished(kAnswerWait)) return Handed::Open;
    const QString said = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (detail) *detail = said;
    if (process->exitStatus() != QProcess::NormalExit) return Handed::Failed;
    if (process->exitCode() == 0) return Handed::Open;
    return process->exitCode() == kNoToolExit ? Handed::NoMailProgram : Handed::Failed;
}

}  // namespace mail
