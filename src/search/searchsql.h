#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

namespace data {
class Recordset;
}

// What the search screens hand the database: statements whose every typed value is a bound
// parameter, and the typed patterns turned into the engine's pattern syntax.
namespace search {

struct SearchStatement {
    QString sql;
    QVariantList params;
};

// Runs the statement on the main database, on a connection of its own that is closed before
// returning, and hands over each record's position in turn. Failures throw data::DbError.
void forEachRecord(const SearchStatement& statement,
                   const std::function<void(const data::Recordset&, int)>& read);

// The escape character of every pattern the searches build ("like ? escape '\'").
inline constexpr char16_t kLikeEscape = u'\\';
// The clause that follows "like ?" for a pattern made by likePattern().
QString likeEscapeClause();

// A typed pattern for "like ? escape '\'": the user's * (any run) and ? (one character) stay
// wildcards; every other character, the engine's own %, _ and [ included, stands for itself.
QString likePattern(const QString& typed);

// The literal text a typed pattern starts with, before its first * or ?; the whole text when it has
// none. Every text the pattern matches sorts at or after it and before it followed by U+FFFF.
QString literalPrefix(const QString& typed);

// The number a typed text starts with, as a bound value: a whole number when it is one ("12ab" is
// 12, "abc" and "" are 0, "12.5" stays 12.5).
QVariant leadingValue(const QString& typed);

}  // namespace search
