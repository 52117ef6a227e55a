/*
 * Reads the notifications the exchange system returns for a sent invoice file and records their
 * outcome on that file. A notification is plain XML or a signed CMS envelope, in DER or base64.
 * receiptXml unwraps the envelope with a small BER reader. readReceipt takes the root name, the
 * answered file name, the error codes and the descriptions. importReceipts maps the kind to a
 * state and writes every change in one database transaction. receiptFilesBeside gathers the files
 * to import, and receiptImportMessage turns the outcome into one text.
 */
#include "einvoice/receipts.h"

#include "data/database.h"
#include "einvoice/sentfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>

namespace einvoice {

namespace {

// One element of a BER encoding (DER is a kind of it): its tag and where its content lies.
struct Element {
    unsigned char tag = 0;
    qsizetype start = 0;  // first byte of the content
    qsizetype end = 0;    // one past the content
    qsizetype next = 0;   // one past the element (after the end-of-contents of an indefinite one)
    // Bit 0x20 of the tag marks a constructed element, one whose content is more elements; only
    // such an element may have an indefinite length.
    bool constructed() const { return tag & 0x20; }
};

constexpr int kDepth = 32;  // no envelope nests deeper; a file that does is not one

std::optional<Element> readElement(const QByteArray& d, qsizetype pos, qsizetype limit, int depth = 0);

// The elements inside a constructed one.
QList<Element> childrenOf(const QByteArray& d, const Element& e, int depth) {
    QList<Element> children;
    for (qsizetype pos = e.start; pos < e.end;) {
        const std::optional<Element> child = readElement(d, pos, e.end, depth + 1);
        if (!child) return {};
        children.append(*child);
        pos = child->next;
    }
    return children;
}

std::optional<Element> readElement(const QByteArray& d, qsizetype pos, qsizetype limit, int depth) {
    // A tag byte and a first length byte must both fit before limit. The depth check bounds the
    // recursion through nested indefinite elements and through childrenOf.
    if (depth > kDepth || pos + 2 > limit) return std::nullopt;
    Element e;
    e.tag = static_cast<unsigned char>(d.at(pos));
    if ((e.tag & 0x1F) == 0x1F) return std::nullopt;  // long tag numbers: not in a signature envelope
    const auto first = static_cast<unsigned char>(d.at(pos + 1));
    pos += 2;
    // A first length byte of 0x80 means the length is indefinite.
    if (first == 0x80) {
        // Indefinite length: the content runs to the end-of-contents mark after the last child.
        if (!e.constructed()) return std::nullopt;
        e.start = pos;
        while (true) {
            if (pos + 2 > limit) return std::nullopt;
            // Two zero bytes where a tag would be are the end-of-contents mark. The content ends
            // before them, and the element ends after them.
            if (d.at(pos) == 0 && d.at(pos + 1) == 0) break;
            // Each child is bounded only by the outer limit, because an indefinite element has no
            // length of its own.
            const std::optional<Element> child = readElement(d, pos, limit, depth + 1);
            if (!child) return std::nullopt;
            pos = child->next;
        }
        e.end = pos;
        e.next = pos + 2;
        return e;
    }
    // Short form: a first byte below 0x80 is the length itself. Long form: its low seven bits
    // count the big-endian length bytes that follow, at most four. For example, 0x82 0x01 0x00
    // gives 256.
    qsizetype length = first;
    if (first & 0x80) {
        const int bytes = first & 0x7F;
        if (bytes > 4 || pos + bytes > limit) return std::nullopt;
        length = 0;
        for (int i = 0; i < bytes; ++i) length = (length << 8) | static_cast<unsigned char>(d.at(pos++));
    }
    // The content must lie wholly before limit, so a length that runs past the parent or the data
    // is refused.
    if (length < 0 || pos + length > limit) return std::nullopt;
    e.start = pos;
    e.end = pos + length;
    e.next = e.end;
    return e;
}

// An OCTET STRING's bytes, the pieces of a constructed one put together.
std::optional<QByteArray> octets(const QByteArray& d, const Element& e, int depth = 0) {
    // A primitive OCTET STRING (tag 0x04) is returned as it is. The constructed form (0x24) holds
    // pieces, each primitive or constructed, which are joined in order.
    if (e.tag == 0x04) return d.mid(e.start, e.end - e.start);
    if (e.tag != 0x24 || depth > kDepth) return std::nullopt;
    QByteArray joined;
    for (const Element& piece : childrenOf(d, e, depth)) {
        const std::optional<QByteArray> part = octets(d, piece, depth + 1);
        if (!part) return std::nullopt;
        joined += *part;
    }
    return joined;
}

// The content of a CMS SignedData (ContentInfo → [0] SignedData → encapContentInfo → [0] eContent).
QByteArray signedContent(const QByteArray& d) {
    const std::optional<Element> info = readElement(d, 0, d.size());
    if (!info || info->tag != 0x30) return {};
    const QList<Element> infoParts = childrenOf(d, *info, 0);
    if (infoParts.size() < 2 || infoParts.at(1).tag != 0xA0) return {};
    const QList<Element> wrapped = childrenOf(d, infoParts.at(1), 1);
    if (wrapped.isEmpty() || wrapped.first().tag != 0x30) return {};
    const QList<Element> signedData = childrenOf(d, wrapped.first(), 2);
    if (signedData.size() < 3 || signedData.at(2).tag != 0x30) return {};
    const QList<Element> encapsulated = childrenOf(d, signedData.at(2), 3);
    if (encapsulated.size() < 2 || encapsulated.at(1).tag != 0xA0) return {};
    const QList<Element> content = childrenOf(d, encapsulated.at(1), 4);
    if (content.isEmpty()) return {};
    return octets(d, content.first()).value_or(QByteArray());
}

bool looksLikeXml(const QByteArray& bytes) {
    // Only the first 64 bytes, trimmed of whitespace, are checked. They must begin with '<', or
    // with the UTF-8 byte order mark and then '<'.
    const QByteArray start = bytes.left(64).trimmed();
    return start.startsWith('<') || start.startsWith("\xEF\xBB\xBF<");
}

QString codesText(const QStringList& codes) {
    return codes.join(QStringLiteral(", "));
}

}  // namespace

// Unreadable and Other reach the default branch, and importReceipts reads the empty state as "no
// receipt of a state".
QString stateOf(Receipt::Kind kind) {
    switch (kind) {
        case Receipt::Kind::Delivered:
            return kStateDelivered;
        case Receipt::Kind::NotDelivered:
            return kStateNotDelivered;
        case Receipt::Kind::Rejected:
            return kStateRejected;
        default:
            return {};
    }
}

QByteArray receiptXml(const QByteArray& bytes) {
    // Plain XML is tested first, so a plain notification never passes through the envelope reader.
    if (looksLikeXml(bytes)) return bytes;
    QByteArray der = bytes;
    // A DER envelope begins with the SEQUENCE tag 0x30; anything else is tried as base64.
    if (!bytes.startsWith('\x30')) {
        // The same envelope in base64, perhaps between PEM's lines.
        QByteArray text;
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.startsWith("-----")) text += line.trimmed();
        const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return {};
        der = *decoded;
    }
    const QByteArray content = signedContent(der);
    // The envelope's content is returned only if it is itself XML.
    return looksLikeXml(content) ? content : QByteArray();
}

Receipt readReceipt(const QByteArray& bytes) {
    Receipt receipt;
    const QByteArray xml = receiptXml(bytes);
    // With no XML, kind keeps its default, Unreadable.
    if (xml.isEmpty()) return receipt;
    QXmlStreamReader reader(xml);
    // path is the stack of element names from the root down, so its size is the depth. Depth 1 is
    // the root, 2 the root's children, and 4 the fields of each error in root/ListaErrori/Errore.
    QStringList path;
    QString code;
    QStringList descriptions;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path.append(reader.name().toString());
            if (path.size() == 1) receipt.message = path.first();
            continue;
        }
        if (reader.isEndElement()) {
            path.removeLast();
            continue;
        }
        // Only text directly inside a child of the root, or inside a field of a ListaErrori entry,
        // is read. Any other text, including whitespace between elements, is skipped.
        if (!reader.isCharacters() || (path.size() != 2 && path.size() != 4)) continue;
        const QString value = reader.text().toString().trimmed();
        const QString& leaf = path.last();
        if (path.size() == 2 && leaf == QLatin1StringView("NomeFile")) receipt.invoiceFile = value;
        if (path.size() == 2 && leaf == QLatin1StringView("DataOraRicezione"))
            receipt.received = QDateTime::fromString(value, Qt::ISODate);
        // Descriptions from both levels are collected in document order and later joined with ";
        // ".
        if (path.size() == 2 && leaf == QLatin1StringView("Descrizione")) descriptions.append(value);
        if (path.size() == 4 && path.at(1) == QLatin1StringView("ListaErrori")) {
            if (leaf == QLatin1StringView("Codice")) receipt.codes.append(value);
            if (leaf == QLatin1StringView("Descrizione")) descriptions.append(value);
        }
    }
    // A malformed document returns a default Receipt. Its kind is Unreadable, and whatever was
    // read before the error is dropped.
    if (reader.hasError()) return {};
    receipt.text = descriptions.join(QStringLiteral("; "));
    const QString& root = receipt.message;
    receipt.kind = Receipt::Kind::Other;
    // Without NomeFile the receipt cannot be matched to a sent file, so it stays Other whatever
    // its root.
    if (receipt.invoiceFile.isEmpty()) return receipt;
    // The root name alone decides the kind; any root not named here leaves Other.
    if (root == QLatin1StringView("RicevutaConsegna")) receipt.kind = Receipt::Kind::Delivered;
    if (root == QLatin1StringView("NotificaMancataConsegna") ||
        root == QLatin1StringView("AttestazioneTrasmissioneFattura"))
        receipt.kind = Receipt::Kind::NotDelivered;
    if (root == QLatin1StringView("NotificaScarto")) receipt.kind = Receipt::Kind::Rejected;
    return receipt;
}

// Every path lands in exactly one of the four lists. One transaction covers all the files and is
// committed once, after the loop.
ReceiptImport importReceipts(data::Database& database, const QStringList& paths) {
    ReceiptImport result;
    auto transaction = database.transaction();
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.refused.append(name + QStringLiteral(": il file non si può leggere"));
            continue;
        }
        const Receipt receipt = readReceipt(file.readAll());
        const QString state = stateOf(receipt.kind);
        // An Unreadable kind also maps to an empty state. Testing the kind first gives an
        // unreadable file its own reason rather than the "no state" one.
        if (receipt.kind == Receipt::Kind::Unreadable) {
            result.refused.append(
                name + QStringLiteral(": non è una ricevuta del Sistema di Interscambio leggibile"));
            continue;
        }
        if (state.isEmpty()) {
            result.refused.append(name +
                                  QStringLiteral(": non è una ricevuta di consegna, di mancata consegna "
                                                 "o di scarto"));
            continue;
        }
        // The sent file is found by the name the receipt gives in NomeFile.
        const std::optional<SentFile> sent = sentFileNamed(database, receipt.invoiceFile);
        if (!sent) {
            result.unknown.append(name + QStringLiteral(" (") + state + QStringLiteral(" per ") +
                                  receipt.invoiceFile + u')');
            continue;
        }
        const QString codes = codesText(receipt.codes);
        // Only the state and the codes joined with ", " are compared. A receipt that differs only
        // in its description text counts as unchanged and is not written.
        if (sent->state == state && sent->errorCodes == codes) {
            result.unchanged.append(receipt.invoiceFile + QStringLiteral(": ") + state);
            continue;
        }
        setFileState(database, sent->id, state, codes, receipt.text);
        result.applied.append(receipt.invoiceFile + QStringLiteral(": ") + state +
                              (codes.isEmpty() ? QString() : QStringLiteral(" (") + codes + u')'));
    }
    transaction.commit();
    return result;
}

QStringList receiptFilesBeside(const QString& path) {
    // Matches names with "_RC_", "_NS_", "_MC_" or "_AT_", then letters and digits, then ".xml"
    // with an optional ".p7m", in any case. "ABC_00001_NS_002.xml.p7m" matches.
    static const QRegularExpression receiptName(QStringLiteral("_(RC|NS|MC|AT)_[A-Za-z0-9]+\\.xml(\\.p7m)?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // path comes first and is kept even when its own name does not match. The other files follow
    // in name order, and path is not listed twice.
    QStringList files{QFileInfo(path).absoluteFilePath()};
    const QDir dir = QFileInfo(path).absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QString other = dir.absoluteFilePath(name);
        if (receiptName.match(name).hasMatch() && !files.contains(other)) files.append(other);
    }
    return files;
}

QString receiptImportMessage(const ReceiptImport& result) {
    QStringList parts;
    // Each section shows at most 15 lines and counts the rest: 20 applied receipts show 15 lines
    // and "... e altri 5". An empty list adds no section.
    const auto section = [&](const QString& title, const QStringList& lines) {
        if (lines.isEmpty()) return;
        QStringList shown = lines.mid(0, 15);
        if (lines.size() > 15) shown.append(QStringLiteral("... e altri %1").arg(lines.size() - 15));
        parts.append(title + QStringLiteral("\n- ") + shown.join(QStringLiteral("\n- ")));
    };
    section(QStringLiteral("Stato aggiornato:"), result.applied);
    section(QStringLiteral("Ricevute di file che l'archivio non conosce (non creati da questo archivio, o "
                           "creati prima che il programma li registrasse):"),
            result.unknown);
    section(QStringLiteral("File non importati:"), result.refused);
    // Unchanged receipts are never listed one by one. They only tell "already imported" apart from
    // "nothing to import" when no other section appeared.
    if (parts.isEmpty() && !result.unchanged.isEmpty())
        return QStringLiteral("Le ricevute erano già state importate: nessuno stato è cambiato.");
    if (parts.isEmpty()) return QStringLiteral("Nessuna ricevuta da importare.");
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace einvoice
