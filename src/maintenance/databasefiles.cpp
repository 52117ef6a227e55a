/*
 * Wraps the data layer's compaction and repair so each works on the database file in place, and
 * turns a repair report into the text the user reads. Incomplete documents are looked for only
 * after a rebuild. The message text is chosen from the report's outcome, then filled with table
 * counts, documents and recreated parts.
 */
#include "maintenance/databasefiles.h"

#include "data/database.h"
#include "maintenance/damageddocuments.h"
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
        // A compacted copy that could not replace the database is deleted before the error goes on
        // to the caller.
        QFile::remove(temporary);
        throw;
    }
}

data::RepairReport repairInPlace(const QString& database, const QDateTime& now) {
    const QFileInfo info(database);
    // The copy is named from the base name, the minute and the suffix. "fatturazione.mdb" gives
    // "fatturazione-danneggiato-", then the minute as yyyyMMdd-HHmm, then ".mdb".
    const QString damaged = info.dir().filePath(
        QStringLiteral("%1-danneggiato-%2.%3")
            .arg(info.completeBaseName(), now.toString(QStringLiteral("yyyyMMdd-HHmm")), info.suffix()));
    data::RepairReport report = data::repairDatabase(database, damaged);
    // Only for a rebuilt file is the reopened database searched for incomplete documents.
    if (report.outcome == data::RepairReport::Outcome::Rebuilt)
        report.documents = damagedDocuments(*data::Database::open(database));
    return report;
}

namespace {

// The tables and columns made again, and what they lost.
QString restoredText(const QStringList& restored) {
    if (restored.isEmpty()) return {};
    return QStringLiteral("\r\n\r\nNell'archivio mancavano parti che sono state ricreate:\r\n- ") +
           restored.join(QStringLiteral("\r\n- "));
}

}  // namespace

QString repairMessage(const data::RepairReport& report) {
    QString text = QStringLiteral("Il ripristino del database è stato completato.");
    switch (report.outcome) {
        case data::RepairReport::Outcome::Intact:
            if (report.restored.isEmpty())
                return text +
                       QStringLiteral(
                           "\r\n\r\nIl database era integro: non è stato necessario modificare nulla.");
            return text + restoredText(report.restored);
        case data::RepairReport::Outcome::IndexesRebuilt:
            return text +
                   QStringLiteral(
                       "\r\n\r\nGli indici danneggiati sono stati ricostruiti; nessun dato è "
                       "andato perso.") +
                   restoredText(report.restored);
        case data::RepairReport::Outcome::Rebuilt:
            break;
    }
    const QLocale locale;
    text += QStringLiteral(
                "\r\n\r\nAlcune pagine del database erano danneggiate. Il file danneggiato è stato "
                "conservato come \"%1\".\r\n\r\nRecord recuperati:")
                .arg(QFileInfo(report.damagedCopy).fileName());
    for (const data::TableRecovery& table : report.tables) {
        // A table with nothing recovered is left out when its expected count is zero or unknown.
        if (table.recovered == 0 && table.expected <= 0) continue;
        text += QStringLiteral("\r\n%1: %2").arg(table.table, locale.toString(table.recovered));
        // A negative expected count means the loss cannot be known. Expected 120 with 100
        // recovered reads "100 di 120 (20 persi)", and an expected count no higher than the
        // recovered one reads "(tutti)".
        if (table.expected < 0)
            text += QStringLiteral(" (non è possibile stabilire quanti ne sono andati persi)");
        else if (table.expected > table.recovered)
            text +=
                QStringLiteral(" di %1 (%2 persi)")
                    .arg(locale.toString(table.expected), locale.toString(table.expected - table.recovered));
        else
            text += QStringLiteral(" (tutti)");
    }
    if (!report.documents.isEmpty()) {
        // At most 30 documents are named: with 45, thirty lines follow and then "e altri 15".
        constexpr qsizetype kNamed = 30;
        text += QStringLiteral("\r\n\r\nDocumenti rimasti incompleti:");
        for (qsizetype i = 0; i < report.documents.size() && i < kNamed; ++i)
            text += QStringLiteral("\r\n- ") + report.documents.at(i);
        if (report.documents.size() > kNamed)
            text += QStringLiteral("\r\n- e altri %1").arg(report.documents.size() - kNamed);
    }
    return text + restoredText(report.restored);
}

}  // namespace maintenance
