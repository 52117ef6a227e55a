#pragma once

#include "reports/fieldref.h"

#include <QString>
#include <vector>

namespace reports {

// One part of a text element's content: literal text or one of the {...} values.
struct ContentPiece {
    enum class Kind {
        Literal,     // text as written
        Field,       // {table.column}
        Formula,     // {@Name}: the value of the request's formula slot of that name
        Sum,         // {sum(table.column)}: over the current group, or the whole report
        Count,       // {count}: records of the current group, or of the whole report; {count fattura|fatture}
                     // adds the word for one or for many (text: "fattura|fatture")
        PageNumber,  // {page}
        PageCount,   // {pages}
        PrintDate,   // {printdate}: today, from the program's clock
    };
    Kind kind = Kind::Literal;
    QString text;    // Literal: the text; Formula: the name
    FieldRef field;  // Field, Sum
    QString format;  // after ':' — money, int, qty, date, yesno; empty for the value's own form
};

using Content = std::vector<ContentPiece>;

}  // namespace reports
