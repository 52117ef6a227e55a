#include "documents/vatbreakdown.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/typedinput.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/numbertext.h"

#include <cmath>
#include <memory>

namespace documents {

namespace {

qlonglong cents(double value) {
    return std::llround(std::round(value * 1e6) / 1e4);
}

// Whole cents × rate in hundredths of a percent / 10000, halves away from zero, in integers so
// that no binary fraction moves a half.
qlonglong taxCents(qlonglong taxable, double rate) {
    const qlonglong scaled = taxable * std::llround(rate * 100);
    const qlonglong quotient = scaled / 10000;
    const qlonglong remainder = scaled % 10000;
    if (2 * std::llabs(remainder) >= 10000) return quotient + (scaled < 0 ? -1 : 1);
    return quotient;
}

std::optional<qlonglong> codeOf(const QVariant& code) {
    const std::optional<double> number = data::readNumber(code);
    if (!number) return std::nullopt;
    return std::llround(*number);
}

}  // namespace

double roundCents(double value) {
    return double(cents(value)) / 100;
}

VatTable VatTable::read(data::Database& database) {
    VatTable table;
    const std::unique_ptr<data::Recordset> rates =
        database.openRecordset(QStringLiteral("select IVA_Codice, IVA_Descrizione, IVA_Aliquota from IVA"));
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

QVariant settingsVatCode(data::Database& database) {
    return database.scalar(QStringLiteral("select imp_IVA_Predefinita from Impostazione order by imp_Id"));
}

VatBreakdown::VatBreakdown(const QVector<VatLine>& lines, const VatTable& table) {
    // Taxable cents per code, in code order; no code sorts first.
    std::map<std::optional<qlonglong>, qlonglong> taxable;
    for (const VatLine& line : lines) taxable[codeOf(line.vatCode)] += cents(line.amount);
    qlonglong taxableSum = 0;
    qlonglong taxSum = 0;
    for (const auto& [code, amount] : taxable) {
        const VatTable::Rate rate = code ? table.rate(*code) : VatTable::Rate{};
        const qlonglong tax = taxCents(amount, rate.rate);
        m_groups.push_back({code ? QVariant(*code) : QVariant(), rate.description, rate.rate,
                            double(amount) / 100, double(tax) / 100});
        taxableSum += amount;
        taxSum += tax;
    }
    m_taxable = double(taxableSum) / 100;
    m_tax = double(taxSum) / 100;
}

VatBreakdown VatBreakdown::ofDocument(data::Database& database, const DocumentKind& kind,
                                      const QVariant& number) {
    const QString vat = kind.columns.at(kind.columnIndex(LineColumn::Vat)).field;
    const QString amount = kind.columns.at(kind.columnIndex(LineColumn::Amount)).field;
    const std::unique_ptr<data::Recordset> stored =
        database.openRecordset(QStringLiteral("select [%1], [%2] from [%3] where [%4] = ?")
                                   .arg(vat, amount, kind.lineTable, kind.lineNumberField),
                               {storedNumber(kind, number)});
    QVector<VatLine> lines;
    for (stored->moveFirst(); !stored->eof(); stored->moveNext())
        lines.push_back({stored->value(vat), data::readNumber(stored->value(amount)).value_or(0)});
    stored->close();
    return VatBreakdown(lines, VatTable::read(database));
}

}  // namespace documents
