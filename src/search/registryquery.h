#pragma once

#include "search/searchsql.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace search {

// The type list: nothing chosen and "Tutte" both list customers and suppliers.
enum class RegistryType { Any, Customers, Suppliers };
RegistryType registryTypeFromText(const QString& text);

// The criteria as the screen's fields hold them; blank fields are left out.
struct RegistryCriteria {
    QString code;       // its leading number; a text that starts with none finds counter 0
    QString name;       // pattern
    QString vatNumber;  // pattern
    RegistryType type = RegistryType::Any;
};

// At most this many records are listed, the first by name.
inline constexpr int kRegistryLimit = 100;

SearchStatement registrySearchStatement(const RegistryCriteria& criteria);

struct FoundRecord {
    QVariant code;
    QString name;
    QString state;
    QString vatNumber;
};

// Runs the search on the main database, on a connection of its own closed before returning.
std::vector<FoundRecord> findRecords(const RegistryCriteria& criteria);

// The text of the code column: a blank before a positive number (" 12"), the sign before a negative.
QString codeColumnText(const QVariant& code);
// The list print's selection formula over the code column's texts, in list order.
QString registryListFormula(const QStringList& codeTexts);

}  // namespace search
