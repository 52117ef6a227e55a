#pragma once

#include "data/database.h"

#include <QString>
#include <QVariant>

namespace search_test {

// A register record; answers its counter.
QVariant addRecord(data::Database& db, const QString& name, bool supplier = false, const QVariant& vat = {});
// A document header of any kind's table.
void addDocument(data::Database& db, const QString& table, const QVariant& number, const QString& date,
                 const QVariant& customer, const QVariant& paid = 0);

}  // namespace search_test
