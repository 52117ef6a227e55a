#pragma once

#include <QString>

namespace purchases {

// "Registro acquisti...": asks the period (a month, a quarter or a year), then whether the register
// of the period goes on paper (the print preview, from which it is printed or saved as PDF) or into
// a CSV file for the accountant, and where. Returns the path of the CSV file written; empty when no
// file was written (printed instead, cancelled, a period not understood, no document in it, a file
// that could not be written: the user has been told).
QString runPurchaseBook();

}  // namespace purchases
