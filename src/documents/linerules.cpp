#include "documents/linerules.h"

#include "common/generalfunc.h"
#include "data/typedinput.h"
#include "documents/numbertext.h"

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

}  // namespace

void computeAmount(LineCells& line) {
    const QString quantity = cellText(line.value(LineColumn::Quantity));
    const QString price = cellText(line.value(LineColumn::Price));
    if (quantity.isEmpty() || price.isEmpty() || price == QLatin1String("-")) return;
    std::optional<double> p = data::readNumber(line.value(LineColumn::Price));
    if (!p) {
        line.setValue(LineColumn::Price, 0.0);
        p = 0.0;
    }
    std::optional<double> q = data::readNumber(line.value(LineColumn::Quantity));
    if (!q) {
        line.setValue(LineColumn::Quantity, 0.0);
        q = 0.0;
    }
    line.setValue(LineColumn::Amount, *p * *q);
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
    line.setValue(LineColumn::Total, amountWithVat(*amount, std::nearbyint(rate.toDouble())));
}

void fillFromArticle(LineCells& line, const QVariant& code, const QString& description) {
    line.setValue(LineColumn::Description, description);
    line.setValue(LineColumn::Quantity, QStringLiteral("1"));
    const auto article = [&](const char* column) {
        return common::CercaValore(QStringLiteral("Articoli"), QStringLiteral("art_Codice"),
                                   QLatin1String(column), code, false);
    };
    line.setValue(LineColumn::Price, lookedUpNumber(article("art_Tariffa_Euro")));
    line.setValue(LineColumn::Vat, lookedUpCode(article("art_Aliquota_IVA")));
    computeAmount(line);
}

}  // namespace documents
