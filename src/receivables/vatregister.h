#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Database;
}

namespace receivables {

// A period of the register: its first and last day and how it is named.
struct Period {
    QDate from;
    QDate to;
    QString name;
};
// "06/2005" (a month), "T2/2005" (a quarter), "2005" (a year); nullopt for anything else.
std::optional<Period> parsePeriod(const QString& text);

// One VAT group of one document of the sales register; a credit note's amounts are negative.
struct VatRegisterRow {
    QString type;  // "Fattura", "Nota di credito"
    QString number;
    QDate date;
    QString customer;
    QString vatCode;
    QString description;
    double rate = 0;
    QString nature;  // Natura of a rate without VAT
    common::Money taxable;
    common::Money tax;
};

// The totals of one rate (and Natura) over the period.
struct VatRateTotal {
    QString description;
    double rate = 0;
    QString nature;
    common::Money taxable;
    common::Money tax;
};

// The sales register of a period: invoices and credit notes by date and number, each VAT group of
// each document as its figures give it (the same figures as its page and its electronic invoice),
// credit notes subtracted; the totals per rate and the grand totals for the VAT settlement.
struct VatRegister {
    QList<VatRegisterRow> rows;
    QList<VatRateTotal> totals;
    common::Money taxable;
    common::Money tax;
};
VatRegister vatRegister(data::Database& database, const QDate& from, const QDate& to);

// The register as rows: heading, the documents' rows, a blank row, the totals. Amounts as a
// spreadsheet reads them ("1234,50") for a CSV file, as a reader does ("1.234,50") on paper.
QList<QStringList> vatRegisterRows(const VatRegister& vatRegister, bool forCsv = true);

}  // namespace receivables
