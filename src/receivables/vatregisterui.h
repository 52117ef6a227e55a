#pragma once

namespace receivables {

// "Registro IVA vendite...": asks for the period (a month, a quarter or a year) and whether to see it
// on paper (the preview, to print it or save it as PDF) or save it as a CSV file; the user is told the
// totals of a file saved.
void saveVatRegister();

// "Fatturato per cliente...": asks for the year, then the same choice of paper or CSV file.
void showTurnover();

}  // namespace receivables
