#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace purchases {

// The files of a zip archive, read from its central directory: stored or deflated entries only,
// each at most maxEntrySize bytes once inflated and checked against its CRC, at most maxEntries of
// them. Folders are left out. Anything else (an encrypted or ZIP64 entry, another method, a damaged
// archive) is refused with an Italian message and no entries.
struct ZipEntry {
    QString name;
    QByteArray data;
};
struct ZipContents {
    QList<ZipEntry> entries;
    QString error;
};
ZipContents readZip(const QByteArray& archive, qsizetype maxEntrySize, int maxEntries = 2000);

bool looksLikeZip(const QByteArray& bytes);

}  // namespace purchases
