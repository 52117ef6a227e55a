#include "documents/linerules.h"

#include "common/generalfunc.h"
#include "data/typedinput.h"
#include "documents/numbertext.h"
#include "documents/vatbreakdown.h"

#include <QLocale>
#include <cmath>

namespace documents {

namespace {

// CercaValore writes numbers with a point whatever the locale; empty text stays empty.
QVariant lookedUpNumber(const QString& text) {
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    return ok ? QVariant(number) : QVariant(text);
}

// VAT codes are whole numbers.
QVariant lookedUpCode(const QString& text) {
    const QVariant number = lookedUpNumber(text);
    return number.typeId() == QMetaType::Double ? QVariant(static_cast<qlonglong>(number.toDouble()))
                                                : number;
}

// The number in a cell; a cell that is not a number is set to 0.
double numberOrZero(LineCells& line, LineColumn column) {
    if (const std::optional<double> number = data::readNumber(line.value(column))) return *number;
    line.setValue(column, 0.0);
    return 0;
}

// Price and quantity once both hold something and the price is not a lone "-" being typed; a cell
// that is not a number becomes 0.
std::optional<std::pair<double, double>> priceAndQuantity(LineCells& line) {
    const QString quantity = cellText(line.value(LineColumn::Quantity));
    const QString price = cellText(line.value(LineColumn::Price));
    if (quantity.isEmpty() || price.isEmpty() || price == QLatin1String("-")) return std::nullopt;
    return std::pair{numberOrZero(line, LineColumn::Price), numberOrZero(line, LineColumn::Quantity)};
}

}  // namespace

void computeAmount(LineCells& line) {
    if (const auto pq = priceAndQuantity(line)) line.setValue(LineColumn::Amount, pq->first * pq->second);
}

void computeDiscountedAmount(LineCells& line) {
    const auto pq = priceAndQuantity(line);
    if (!pq) return;
    const double discount = numberOrZero(line, LineColumn::Discount);
    const double gross = pq->first * pq->second;
    line.setValue(LineColumn::Amount, gross - discount * gross / 100);
}

void computePlainAmount(LineCells& line) {
    const QString quantity = cellText(line.value(LineColumn::Quantity));
    const QString price = cellText(line.value(LineColumn::Price));
    if (quantity.isEmpty() || price.isEmpty()) return;
    const std::optional<double> p = data::readNumber(line.value(LineColumn::Price));
    const std::optional<double> q = data::readNumber(line.value(LineColumn::Quantity));
    line.setValue(LineColumn::Amount, p && q ? *p * *q : 0.0);
}

GridKey entryKey(QChar key) {
    if (key == QChar(13)) return GridKey::Discard;
    if (key == QChar(10)) return GridKey::StoreAndMoveOn;
    return GridKey::Pass;
}

double amountWithVat(double amount, double rate) {
    return amount / 100 * (rate + 100);
}

void prepareLine(LineCells& line, const QVariant& number, const QVariant& defaultVatCode) {
    line.setValue(LineColumn::Number, number);
    if (cellText(line.value(LineColumn::Vat)).isEmpty()) line.setValue(LineColumn::Vat, defaultVatCode);
    if (!data::readNumber(line.value(LineColumn::Price))) line.setValue(LineColumn::Price, 0.0);

    const QVariant rate = lookedUpNumber(
        common::CercaValore(QStringLiteral("IVA"), QStringLiteral("iva_Codice"),
                            QStringLiteral("Iva_Aliquota"), line.value(LineColumn::Vat), true));
    const std::optional<double> amount = data::readNumber(line.value(LineColumn::Amount));
    if (!amount || rate.typeId() != QMetaType::Double) {
        line.setValue(LineColumn::Total, QVariant());
        return;
    }
    // Rates are whole numbers; a stored fraction goes to the nearest one, halves to the even one.
    const double cents = roundCents(*amount);
    line.setValue(LineColumn::Amount, cents);
    line.setValue(LineColumn::Total, roundCents(amountWithVat(cents, std::nearbyint(rate.toDouble()))));
}

void fillFromArticle(const DocumentKind& kind, LineCells& line, const QVariant& code,
                     const QString& description) {
    line.setValue(LineColumn::ArticleCode, code);
    line.setValue(LineColumn::Description, description);
    line.setValue(LineColumn::Discount, 0.0);
    line.setValue(LineColumn::Quantity, QStringLiteral("1"));
    const auto article = [&](const char* column) {
        return common::CercaValore(QStringLiteral("Articoli"), QStringLiteral("art_Codice"),
                                   QLatin1String(column), code, false);
    };
    line.setValue(LineColumn::Price, lookedUpNumber(article("art_Tariffa_Euro")));
    line.setValue(LineColumn::Vat, lookedUpCode(article("art_Aliquota_IVA")));
    kind.amountRule(line);
}

}  // namespace documents
