/*
 * Writes a QImage as a single-frame GIF89a. writeGif collects the distinct colours of the
 * non-transparent pixels; palette reduces them to at most 255 by median cut when there are more;
 * and each pixel becomes an index through nearest, with a per-colour cache. Fully transparent
 * pixels get index 255. lzw compresses the index bytes into variable-width codes that BitWriter
 * packs least significant bit first. writeGif then wraps them in the header, the 256-entry colour
 * table, a graphic control block naming 255 as see-through, the image descriptor, length-prefixed
 * sub-blocks and the trailer.
 */
#include "gifwriter.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <algorithm>

namespace {

// The palette never grows past 255 entries, so nearest never returns index 255, and that index
// stays free for transparency.
constexpr int kMaxColours = 255;  // the last index is the see-through one
constexpr int kTransparent = 255;

struct Box {
    QList<QRgb> colours;
    // shift selects the channel: 16 red, 8 green, 0 blue. The result is the channel's max minus
    // its min. Boxes are never empty, since only boxes of two or more colours are split, and each
    // half keeps at least one.
    int channelSpan(int shift) const {
        int lo = 255, hi = 0;
        for (QRgb c : colours) {
            const int v = (c >> shift) & 0xFF;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    }
};

// Median cut over the distinct colours, each box split at the median of its widest channel.
QList<QRgb> palette(const QList<QRgb>& distinct) {
    // With 255 colours or fewer, the colours are used exactly, without averaging.
    if (distinct.size() <= kMaxColours) return distinct;
    QList<Box> boxes{Box{distinct}};
    // Each round splits the box and channel with the widest span. The strict > makes ties keep the
    // first found and never picks a span of 0. The loop stops at 255 boxes or when no box has two
    // different colours.
    while (boxes.size() < kMaxColours) {
        int pick = -1, widest = 0, shift = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int s : {16, 8, 0}) {
                const int span = boxes[i].channelSpan(s);
                if (span > widest) {
                    widest = span;
                    pick = i;
                    shift = s;
                }
            }
        }
        if (pick < 0) break;
        QList<QRgb> c = boxes[pick].colours;
        std::sort(c.begin(), c.end(),
                  [shift](QRgb a, QRgb b) { return ((a >> shift) & 0xFF) < ((b >> shift) & 0xFF); });
        // The lower half gets the floor: 5 sorted colours split into 2 and 3.
        const qsizetype half = c.size() / 2;
        boxes[pick].colours = c.mid(0, half);
        boxes << Box{c.mid(half)};
    }
    QList<QRgb> out;
    for (const Box& b : boxes) {
        // Each box contributes the mean of its colours. The sums are longs, and n is at least 1.
        long r = 0, g = 0, bl = 0;
        for (QRgb c : b.colours) {
            r += qRed(c);
            g += qGreen(c);
            bl += qBlue(c);
        }
        const long n = b.colours.size();
        out << qRgb(int(r / n), int(g / n), int(bl / n));
    }
    return out;
}

// Squared RGB distance, at most 3×255² = 195075, which fits an int. Ties go to the lowest index.
int nearest(const QList<QRgb>& pal, QRgb c) {
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < pal.size(); ++i) {
        const int dr = qRed(pal[i]) - qRed(c), dg = qGreen(pal[i]) - qGreen(c), db = qBlue(pal[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Packs codes least significant bit first, as GIF requires. Each code is placed above the pending
// bits, and whole bytes leave from the low end. Codes are at most 12 bits and fewer than 8 bits
// stay pending, so the buffer never needs more than 19 bits. For example, write(256, 9) emits 0x00
// and leaves one bit set, with count 1.
class BitWriter {
public:
    void write(int code, int bits) {
        m_buffer |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    // The last partial byte is padded with zero bits.
    QByteArray finish() {
        if (m_count > 0) m_bytes.append(char(m_buffer & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_count = 0;
};

// Variable-length LZW of GIF, starting at 9 bits, clearing the table when it is full.
QByteArray lzw(const QByteArray& indices) {
    // With a minimum code size of 8, codes 0–255 are the indices themselves, 256 is clear, 257 is
    // end, and new strings start at 258.
    constexpr int kMinCodeSize = 8;
    constexpr int kClear = 1 << kMinCodeSize;
    constexpr int kEnd = kClear + 1;
    BitWriter out;
    QHash<quint32, int> table;
    int codeSize = kMinCodeSize + 1;
    int maxCode = kEnd;
    out.write(kClear, codeSize);
    int current = quint8(indices[0]);
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const int next = quint8(indices[i]);
        // The key joins the current string's code (12 bits at most) with the next byte, so each
        // (string, byte) pair has its own key.
        const quint32 key = (quint32(current) << 8) | quint32(next);
        if (const auto it = table.constFind(key); it != table.constEnd()) {
            current = *it;
            continue;
        }
        // When the extended string is unknown, the current string's code goes out and the extended
        // string gets the next code.
        out.write(current, codeSize);
        table.insert(key, ++maxCode);
        // The width grows once the code just added reaches 2^width: adding code 512 makes every
        // later code 10 bits wide.
        if (maxCode >= (1 << codeSize)) ++codeSize;
        // At code 4095 the width is 12. The clear code is written at that width, and the table and
        // width restart from scratch.
        if (maxCode == 4095) {
            out.write(kClear, codeSize);
            table.clear();
            codeSize = kMinCodeSize + 1;
            maxCode = kEnd;
        }
        // The unmatched byte starts the next string.
        current = next;
    }
    out.write(current, codeSize);
    out.write(kEnd, codeSize);
    return out.finish();
}

// GIF stores 16-bit fields little-endian: 300 becomes 0x2C, 0x01.
void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

}  // namespace

bool writeGif(const QImage& picture, const QString& path) {
    // The non-premultiplied format makes pixel() return straight RGB with alpha.
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    QList<QRgb> distinct;
    QHash<QRgb, int> seen;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            // Only fully transparent pixels are left out. Partly transparent ones are forced
            // opaque and keep their RGB. Colours are listed in order of first appearance.
            if (qAlpha(c) == 0) continue;
            const QRgb opaque = c | 0xFF000000u;
            if (!seen.contains(opaque)) {
                seen.insert(opaque, 0);
                distinct << opaque;
            }
        }
    const QList<QRgb> pal = palette(distinct);
    QHash<QRgb, int> index;
    QByteArray indices;
    indices.reserve(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) == 0) {
                indices.append(char(kTransparent));
                continue;
            }
            const QRgb opaque = c | 0xFF000000u;
            auto it = index.find(opaque);
            // The cache runs nearest once per distinct colour instead of once per pixel.
            if (it == index.end()) it = index.insert(opaque, nearest(pal, opaque));
            indices.append(char(*it));
        }

    QByteArray gif("GIF89a");
    put16(gif, w);
    put16(gif, h);
    // Flags 1 111 0 111: a global table is present, colour resolution 8 bits, unsorted, and size
    // field 7, meaning 2^(7+1) = 256 entries.
    gif.append(char(0xF7));  // global table of 256 entries, 8 bits per channel
    // The background colour index is the see-through one; the pixel aspect byte is 0.
    gif.append(char(kTransparent));
    gif.append(char(0));
    // Entries beyond the palette are padded with black up to 256.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < pal.size() ? pal[i] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    // Extension introducer, graphic control label and block size 4. Flag 1 marks the transparent
    // index as present; then come a delay of 0, the index and the terminator.
    gif.append("\x21\xF9\x04\x01", 4);  // graphic control: see-through index present
    put16(gif, 0);
    gif.append(char(kTransparent));
    gif.append(char(0));
    // Image descriptor at 0,0 covering the whole picture. Flags 0: no local table, not interlaced.
    gif.append(char(0x2C));
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif.append(char(0));
    // The LZW minimum code size must match the 8 that lzw() starts from.
    gif.append(char(8));
    const QByteArray data = lzw(indices);
    // Data goes out in sub-blocks of at most 255 bytes, each preceded by its length. A zero-length
    // block and the trailer 0x3B end the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3B));

    QFile f(path);
    // Returns true only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(gif) == gif.size();
}
