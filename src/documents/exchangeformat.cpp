/*
 * Turns values into the one-value-per-line text of exchange files and back. On writing, valueLine
 * gives each value its line (a quoted text, a date or boolean between # signs, or a bare number)
 * and encodeFile encodes the whole text. On reading, decodeFile gives the text, a Reader hands out
 * its values in order as typed Values, each carrying its line number, and columnValue turns each
 * into what its column takes. Every value that cannot be read throws FormatError naming the line,
 * and through columnHeading the field.
 */
#include "documents/exchangeformat.h"

#include "documents/documentkind.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace documents::exchange {

namespace {

// signedValue tells a date from a date and time by the length of these patterns: 10 characters
// against 19.
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
const QString kIsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Windows-1252 differs from Latin-1 only between 0x80 and 0x9F; the five bytes it leaves
// undefined stand for the control characters of the same number, as Windows reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of a character; -1 when it has none.
int cp1252Byte(char16_t c) {
    // ASCII and 0xA0–0xFF are their own byte, so 'é' (U+00E9) is 0xE9; only the 32 characters of
    // the table are searched, and anything else, such as U+0100, gets -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

// The escaped form opens with a backslash before the quote, which marks it for Reader::next, and
// closes with a bare quote; a"b becomes \"a\"b".
QString escapedText(const QString& text) {
    QString line = QStringLiteral("\\\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                line += QStringLiteral("\\\\");
                break;
            case '"':
                line += QStringLiteral("\\\"");
                break;
            case '\r':
                line += QStringLiteral("\\r");
                break;
            case '\n':
                line += QStringLiteral("\\n");
                break;
            default:
                line += c;
        }
    }
    return line + QLatin1Char('"');
}

// Only a quote or a line break forces the escaped form; a lone backslash stays in the plain form,
// whose line opens with a quote and so is never taken for an escaped one.
QString textLine(const QString& text) {
    for (const QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return escapedText(text);
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Gives the fewest digits that read back as the same double, with a point and never an exponent,
// so 0.1 is written as 0.1 and reads back through numberValue.
QString numberText(double number) {
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

[[noreturn]] void unrecognised(int line) {
    throw FormatError(QStringLiteral("Riga %1: valore non riconosciuto.").arg(line));
}

// Keeps error messages short: a value longer than 40 characters shows its first 40 and an
// ellipsis.
QString shown(const QString& text) {
    constexpr int kShown = 40;
    return text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
}

// Reads from after the opening backslash and quote; the first unescaped quote must be the last
// character, and an unknown escape, a backslash at the end, or a missing closing quote throws.
Value escapedValue(const QString& line, int number) {
    Value value;
    value.line = number;
    for (int i = 2; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            if (i != line.size() - 1) unrecognised(number);
            return value;
        }
        if (c != QLatin1Char('\\')) {
            value.text += c;
            continue;
        }
        if (++i == line.size()) break;
        switch (line[i].unicode()) {
            case '\\':
                value.text += QLatin1Char('\\');
                break;
            case '"':
                value.text += QLatin1Char('"');
                break;
            case 'r':
                value.text += QLatin1Char('\r');
                break;
            case 'n':
                value.text += QLatin1Char('\n');
                break;
            default:
                unrecognised(number);
        }
    }
    unrecognised(number);
}

Value signedValue(const QString& line, int number) {
    Value value;
    value.line = number;
    const QString inner = line.mid(1, line.size() - 2);
    if (line.size() < 2 || !line.endsWith(QLatin1Char('#'))) unrecognised(number);
    if (inner.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
        inner.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        value.kind = Value::Kind::Boolean;
        value.text = inner;
        // The check above left only TRUE or FALSE, in any case, so length 4 means true.
        value.flag = inner.size() == 4;
        return value;
    }
    value.kind = Value::Kind::Date;
    value.text = inner;
    // The date is kept only when it parses, so another length or an impossible day, such as a
    // month 13, reaches the throw below.
    if (inner.size() == kIsoDate.size()) {
        const QDate date = QDate::fromString(inner, kIsoDate);
        if (date.isValid()) value.date = date;
    } else if (inner.size() == kIsoDateTime.size()) {
        const QDateTime dateTime = QDateTime::fromString(inner, kIsoDateTime);
        if (dateTime.isValid()) value.date = dateTime;
    }
    if (!value.date.isValid())
        throw FormatError(QStringLiteral("Riga %1: la data %2 non è valida.").arg(number).arg(shown(line)));
    return value;
}

// Takes only decimal notation with an optional sign, fraction and exponent; hex, inf and nan fail
// the pattern. A text like 1e400 passes it but overflows and is refused as beyond range.
Value numberValue(const QString& line, int number) {
    static const QRegularExpression plainNumber(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString trimmed = line.trimmed();
    if (!plainNumber.match(trimmed).hasMatch()) unrecognised(number);
    Value value;
    value.kind = Value::Kind::Number;
    value.line = number;
    value.text = trimmed;
    bool ok = false;
    value.number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value.number))
        throw FormatError(
            QStringLiteral("Riga %1: il numero %2 è fuori misura.").arg(number).arg(shown(trimmed)));
    return value;
}

}  // namespace

// Null is written as an empty quoted text, the same line an empty string gives, so the two cannot
// be told apart on reading.
QString valueLine(const QVariant& value, data::ColumnType type) {
    if (value.isNull() || !value.isValid()) return QStringLiteral("\"\"");
    switch (value.typeId()) {
        case QMetaType::QDate:
            return QLatin1Char('#') + value.toDate().toString(kIsoDate) + QLatin1Char('#');
        case QMetaType::QDateTime:
            return QLatin1Char('#') + value.toDateTime().toString(kIsoDateTime) + QLatin1Char('#');
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
        case QMetaType::Int:
        case QMetaType::LongLong:
            // Booleans held as integers are written as #TRUE# or #FALSE#, the form columnValue
            // turns back into -1 or 0.
            if (type == data::ColumnType::Boolean)
                return value.toLongLong() != 0 ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return numberText(value.toDouble());
        default:
            return textLine(value.toString());
    }
}

// All or nothing: a single character without a Windows-1252 byte makes the whole file UTF-8,
// written without a byte order mark.
QByteArray encodeFile(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int byte = cp1252Byte(c.unicode());
        if (byte < 0) return text.toUtf8();
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

// UTF-8 is tried first, dropping a leading byte order mark; when the bytes are not valid UTF-8,
// each byte is read as Windows-1252 through the same table encodeFile uses.
QString decodeFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    text.clear();
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        text += QChar(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// Dropping a trailing carriage return lets files with CR LF and LF line ends read alike.
Reader::Reader(const QString& text) {
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& line : m_lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
}

// Trailing blank lines are ignored; a blank line before other values is not skipped and is refused
// by numberValue.
bool Reader::atEnd() const {
    for (int i = m_line; i < m_lines.size(); ++i)
        if (!m_lines[i].trimmed().isEmpty()) return false;
    return true;
}

Value Reader::next() {
    if (m_line >= m_lines.size() || atEnd())
        throw FormatError(QStringLiteral("Il file è incompleto: finisce alla riga %1, prima della fine del "
                                         "documento.")
                              .arg(m_lines.size()));
    // m_line counts the lines consumed, so the 1-based number of this line is also the index of
    // the line after it.
    const int number = ++m_line;
    QString line = m_lines[number - 1];
    // The escaped prefix is tested before the plain quote, since both begin with a quote
    // character.
    if (line.startsWith(QLatin1String("\\\""))) return escapedValue(line, number);
    if (line.startsWith(QLatin1Char('#'))) return signedValue(line, number);
    if (!line.startsWith(QLatin1Char('"'))) return numberValue(line, number);
    // A text written by an older installation keeps its line breaks: its value goes on to the
    // line that closes the quotes.
    while (line.size() < 2 || !line.endsWith(QLatin1Char('"'))) {
        // Joins the following lines with CR LF until one ends in a quote, so the lines "ab and cd"
        // give ab, CR LF, cd; running out of lines throws at the line where the text began.
        if (m_line >= m_lines.size()) unrecognised(number);
        line += QStringLiteral("\r\n") + m_lines[m_line++];
    }
    Value value;
    value.line = number;
    // Quotes inside a plain text are kept as they stand, with nothing unescaped.
    value.text = line.mid(1, line.size() - 2);
    return value;
}

// Names compare without regard to case.
bool addedInFormat2(const QString& column) {
    static const QStringList added = {
        QStringLiteral("anag_Codice_Destinatario"),
        QStringLiteral("anag_PEC"),
        QStringLiteral("anag_Provincia"),
        QStringLiteral("anag_Nazione"),
        QStringLiteral("fat_Numero_Fattura_Rettificata"),
        QStringLiteral("fat_Data_Fattura_Rettificata"),
    };
    return added.contains(column, Qt::CaseInsensitive);
}

// The table is built once; the fixed names are inserted after the grid headings and replace any
// grid heading of the same lowercased name.
QString columnHeading(const QString& column) {
    static const QHash<QString, QString> headings = [] {
        QHash<QString, QString> h;
        for (const DocumentKind* kind : {&invoiceKind(), &deliveryNoteKind()})
            for (const GridColumn& c : kind->columns) h.insert(c.field.toLower(), c.heading);
        const std::pair<const char*, const char*> header[] = {
            {"fat_Numero", "Numero"},
            {"fat_Data", "Data"},
            {"fat_Codice_Cliente", "Cliente"},
            {"fat_Descrizione_Pagamento", "Pagamento"},
            {"fat_Imponibile", "Imponibile"},
            {"fat_Totale", "Totale"},
            {"fat_Nota", "Note"},
            {"fat_Pagato", "Pagata"},
            {"fat_Data_Pagamento", "Data pagamento"},
            {"fat_Numero_Fattura_Rettificata", "Numero fattura rettificata"},
            {"fat_Data_Fattura_Rettificata", "Data fattura rettificata"},
            {"anag_Contatore", "Codice cliente"},
            {"anag_Denominazione", "Denominazione"},
            {"anag_Fornitore", "Fornitore"},
            {"anag_Partita_Iva", "Partita IVA"},
            {"anag_Codice_Fiscale", "Codice fiscale"},
            {"anag_Località", "Località"},
            {"anag_Cap", "CAP"},
            {"anag_PEC", "PEC"},
        };
        for (const auto& [field, heading] : header)
            h.insert(QString::fromUtf8(field).toLower(), QString::fromUtf8(heading));
        return h;
    }();
    if (const auto found = headings.constFind(column.toLower()); found != headings.constEnd()) return *found;
    // Any other stored name without its table's prefix: "anag_Codice_Destinatario" is "Codice destinatario".
    const qsizetype underscore = column.indexOf(QLatin1Char('_'));
    // A name with no underscore, or one only at its start or end, is shown as it stands, so the
    // heading below is never empty.
    if (underscore <= 0 || underscore == column.size() - 1) return column;
    QString heading = column.mid(underscore + 1).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
    heading[0] = heading[0].toUpper();
    return heading;
}

// The value and the heading are passed to arg together, so a percent sign and digit inside the
// value are not filled in as the heading.
QString refusedValue(const Value& value, const QString& column) {
    return QStringLiteral("Riga %1: il valore %2 non è valido per il campo %3.")
        .arg(value.line)
        .arg(shown(value.text), columnHeading(column));
}

// An empty text is null for every type, so an empty field never reaches the checks below.
QVariant columnValue(const Value& value, data::ColumnType type, const QString& column) {
    if (value.isEmptyText()) return {};
    // Answers QVariant only so that it fits in the return statements; it always throws.
    const auto refuse = [&]() -> QVariant { throw FormatError(refusedValue(value, column)); };
    switch (type) {
        case data::ColumnType::Text:
            if (value.kind == Value::Kind::Text || value.kind == Value::Kind::Number) return value.text;
            return refuse();
        case data::ColumnType::Integer: {
            // Whole numbers beyond 2^53 lose digits as doubles; no counter or code gets there.
            constexpr double kLargest = 9007199254740992.0;
            if (value.kind != Value::Kind::Number || std::abs(value.number) > kLargest) return refuse();
            // nearbyint rounds under the default rounding mode, to nearest with ties to even: 3.7
            // gives 4, 2.5 gives 2.
            return static_cast<qlonglong>(std::nearbyint(value.number));
        }
        case data::ColumnType::Real:
            if (value.kind != Value::Kind::Number) return refuse();
            return value.number;
        case data::ColumnType::Boolean:
            // True is stored as -1. A number counts as true when it is not zero.
            if (value.kind == Value::Kind::Boolean) return value.flag ? -1 : 0;
            if (value.kind == Value::Kind::Number) return value.number != 0 ? -1 : 0;
            return refuse();
        case data::ColumnType::Date:
            if (value.kind != Value::Kind::Date) return refuse();
            return value.date;
        case data::ColumnType::Blob:
        case data::ColumnType::Expression:
            break;
    }
    return refuse();
}

}  // namespace documents::exchange
