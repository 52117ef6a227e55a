#pragma once

#include "reports/formulaexpression.h"

#include <QString>
#include <QVariantList>
#include <functional>

namespace reports {

// A selection formula turned into a where clause: constants become bound '?' parameters, so nothing
// the formula holds is ever part of the statement text.
struct SqlCondition {
    QString text;
    QVariantList params;

    // column maps a field of the formula to its qualified column ("[Fattura].[fat_Numero]") or
    // throws ReportError for a table the template does not read.
    static SqlCondition from(const FormulaExpression& formula,
                             const std::function<QString(const FieldRef&)>& column);
};

}  // namespace reports
