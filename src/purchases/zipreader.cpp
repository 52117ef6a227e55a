/*
 * Reads a zip archive held whole in memory. readZip finds the end record near the archive's tail
 * and walks the central directory entry by entry. It follows each entry to its local header, then
 * copies stored data or inflates deflated data through zlib. Every result is checked against the
 * CRC the directory gives. The small readers take little-endian fields at a byte offset, and
 * inflateTo holds the inflated size to what the directory declares. Any failure returns an error
 * text and no entries, even when earlier entries were already read.
 */
#include "purchases/zipreader.h"

#include <zlib.h>

namespace purchases {

namespace {

// Little-endian: the byte at `at` is the low one. The caller must keep at + 1 inside d, and
// readZip checks its bounds before each read.
quint32 u16(const QByteArray& d, qsizetype at) {
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8;
}

// Two little-endian halves, so bytes 01 02 03 04 read as 0x04030201.
quint32 u32(const QByteArray& d, qsizetype at) {
    return u16(d, at) | u16(d, at + 2) << 16;
}

// Inflates raw deflate data into exactly size bytes; false when the data is damaged or longer.
bool inflateTo(const char* in, qsizetype inSize, QByteArray& out, qsizetype size) {
    // Negative window bits ask zlib for raw deflate with no zlib header, the form zip entries
    // store.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    stream.avail_in = uInt(inSize);
    // One spare byte tells a stream longer than it claims from one that fits.
    QByteArray buffer(size + 1, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = uInt(buffer.size());
    // One Z_FINISH call is enough, since all input and a large enough buffer are given. Only
    // Z_STREAM_END with exactly size bytes counts as success. Example: size 100 and data that
    // inflates to 101 bytes fills the spare byte, so produced is 101 and the entry is refused.
    const int status = inflate(&stream, Z_FINISH);
    const qsizetype produced = buffer.size() - stream.avail_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != size) return false;
    out = buffer.left(size);
    return true;
}

}  // namespace

// Only a quick look at the first four bytes, for either signature a zip file can start with.
// readZip still decides whether the archive can be read.
bool looksLikeZip(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

ZipContents readZip(const QByteArray& d, qsizetype maxEntrySize, int maxEntries, qsizetype maxTotalSize) {
    const ZipContents damaged{{}, QStringLiteral("l'archivio zip è danneggiato o non è un archivio zip")};
    // The end of the central directory: within the last 64 kB plus its own 22 bytes.
    qsizetype end = -1;
    // Scanning backwards takes the signature nearest the end. An input shorter than 22 bytes never
    // enters the loop and is reported as damaged.
    for (qsizetype at = d.size() - 22; at >= 0 && at >= d.size() - 22 - 65535; --at)
        if (u32(d, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0) return damaged;
    const quint32 count = u16(d, end + 10);
    const quint32 directorySize = u32(d, end + 12);
    const quint32 directoryOffset = u32(d, end + 16);
    // All-ones values here mean the real figures are kept in ZIP64 records, which this reader does
    // not follow.
    if (count == 0xFFFF || directoryOffset == 0xFFFFFFFF)
        return {{}, QStringLiteral("gli archivi zip in formato ZIP64 non sono letti")};
    if (int(count) > maxEntries) return {{}, QStringLiteral("l'archivio zip contiene troppi file")};
    // The whole directory must lie before the end record that describes it.
    if (qsizetype(directoryOffset) + directorySize > end) return damaged;
    ZipContents contents;
    qsizetype total = 0;
    qsizetype at = directoryOffset;
    for (quint32 n = 0; n < count; ++n) {
        // The fixed part of a directory entry is 46 bytes. Both that part and the signature are
        // checked before any field is read.
        if (at + 46 > end || u32(d, at) != 0x02014b50) return damaged;
        const quint32 flags = u16(d, at + 8);
        const quint32 method = u16(d, at + 10);
        const quint32 crc = u32(d, at + 16);
        const quint32 packed = u32(d, at + 20);
        const quint32 size = u32(d, at + 24);
        const quint32 nameLength = u16(d, at + 28);
        const quint32 extraLength = u16(d, at + 30);
        const quint32 commentLength = u16(d, at + 32);
        const quint32 local = u32(d, at + 42);
        if (at + 46 + nameLength > end) return damaged;
        const QString name = QString::fromUtf8(d.mid(at + 46, nameLength));
        // Moves past the name, extra and comment fields before any skip, so a folder's continue
        // lands on the next entry.
        at += 46 + nameLength + extraLength + commentLength;
        if (name.endsWith(u'/')) continue;
        if (flags & 1) return {{}, QStringLiteral("il file \"%1\" dell'archivio zip è cifrato").arg(name)};
        if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF)
            return {{}, QStringLiteral("gli archivi zip in formato ZIP64 non sono letti")};
        if (qsizetype(size) > maxEntrySize)
            return {{}, QStringLiteral("il file \"%1\" dell'archivio zip è troppo grande").arg(name)};
        // Declared sizes are summed before anything is inflated, so an archive claiming a huge
        // total is refused without work.
        total += size;
        if (total > maxTotalSize)
            return {{}, QStringLiteral("l'archivio zip, una volta estratto, è troppo grande")};
        if (qsizetype(local) + 30 > d.size() || u32(d, local) != 0x04034b50) return damaged;
        // Data begins after the local header's own name and extra lengths, which need not equal
        // the directory's.
        const qsizetype start = qsizetype(local) + 30 + u16(d, local + 26) + u16(d, local + 28);
        if (start + qsizetype(packed) > d.size()) return damaged;
        ZipEntry entry{name, {}};
        if (method == 0) {
            if (packed != size) return damaged;
            entry.data = d.mid(start, size);
        } else if (method == 8) {
            if (!inflateTo(d.constData() + start, packed, entry.data, size)) return damaged;
        } else {
            return {
                {},
                QStringLiteral("il file \"%1\" dell'archivio zip usa una compressione non letta").arg(name)};
        }
        // Both stored and inflated data must match the CRC the directory declares.
        if (crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()), uInt(entry.data.size())) != crc)
            return damaged;
        contents.entries.append(entry);
    }
    return contents;
}

}  // namespace purchases
