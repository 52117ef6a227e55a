#pragma once

#include "data/values.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// The text file that carries a document from one installation to another: one value a line, texts
// between double quotes, numbers with a point, dates and booleans between number signs. These are
// the file's values and characters only; what the values mean is in exchangefile.h.
namespace documents::exchange {

// A file that cannot be read: what is wrong with it, in Italian, for the user. A wrong or missing
// section mark has no detail: the plain "not recognised" message says it all.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(QString detail = {})
        : std::runtime_error("exchange file refused"), m_detail(detail) {}
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

// One value of the file as read.
struct Value {
    enum class Kind { Text, Number, Date, Boolean };
    Kind kind = Kind::Text;
    QString text;  // a text's characters, or a number as written
    double number = 0;
    QVariant date;  // QDate, or QDateTime when the value carries a time
    bool flag = false;
    int line = 0;  // where the value starts, counted from 1

    bool isText(const QString& t) const { return kind == Kind::Text && text == t; }
    bool isEmptyText() const { return kind == Kind::Text && text.isEmpty(); }
};

// The line that holds a value of a column of the given type. Texts holding a double quote or a
// line break are written escaped (\"…\") so that they come back exactly; every other text is
// written plainly between quotes, as an older installation reads it.
QString valueLine(const QVariant& value, data::ColumnType type);

// The file's bytes: Windows-1252 when every character has a place in it, UTF-8 otherwise.
QByteArray encodeFile(const QString& text);
// The file's characters: UTF-8 (with or without its mark) when the bytes are valid UTF-8,
// Windows-1252 otherwise.
QString decodeFile(const QByteArray& bytes);

// Reads the values of a file one after the other.
class Reader {
public:
    explicit Reader(const QString& text);

    // The next value; a file that ends first is refused as incomplete.
    Value next();
    // Whether only blank lines are left.
    bool atEnd() const;
    // The line the next value would start on.
    int lineNumber() const { return m_line + 1; }

private:
    QStringList m_lines;
    int m_line = 0;
};

// The value as the column stores it: null for "" and for an empty value, otherwise the value when
// the column can hold it. Refuses (FormatError naming line, value and column) a value of the wrong
// kind, a number out of the column's range, an impossible date.
QVariant columnValue(const Value& value, data::ColumnType type, const QString& column);

// The layout of the files this program writes. Layout 1 is the one before the columns of the
// electronic invoice (the customer's recipient code, PEC address, province and country; the
// invoice a credit note corrects); layout 2 has them. From layout 2 on a file ends with the mark
// "[Formato]" and its layout number, after everything an older reader reads; a file without them is
// of layout 1 or 2, told apart by its length.
inline constexpr int kFormatVersion = 2;
inline const QString kFormatMark = QStringLiteral("[Formato]");
// The columns a file of layout 1 does not carry.
bool addedInFormat2(const QString& column);

// Messages of refused files.
QString refusedValue(const Value& value, const QString& column);
// The heading a stored column has on the screens (df_Quantità is "Quantità"), for messages.
QString columnHeading(const QString& column);

}  // namespace documents::exchange
