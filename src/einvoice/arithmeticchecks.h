#pragma once

#include <QByteArray>
#include <QStringList>

namespace einvoice {

// The exchange system's checks of an ordinary invoice's figures and parties, run on the file
// itself, each failure one line starting with the system's error code:
// 00400/00401 Natura exactly on the 0% lines and summaries; 00419 a summary for every rate and
// Natura of the lines; 00421 each summary's tax = taxable × rate / 100, rounded to the cent, within a
// cent; 00422 each
// rate's taxable = the sum of its lines (plus rounding) within a euro; 00423 each line's total =
// price × quantity within a cent; 00417/00305/00306 the buyer has a VAT number or a tax code, an
// Italian VAT number well formed; 00427 a seven-character recipient code for FPR12.
QStringList arithmeticProblems(const QByteArray& xml);

}  // namespace einvoice
