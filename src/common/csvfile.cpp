/*
 * Turns rows of text into semicolon-separated bytes with csvText and writes them to disk. saveCsv
 * adds a warning to the user when writeCsv fails.
 */
#include "common/csvfile.h"

#include "platform/appstate.h"
#include "platform/dialogs.h"

#include <QSaveFile>

namespace common {

namespace {

// Quotes only when needed: a"b;c becomes "a""b;c", while plain text passes unchanged.
QString field(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString csvAmount(Money amount) {
    return amount.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QByteArray csvText(const QList<QStringList>& rows) {
    // The byte-order mark the header describes comes first, so spreadsheets read the file as
    // UTF-8.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& text : row) fields.append(field(text));
        bytes += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return bytes;
}

bool writeCsv(const QString& path, const QList<QStringList>& rows) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(csvText(rows));
    return file.commit();
}

bool saveCsv(const QString& path, const QList<QStringList>& rows) {
    if (writeCsv(path, rows)) return true;
    platform::dialogs().message(QStringLiteral("Impossibile scrivere il file %1.").arg(path),
                                platform::appState().TitoloApplicazione, platform::Icon::Warning);
    return false;
}

}  // namespace common
