#pragma once

#include <QList>
#include <QString>

namespace common {

// A code of the electronic invoice's tables with the Italian name the user chooses it by.
struct NamedCode {
    QString code;
    QString name;
};

// The tax regimes of the sender (RegimeFiscale), RF01 (ordinary) first.
const QList<NamedCode>& taxRegimes();
// The natures of an operation without VAT (Natura), which every 0% VAT code needs.
const QList<NamedCode>& vatNatures();
// The payment methods (ModalitaPagamento), MP01 (cash) to MP23.
const QList<NamedCode>& paymentMethods();

// "Contanti" for MP01; the code alone when it is not in the list.
QString codeName(const QList<NamedCode>& codes, const QString& code);
// "RF01 - Ordinario"; the code alone when it is not in the list.
QString codeCaption(const QList<NamedCode>& codes, const QString& code);
bool containsCode(const QList<NamedCode>& codes, const QString& code);

inline const QString kDefaultTaxRegime = QStringLiteral("RF01");

}  // namespace common
