#pragma once

#include <QString>

namespace common {

// Table and column names are pasted into statement text, so only the program's own kind of name
// may pass: letters, digits and underscores, not starting with a digit; a bracketed name may also
// hold spaces ("[Dettaglio Fattura]"). A quote, a bracket inside or a statement never passes.
bool isSqlName(const QString& name);
// The name itself when it passes; otherwise throws as refuseSqlName does.
const QString& checkedSqlName(const QString& name);
// Throws platform::Error 3075, the engine's refusal of a statement naming what it cannot read.
[[noreturn]] void refuseSqlName(const QString& name);

}  // namespace common
