/*
 * Works out a document's VAT figures in whole cents. VatTable::read loads every code of the table
 * IVA into a map. VatBreakdown sums the lines' cents per code, taxes each group at its rate, and
 * totals taxable, tax and their sum. Codes are turned into whole numbers by codeOf, so 4 and 4.0
 * fall into one group.
 */
#include "documents/vatbreakdown.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/typedinput.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace documents {

namespace {

// A value that data::readNumber cannot read gives no code; any other is rounded to the nearest
// whole number, so 3.6 becomes 4.
std::optional<qlonglong> codeOf(const QVariant& code) {
    const std::optional<double> number = data::readNumber(code);
    if (!number) return std::nullopt;
    return std::llround(*number);
}

// A sum of whole cents as an amount; a sum past the range stops at its edge.
common::Money sumOf(qint64 cents) {
    // Clamping to plus or minus kLimitCents first lets the result of fromCents be dereferenced
    // without a check.
    const qint64 bounded = std::clamp(cents, -common::Money::kLimitCents, common::Money::kLimitCents);
    return *common::Money::fromCents(bounded);
}

}  // namespace

double roundCents(double value) {
    // Within the range of Money its own rounding is used. The fallback scales by a million to drop
    // binary noise, then rounds to cents: 1.005 becomes 1005000, then 100.5, then 101, then 1.01.
    if (const std::optional<common::Money> money = common::Money::fromDouble(value)) return money->toDouble();
    // Beyond the range of an amount: the same rule in floating point.
    return std::round(std::round(value * 1e6) / 1e4) / 100;
}

VatTable VatTable::read(data::Database& database) {
    VatTable table;
    const std::unique_ptr<data::Recordset> rates = database.openReadOnlyRecordset(
        QStringLiteral("select IVA_Codice, IVA_Descrizione, IVA_Aliquota from IVA"));
    // A rate that cannot be read as a number counts as 0; if a code appears twice, the last record
    // read wins.
    for (rates->moveFirst(); !rates->eof(); rates->moveNext())
        table.add(rates->value(QStringLiteral("IVA_Codice")).toLongLong(),
                  rates->value(QStringLiteral("IVA_Descrizione")).toString(),
                  data::readNumber(rates->value(QStringLiteral("IVA_Aliquota"))).value_or(0));
    return table;
}

VatTable::Rate VatTable::rate(const QVariant& code) const {
    const std::optional<qlonglong> key = codeOf(code);
    if (!key) return {};
    const auto found = m_rates.find(*key);
    return found == m_rates.end() ? Rate{} : found->second;
}

VatBreakdown::VatBreakdown(const QVector<VatLine>& lines, const VatTable& table) {
    // Taxable cents per code, in code order; no code sorts first.
    std::map<std::optional<qlonglong>, qint64> taxable;
    // Cents are summed before any tax, so tax is rounded once per group: three lines of 0.03 at
    // 22% give 0.09 taxable and 0.02 tax, where taxing each line would give 0.03.
    for (const VatLine& line : lines) taxable[codeOf(line.vatCode)] += line.amount.cents();
    qint64 taxableSum = 0;
    qint64 taxSum = 0;
    for (const auto& [code, cents] : taxable) {
        // The group without a code gets an empty description and rate 0, so its tax is zero.
        const VatTable::Rate rate = code ? table.rate(*code) : VatTable::Rate{};
        const common::Money amount = sumOf(cents);
        const common::Money tax = amount.percent(rate.rate);
        m_groups.push_back({code ? QVariant(*code) : QVariant(), rate.description, rate.rate, amount, tax});
        taxableSum += amount.cents();
        taxSum += tax.cents();
    }
    // The totals are sums of the groups' already rounded figures, so total equals taxable total
    // plus tax total to the cent.
    m_taxable = sumOf(taxableSum);
    m_tax = sumOf(taxSum);
    m_total = sumOf(taxableSum + taxSum);
}

}  // namespace documents
