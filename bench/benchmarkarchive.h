#pragma once

#include <QString>

// The archive every benchmark measures against: far larger than a small business writes in years,
// 100,000 invoices with 400,000 lines and 5,000 customers. Built once and kept in the temporary
// folder, so that the benchmarks of different subsystems share one file.
namespace bench {

inline constexpr int kInvoices = 100000;
inline constexpr int kLinesPerInvoice = 4;
inline constexpr int kCustomers = 5000;

// "05-00001" for the first invoice; ten thousand invoices per year from 2005.
QString invoiceNumber(int i);

// The path of the archive, built on first call when missing or incomplete.
const QString& archive();
// The same archive ten times larger: 1,000,000 invoices, 4,000,000 lines, 5,000 customers, for the
// costs that must not grow with the archive.
inline constexpr int kLargeInvoices = 1000000;
const QString& largeArchive();

// An archive of the given number of invoices (four lines each, 5,000 customers) in the folder,
// built on first call when missing or incomplete and kept there for the next runs.
QString archiveIn(const QString& folder, int invoices);

}  // namespace bench
