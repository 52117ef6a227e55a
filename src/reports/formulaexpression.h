#pragma once

#include "reports/fieldref.h"

#include <QVariant>
#include <vector>

namespace reports {

// A parsed selection formula. Conditions are comparisons, the constants true and false, a field
// standing alone (a yes/no column), and n-ary and/or lists; values are fields and constants
// (text as QString, numbers as double, dates as QDate, true/false as bool).
struct FormulaExpression {
    enum class Kind { Field, Constant, Compare, And, Or };
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    Kind kind = Kind::Constant;
    FieldRef field;                           // Field
    QVariant value;                           // Constant
    Operator op = Operator::Equal;            // Compare
    std::vector<FormulaExpression> operands;  // Compare: left and right; And/Or: two or more

    bool isCondition() const {
        return kind == Kind::Compare || kind == Kind::And || kind == Kind::Or || kind == Kind::Field ||
               (kind == Kind::Constant && value.typeId() == QMetaType::Bool);
    }
};

}  // namespace reports
