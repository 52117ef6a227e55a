#pragma once

#include "common/money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data {
class Database;
}

namespace receivables {

// What one customer was invoiced in a year: the invoices, less the credit notes of the same year.
struct CustomerTurnover {
    QString customer;
    int invoices = 0;
    int creditNotes = 0;
    common::Money taxable;
    common::Money tax;
    common::Money total;
};

// "Fatturato per cliente": each customer's figures for the year as the documents store them, the
// largest first, and the grand totals.
struct Turnover {
    int year = 0;
    QList<CustomerTurnover> customers;
    common::Money taxable;
    common::Money tax;
    common::Money total;
};
Turnover turnover(data::Database& database, int year);

// The list as rows for a CSV file or the page: heading, one row per customer, a blank row, the total.
QList<QStringList> turnoverRows(const Turnover& turnover, bool csv);

}  // namespace receivables
