#pragma once

#include <QString>

namespace reports {

// What sets the printing of one kind of document apart from the others; the four kinds are rows
// of one table, printed by one routine.
struct DocumentPrintKind {
    QString selectionStart;  // the selection formula up to the number
    bool quotedNumber;       // the number is text in quotes (false: a bare whole number)
    QString templateName;    // used unless the draft template is asked for
    QString windowTitle;     // followed by the number
    QString linesTable;
    QString linesNumberColumn;
    int letterheadFormulas;      // how many of the eight letterhead formulas, in their order
    bool bankWithoutLetterhead;  // the bank line alone when only the bank is to be printed
    QString numberFormula;       // the printed-number formula; empty for none

    static const DocumentPrintKind& fattura();
    static const DocumentPrintKind& ddt();
    static const DocumentPrintKind& notaCredito();
    static const DocumentPrintKind& preventivo();
};

}  // namespace reports
