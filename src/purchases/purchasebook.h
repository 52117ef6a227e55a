#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace data {
class Database;
}

namespace purchases {

// A period of the purchase register: a month, a quarter or a year.
struct BookPeriod {
    QDate from;
    QDate to;
    QString title;  // "Marzo 2026", "1° trimestre 2026", "Anno 2026"
};
// Reads "03/2026" (a month), "T1/2026" (a quarter) or "2026" (a year); nullopt for anything else.
std::optional<BookPeriod> readBookPeriod(const QString& text);

// One row of the register: a document's figures at one VAT rate (or Natura). A credit note (TD04)
// counts against the others: its figures are negative.
struct BookLine {
    qlonglong id = 0;
    QDate date;
    QString number;
    QString type;
    QString supplier;
    QString supplierVat;
    double rate = 0;
    QString nature;
    common::Money taxable;
    common::Money tax;
};

struct BookTotal {
    double rate = 0;
    QString nature;
    common::Money taxable;
    common::Money tax;
};

struct PurchaseBook {
    BookPeriod period;
    QList<BookLine> lines;    // by date, then document, then rate
    QList<BookTotal> totals;  // by rate, then Natura
    common::Money taxable;
    common::Money tax;
};

PurchaseBook purchaseBook(data::Database& database, const BookPeriod& period);

// The register as a CSV file for the accountant: ";" between fields, amounts with a decimal comma,
// UTF-8; the totals per rate follow the documents.
QByteArray purchaseBookCsv(const PurchaseBook& book);

}  // namespace purchases
