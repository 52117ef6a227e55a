#pragma once

#include <QString>

namespace purchases {

// "Registro acquisti...": asks the period (a month, a quarter or a year) and the file, and writes
// the purchase register of the period there as CSV. Returns the path written, empty when nothing
// was (cancelled, a period not understood, no document in it, a file that could not be written:
// the user has been told).
QString exportPurchaseBook();

}  // namespace purchases
