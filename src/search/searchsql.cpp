/*
 * Holds the helpers the search queries share. They run a bound statement and read its rows, and
 * they turn typed text into like patterns, index-range prefixes and numeric parameters.
 */
#include "search/searchsql.h"

#include "data/database.h"
#include "data/recordset.h"
#include "documents/numbertext.h"

#include <cmath>
#include <limits>

namespace search {

void forEachRecord(const SearchStatement& statement,
                   const std::function<void(const data::Recordset&, int)>& read) {
    const auto db = data::openMainDatabase();
    const auto records = db->openReadOnlyRecordset(statement.sql, statement.params);
    // The callback gets the recordset and a row index, so it must read the values during the call;
    // the recordset is local and gone on return.
    for (int i = 0; i < records->recordCount(); ++i) read(*records, i);
    db->close();
}

QString likeEscapeClause() {
    return QStringLiteral(" escape '") + QChar(kLikeEscape) + QLatin1Char('\'');
}

QString likePattern(const QString& typed) {
    QString pattern;
    pattern.reserve(typed.size() * 2);
    for (const QChar c : typed) {
        switch (c.unicode()) {
            case u'%':
            case u'_':
            case u'[':
            // The escape character is escaped too, so "50%_a\" becomes "50\%\_a\\".
            case kLikeEscape:
                pattern.append(QChar(kLikeEscape));
                break;
            default:
                break;
        }
        pattern.append(c);
    }
    return pattern;
}

QString literalPrefix(const QString& typed) {
    qsizetype end = 0;
    while (end < typed.size() && typed[end] != QLatin1Char('*') && typed[end] != QLatin1Char('?')) ++end;
    return typed.left(end);
}

QVariant leadingValue(const QString& typed) {
    const double value = documents::leadingNumber(typed);
    // Values outside the qint64 range, and fractions, stay double, so the cast to qlonglong stays
    // in range.
    const bool whole =
        std::trunc(value) == value && std::abs(value) < double(std::numeric_limits<qint64>::max());
    return whole ? QVariant(qlonglong(value)) : QVariant(value);
}

}  // namespace search
