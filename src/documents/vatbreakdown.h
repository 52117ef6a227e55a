#pragma once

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
// fractions below a millionth is ignored first, so 1.005 counts as the half it was typed as.
double roundCents(double value);

// One line as the breakdown reads it.
struct VatLine {
    QVariant vatCode;
    double amount = 0;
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

// The VAT code the settings give a line stored without one; null when none is chosen.
QVariant settingsVatCode(data::Database& database);

// The figures of one document, owned here alone so that the editor, the stored header, the printed
// page and the electronic invoice agree to the cent: every line amount to the cent, each VAT group's
// tax its taxable amount × rate / 100 rounded half away from zero, the taxable total the sum of the
// groups and the total the taxable total plus the sum of the taxes.
class VatBreakdown {
public:
    struct Group {
        QVariant code;
        QString description;
        double rate = 0;
        double taxable = 0;
        double tax = 0;
    };

    VatBreakdown() = default;
    // Groups in ascending order of VAT code; lines without a code form a group of their own first.
    VatBreakdown(const QVector<VatLine>& lines, const VatTable& table);
    // The stored lines of one document, with the VAT table read once.
    static VatBreakdown ofDocument(data::Database& database, const DocumentKind& kind,
                                   const QVariant& number);

    const QVector<Group>& groups() const { return m_groups; }
    double taxableTotal() const { return m_taxable; }
    double taxTotal() const { return m_tax; }
    double total() const { return roundCents(m_taxable + m_tax); }

private:
    QVector<Group> m_groups;
    double m_taxable = 0;
    double m_tax = 0;
};

}  // namespace documents
