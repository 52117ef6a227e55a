#include "maintenance/databasefiles.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace maintenance {

void compactInPlace(const QString& database, const QString& temporary) {
    data::compactDatabase(database, temporary);
    try {
        data::replaceDatabase(temporary, database);
    } catch (const platform::Error&) {
        QFile::remove(temporary);
        throw;
    }
}

data::RepairReport repairInPlace(const QString& database, const QDateTime& now) {
    const QFileInfo info(database);
    const QString damaged = info.dir().filePath(
        QStringLiteral("%1-danneggiato-%2.%3")
            .arg(info.completeBaseName(), now.toString(QStringLiteral("yyyyMMdd-HHmm")), info.suffix()));
    return data::repairDatabase(database, damaged);
}

QString repairMessage(const data::RepairReport& report) {
    QString text = QStringLiteral("Il ripristino del database è stato completato.");
    switch (report.outcome) {
        case data::RepairReport::Outcome::Intact:
            return text;
        case data::RepairReport::Outcome::IndexesRebuilt:
            return text + QStringLiteral(
                              "\r\n\r\nGli indici danneggiati sono stati ricostruiti; nessun dato è "
                              "andato perso.");
        case data::RepairReport::Outcome::Rebuilt:
            break;
    }
    const QLocale locale;
    text += QStringLiteral(
                "\r\n\r\nAlcune pagine del database erano danneggiate. Il file danneggiato è stato "
                "conservato come \"%1\".\r\n\r\nRecord recuperati:")
                .arg(QFileInfo(report.damagedCopy).fileName());
    for (const data::TableRecovery& table : report.tables) {
        if (table.recovered == 0 && table.expected <= 0) continue;
        text += QStringLiteral("\r\n%1: %2").arg(table.table, locale.toString(table.recovered));
        if (table.expected < 0)
            text += QStringLiteral(" (non è possibile stabilire quanti ne sono andati persi)");
        else if (table.expected > table.recovered)
            text +=
                QStringLiteral(" di %1 (%2 persi)")
                    .arg(locale.toString(table.expected), locale.toString(table.expected - table.recovered));
        else
            text += QStringLiteral(" (tutti)");
    }
    return text;
}

}  // namespace maintenance
