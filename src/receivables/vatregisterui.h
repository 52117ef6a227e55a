#pragma once

namespace receivables {

// "Registro IVA vendite...": asks for the period (a month, a quarter or a year) and the file, and
// saves the sales VAT register there as a CSV file; the user is told the totals.
void saveVatRegister();

}  // namespace receivables
