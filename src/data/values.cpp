/*
 * Converts values between what callers use and what the engine stores, per ColumnType.
 * typeFromDeclaration() picks the type from a declared column type. storable() turns a caller's
 * value into the stored form and throws a ConversionError DbError when it does not fit. readable()
 * turns a stored value back, giving dates as QDate or QDateTime when their text has the exact ISO
 * shape. Dates are stored as ISO text and booleans as -1 or 0.
 */
#include "data/values.h"

#include "data/dberror.h"
#include "data/typedinput.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <climits>
#include <cmath>
#include <optional>

namespace data::values {

namespace {

const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
const QString kIsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Blank text counts as no value: null in number and date columns, false in Boolean ones.
bool isEmptyText(const QVariant& v) {
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// [[noreturn]] lets the switch cases of storable() end with this call without returning a value.
[[noreturn]] void conversionError(const QVariant& value, const QString& column) {
    throw DbError(
        DbError::Kind::Other, DbError::ConversionError,
        QStringLiteral("Errore di conversione del tipo di dati: il valore \"%1\" non è valido per il "
                       "campo %2.")
            .arg(value.toString(), column));
}

// Date-time formats come first, so a time of day is kept; "d/M/yyyy H:mm:ss" accepts single-digit
// day, month and hour, and the result is written back with two digits each. Only when none fits
// does readDate() give a date alone. The result is ISO text, or an invalid QVariant.
QVariant parseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm:ss"),
          QStringLiteral("d/M/yyyy H:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        const QDateTime dateTime = QDateTime::fromString(trimmed, format);
        if (dateTime.isValid()) return isoDateTime(dateTime);
    }
    if (const QDate date = readDate(trimmed); date.isValid()) return isoDate(date);
    return {};
}

// The number written by `count` ASCII digits at text[from], or -1 when one is not a digit.
int digitsAt(const QString& text, qsizetype from, int count) {
    // The caller must keep from + count within the text; dateFromText() checks the length before
    // calling this.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Text that reads back as a date: "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS". Read digit by digit: the
// archive gives every date this way, and a format string costs many times more.
QVariant dateFromText(const QString& text) {
    // Only the exact lengths 10 and 19 are tried. QDate and QTime reject impossible values, such
    // as day 30 of month 2 or hour 24, and readable() then keeps the text as it was stored.
    if (text.size() != 10 && text.size() != 19) return {};
    if (text[4] != u'-' || text[7] != u'-') return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0) return {};
    const QDate date(year, month, day);
    if (!date.isValid()) return {};
    if (text.size() == 10) return date;
    if (text[10] != u' ' || text[13] != u':' || text[16] != u':') return {};
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (hour < 0 || minute < 0 || second < 0) return {};
    const QTime time(hour, minute, second);
    if (!time.isValid()) return {};
    const QDateTime dateTime(date, time);
    if (!dateTime.isValid()) return {};
    return dateTime;
}

// A text cut at a length limit inside a character (half of a pair of UTF-16 units, as an emoji
// is) loses that half: the engine would store it as "?".
QString wholeCharacters(const QString& text) {
    // A lone surrogate anywhere in the text, not only at its end, is dropped; a high surrogate
    // followed by a low one is kept as a pair.
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            whole.append(c);
            whole.append(text[++i]);
        } else if (!c.isSurrogate()) {
            whole.append(c);
        }
    }
    return whole;
}

}  // namespace

QString isoDate(const QDate& date) {
    return date.toString(kIsoDate);
}

QString isoDateTime(const QDateTime& dateTime) {
    return dateTime.toString(kIsoDateTime);
}

ColumnType typeFromDeclaration(const char* declaredType) {
    // Substrings are tested in order on the upper-cased declaration, so "DATETIME" and "TIMESTAMP"
    // are Date and "VARCHAR(50)" is Text; anything unmatched, such as "DOUBLE" or "DECIMAL(10,2)",
    // is Real.
    if (!declaredType || !*declaredType) return ColumnType::Expression;
    const QByteArray type = QByteArray(declaredType).toUpper();
    if (type.contains("BOOL")) return ColumnType::Boolean;
    if (type.contains("DATE") || type.contains("TIME")) return ColumnType::Date;
    if (type.contains("INT")) return ColumnType::Integer;
    if (type.contains("CHAR") || type.contains("TEXT") || type.contains("CLOB")) return ColumnType::Text;
    if (type.contains("BLOB")) return ColumnType::Blob;
    return ColumnType::Real;
}

QVariant readable(ColumnType type, const QVariant& stored) {
    if (stored.isNull()) return {};
    switch (type) {
        case ColumnType::Boolean:
            // Any nonzero stored number reads as -1 (true), so a stored 1 reads as -1.
            return QVariant(stored.toLongLong() != 0 ? -1 : 0);
        case ColumnType::Date: {
            const QVariant date = dateFromText(stored.toString());
            return date.isValid() ? date : stored;
        }
        case ColumnType::Real:
            // A stored integer 5 in a Real column reads as 5.0; text passes through unchanged.
            return isNumber(stored) ? QVariant(stored.toDouble()) : stored;
        case ColumnType::Text:
            return QVariant(stored.toString());
        case ColumnType::Expression:
            // An aggregate or expression has no declared type: max() of a date column still
            // reads as a date.
            if (stored.typeId() == QMetaType::QString) {
                const QVariant date = dateFromText(stored.toString());
                if (date.isValid()) return date;
            }
            return stored;
        case ColumnType::Integer:
        case ColumnType::Blob:
            return stored;
    }
    // Reached only for a value outside the enum.
    return stored;
}

QVariant storable(ColumnType type, const QVariant& value, const QString& column) {
    if (value.isNull() || !value.isValid()) {
        // A Boolean column has no null: a missing value stores 0, false.
        return type == ColumnType::Boolean ? QVariant(0) : QVariant();
    }
    switch (type) {
        case ColumnType::Text:
            if (value.typeId() == QMetaType::QDate) return isoDate(value.toDate());
            if (value.typeId() == QMetaType::QDateTime) return isoDateTime(value.toDateTime());
            return wholeCharacters(value.toString());
        case ColumnType::Integer:
        case ColumnType::Real: {
            std::optional<double> number;
            if (value.typeId() == QMetaType::Bool) {
                number = value.toBool() ? -1 : 0;
            } else if (isNumber(value)) {
                // Whole-number variants skip double, so values beyond 2^53 keep every digit; here
                // only a ULongLong above LLONG_MAX is refused.
                if (type == ColumnType::Integer && isWholeNumber(value)) {
                    if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(LLONG_MAX))
                        conversionError(value, column);
                    return value.toLongLong();
                }
                number = value.toDouble();
            } else if (isEmptyText(value)) {
                return {};
            } else if (value.typeId() == QMetaType::QString) {
                // Other variant types, such as QDate, leave number empty and are refused below.
                number = readNumber(value.toString());
            }
            if (!number || !std::isfinite(*number)) conversionError(value, column);
            // Whole-number columns round half to even, as the old engine did; what no 64-bit whole
            // number holds is refused rather than stored as something else.
            if (type == ColumnType::Integer) {
                // std::nearbyint rounds in the current rounding mode, by default half to even, so
                // 2.5 stores 2 and 3.5 stores 4. The bounds are -2^63 and 2^63, both exact in
                // double, so -2^63 passes and 2^63 is refused.
                const double whole = std::nearbyint(*number);
                if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
                    conversionError(value, column);
                return static_cast<qlonglong>(whole);
            }
            return *number;
        }
        case ColumnType::Boolean: {
            if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
            if (isNumber(value)) return value.toDouble() != 0 ? -1 : 0;
            if (isEmptyText(value)) return 0;
            // The text is trimmed and lowered, so "VERO" is true. Numeric text such as "0" or
            // "2,5" decides by being zero or not, and any other text is refused.
            const QString text = value.toString().trimmed().toLower();
            if (text == u"true" || text == u"vero") return -1;
            if (text == u"false" || text == u"falso") return 0;
            if (const auto number = readNumber(text)) return *number != 0 ? -1 : 0;
            conversionError(value, column);
        }
        case ColumnType::Date: {
            if (value.typeId() == QMetaType::QDate) {
                if (!value.toDate().isValid()) conversionError(value, column);
                return isoDate(value.toDate());
            }
            if (value.typeId() == QMetaType::QDateTime) {
                if (!value.toDateTime().isValid()) conversionError(value, column);
                return isoDateTime(value.toDateTime());
            }
            if (isEmptyText(value)) return {};
            // Text goes through parseDate(), so a day-first text with a two-digit year is stored
            // in its ISO form with a four-digit year.
            const QVariant date = parseDate(value.toString());
            if (!date.isValid()) conversionError(value, column);
            return date;
        }
        case ColumnType::Blob:
            return value.toByteArray();
        case ColumnType::Expression:
            return value;
    }
    return value;
}

}  // namespace data::values
