#pragma once

#include "tables/codetableparameters.h"
#include "tables/codeusage.h"

#include <QString>

namespace tables {

// One use of the code-table editor as a menu entry of the main window opens it: which screen, the
// caption its frame shows, and the parameters it sets.
struct CodeTableKind {
    QString screenName;
    QString frameCaption;
    CodeTableParameters parameters;
    // A new, separate copy on every choice instead of the one instance brought forward.
    bool separateCopies = false;
    // Which documents refer to its rows, so that a row in use is not deleted.
    CodeUsage usage = CodeUsage::None;
};

// "Codici IVA": frmIVA on the VAT codes, by rate.
const CodeTableKind& codiciIva();
// "Tipi di Pagamento": frmPagamento on the payment types.
const CodeTableKind& tipiPagamento();
// "Banche" (hidden in the menu): a further copy of the VAT-code design on the banks, every time.
const CodeTableKind& banche();

}  // namespace tables
