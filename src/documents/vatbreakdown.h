#pragma once

#include "common/money.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <map>

namespace data {
class Database;
}

namespace documents {

struct DocumentKind;

// An amount to the cent, halves away from zero (1.005 → 1.01, -1.005 → -1.01); the noise of binary
// fractions below a millionth is ignored first, so 1.005 counts as the half it was typed as. The
// rule of common::Money, for the cells of a line that still hold a double.
double roundCents(double value);

// One line as the breakdown reads it.
struct VatLine {
    QVariant vatCode;
    common::Money amount;
};

// The VAT codes of the table IVA: description and rate by code.
class VatTable {
public:
    struct Rate {
        QString description;
        double rate = 0;
    };
    static VatTable read(data::Database& database);
    void add(qlonglong code, const QString& description, double rate) { m_rates[code] = {description, rate}; }
    // A code without a record has no description and rate 0.
    Rate rate(const QVariant& code) const;

private:
    std::map<qlonglong, Rate> m_rates;
};

// The figures of one document, owned here alone so that the editor, the stored header, the printed
// page and the electronic invoice agree to the cent: every line amount in whole cents, each VAT
// group's tax its taxable amount × rate / 100 rounded half away from zero, the taxable total the sum
// of the groups and the total the taxable total plus the sum of the taxes.
class VatBreakdown {
public:
    struct Group {
        QVariant code;
        QString description;
        double rate = 0;
        common::Money taxable;
        common::Money tax;
    };

    VatBreakdown() = default;
    // Groups in ascending order of VAT code; lines without a code form a group of their own first.
    VatBreakdown(const QVector<VatLine>& lines, const VatTable& table);

    const QVector<Group>& groups() const { return m_groups; }
    common::Money taxableTotal() const { return m_taxable; }
    common::Money taxTotal() const { return m_tax; }
    common::Money total() const { return m_total; }

private:
    QVector<Group> m_groups;
    common::Money m_taxable;
    common::Money m_tax;
    common::Money m_total;
};

}  // namespace documents
