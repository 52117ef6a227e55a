#include "documents/linerules.h"

#include "common/generalfunc.h"
#include "common/money.h"
#include "data/typedinput.h"
#include "documents/numbertext.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"

#include <QLocale>
#include <cmath>
#include <limits>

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

// The number a cell holds: a number, or its text read as typed or pasted ("1.234,50", "12,50 €").
std::optional<double> cellNumber(const QVariant& cell) {
    if (data::isNumber(cell)) return data::readNumber(cell);
    const QString text = cellText(cell);
    if (text.isEmpty()) return std::nullopt;
    return common::readBoundedNumber(text, std::numeric_limits<double>::infinity()).value;
}

// The number in a cell; a cell that is not a number is set to 0. nullopt for a number outside the
// cell's bounds (or infinite), which is left as typed for prepareLine to name.
std::optional<double> numberOrZero(LineCells& line, LineColumn column, double limit) {
    const QVariant cell = line.value(column);
    const std::optional<double> number = cellNumber(cell);
    if (!number) {
        line.setValue(column, 0.0);
        return 0.0;
    }
    if (!std::isfinite(*number) || std::fabs(*number) > limit) return std::nullopt;
    return *number == 0 ? 0.0 : *number;
}

// Price and quantity once both hold something and the price is not a lone "-" being typed; a cell
// that is not a number becomes 0.
std::optional<std::pair<double, double>> priceAndQuantity(LineCells& line) {
    const QString quantity = cellText(line.value(LineColumn::Quantity));
    const QString price = cellText(line.value(LineColumn::Price));
    if (quantity.isEmpty() || price.isEmpty() || price == QLatin1String("-")) return std::nullopt;
    const std::optional<double> p = numberOrZero(line, LineColumn::Price, common::kPriceLimit);
    const std::optional<double> q = numberOrZero(line, LineColumn::Quantity, common::kQuantityLimit);
    if (!p || !q) {
        // Out of bounds: no amount until the user mends the cell.
        line.setValue(LineColumn::Amount, QVariant());
        return std::nullopt;
    }
    return std::pair{*p, *q};
}

// The amount as the cell holds it: euro to the cent, or empty when it leaves the range.
QVariant amountCell(std::optional<common::Money> amount) {
    return amount ? QVariant(amount->toDouble()) : QVariant();
}

// The message for a cell that holds a number outside its bounds; empty otherwise.
QString boundsError(const LineCells& line, LineColumn column, const QString& label, double limit) {
    const std::optional<double> number = cellNumber(line.value(column));
    if (!number || (std::isfinite(*number) && std::fabs(*number) <= limit)) return {};
    return QStringLiteral("%1: il valore \"%2\" è fuori dai limiti; sono ammessi valori fino a %3.")
        .arg(label, cellText(line.value(column)).left(40),
             QLocale(QLocale::Italian, QLocale::Italy).toString(limit, 'f', 0));
}

}  // namespace

void computeAmount(LineCells& line) {
    if (const auto pq = priceAndQuantity(line))
        line.setValue(LineColumn::Amount, amountCell(common::lineAmount(pq->second, pq->first)));
}

void computeDiscountedAmount(LineCells& line) {
    const auto pq = priceAndQuantity(line);
    if (!pq) return;
    const std::optional<double> discount = numberOrZero(line, LineColumn::Discount, common::kDiscountLimit);
    line.setValue(LineColumn::Amount,
                  discount ? amountCell(common::lineAmount(pq->second, pq->first, *discount)) : QVariant());
}

void computePlainAmount(LineCells& line) {
    const QString quantity = cellText(line.value(LineColumn::Quantity));
    const QString price = cellText(line.value(LineColumn::Price));
    if (quantity.isEmpty() || price.isEmpty()) return;
    const std::optional<double> p = cellNumber(line.value(LineColumn::Price));
    const std::optional<double> q = cellNumber(line.value(LineColumn::Quantity));
    if (!p || !q) {
        line.setValue(LineColumn::Amount, 0.0);
        return;
    }
    const bool inBounds = std::fabs(*p) <= common::kPriceLimit && std::fabs(*q) <= common::kQuantityLimit;
    line.setValue(LineColumn::Amount, inBounds ? amountCell(common::lineAmount(*q, *p)) : QVariant());
}

QString lineInputError(const LineCells& line) {
    const struct {
        LineColumn column;
        const char* label;
        double limit;
    } cells[] = {
        {LineColumn::Quantity, "Quantità", common::kQuantityLimit},
        {LineColumn::Price, "Prezzo", common::kPriceLimit},
        {LineColumn::Discount, "Sconto", common::kDiscountLimit},
    };
    for (const auto& cell : cells)
        if (QString error = boundsError(line, cell.column, QString::fromUtf8(cell.label), cell.limit);
            !error.isEmpty())
            return error;
    const QString amount = cellText(line.value(LineColumn::Amount));
    if (!amount.isEmpty() && cellNumber(line.value(LineColumn::Amount)) &&
        !common::Money::fromVariant(line.value(LineColumn::Amount)))
        return QStringLiteral("Importo: il valore \"%1\" è fuori dai limiti degli importi.")
            .arg(amount.left(40));
    // Price and quantity in bounds whose product leaves the range of amounts.
    const std::optional<double> p = cellNumber(line.value(LineColumn::Price));
    const std::optional<double> q = cellNumber(line.value(LineColumn::Quantity));
    if (p && q && !cellText(line.value(LineColumn::Price)).isEmpty() &&
        !cellText(line.value(LineColumn::Quantity)).isEmpty() && !common::lineAmount(*q, *p))
        return QStringLiteral("L'importo della riga (quantità per prezzo) è fuori dai limiti degli importi.");
    return {};
}

GridKey entryKey(QChar key) {
    if (key == QChar(13)) return GridKey::Discard;
    if (key == QChar(10)) return GridKey::StoreAndMoveOn;
    return GridKey::Pass;
}

common::Money amountWithVat(common::Money amount, double rate) {
    return amount.plus(amount.percent(rate)).value_or(amount);
}

bool prepareLine(LineCells& line, const QVariant& number, const QVariant& defaultVatCode) {
    if (const QString error = lineInputError(line); !error.isEmpty()) {
        platform::dialogs().message(error, platform::appState().TitoloApplicazione, platform::Icon::Warning);
        return false;
    }
    line.setValue(LineColumn::Number, number);
    if (cellText(line.value(LineColumn::Vat)).isEmpty()) line.setValue(LineColumn::Vat, defaultVatCode);
    line.setValue(LineColumn::Price, cellNumber(line.value(LineColumn::Price)).value_or(0.0));

    const QVariant rate = lookedUpNumber(
        common::CercaValore(QStringLiteral("IVA"), QStringLiteral("iva_Codice"),
                            QStringLiteral("Iva_Aliquota"), line.value(LineColumn::Vat), true));
    const std::optional<common::Money> amount =
        cellNumber(line.value(LineColumn::Amount))
            ? common::Money::fromVariant(line.value(LineColumn::Amount))
            : std::nullopt;
    if (!amount || rate.typeId() != QMetaType::Double) {
        line.setValue(LineColumn::Total, QVariant());
        return true;
    }
    // Rates are whole numbers; a stored fraction goes to the nearest one, halves to the even one.
    line.setValue(LineColumn::Amount, amount->toDouble());
    line.setValue(LineColumn::Total, amountWithVat(*amount, std::nearbyint(rate.toDouble())).toDouble());
    return true;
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
