#pragma once

#include "reports/formulaexpression.h"

#include <QString>

namespace reports {

// Reads the selection formulas the screens write:
//   {table.column}   a field; the table may hold blanks ({prima nota.pn_Data})
//   'text'           text in single quotes ('' stands for one quote inside)
//   12  12.50  -3    numbers with a point
//   date(2006,03,01) a date
//   true  false
//   =  <>  <  <=  >  >=   and  or  ( )
// and/or bind as usual (and first). Long chains of or are read without recursion, so a list of
// hundreds of documents is fine; parentheses nest at most MaxDepth deep. Anything else throws
// ReportError with an Italian description that quotes the formula.
class FormulaParser {
public:
    static constexpr int MaxDepth = 64;

    static FormulaExpression parse(const QString& formula);
};

}  // namespace reports
