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
// The inflated entries together stay below maxTotalSize, checked on the sizes the directory
// declares before anything is inflated (and each entry is inflated to its declared size at most).
ZipContents readZip(const QByteArray& archive, qsizetype maxEntrySize, int maxEntries = 2000,
                    qsizetype maxTotalSize = 256 * 1024 * 1024);

bool looksLikeZip(const QByteArray& bytes);

}  // namespace purchases
