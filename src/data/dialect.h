#pragma once

#include <QString>
#include <QStringList>

namespace data {

class Catalogue;

// The collation the translated text asks for where the program compares and sorts text without
// regard to case and accents; the engine registers it on each connection, the file never names it.
inline constexpr const char* kProgramCollation = "FOLD";

// One term of a select's order by, as the engine text writes it.
struct OrderTerm {
    QString expression;
    bool descending = false;
};

// A statement of the program's dialect rewritten for the engine, with what a record set needs to
// know about a select of a single table.
struct Translation {
    QString sql;
    bool isSelect = false;
    // A select of plain columns of one table, without join, grouping, aggregate, distinct or union:
    // its rows can be written back by their identity.
    bool updatable = false;
    QString table;         // the table's exact name
    QString tableText;     // the table as the rewritten statement names it, with its alias
    QString rowReference;  // what qualifies "rowid": the alias, or the table
    QString selectList;    // the rewritten select list
    QString fromClause;    // the rewritten text from "from" to the end, limit included
    QString where;         // the condition of the where clause; empty when there is none
    QList<OrderTerm> order;
    // No limit, and every order term an expression over the table (no alias, no position): the
    // rows can be read a window at a time by their place in that order.
    bool windowable = false;
};

// Rewrites the dialect: names in any case (accented ones too) to the catalogue's spelling, text in
// double quotes to string literals, #MM/DD/YYYY# to ISO date text, true/false to -1/0, top N to a
// limit; in statements that read or write rows, the text columns the program compares its own way
// get the program's collation wherever they are compared or sorted. Throws DbError (Syntax) for text it
// cannot read: an unterminated quote, bracket or date, or an invalid date constant.
Translation translate(const QString& sql, const Catalogue& catalogue);

}  // namespace data
