#pragma once

#include <QString>
#include <QVariant>

namespace reports {

// How a value of the database or of a formula slot is printed. Documents are Italian whatever the
// user's locale: "money" 1.234,50 · "price" 0,333 or 10,00 (the cents and up to six decimals) ·
// "int" 1.234 · "qty" 2,5 (up to three decimals) · "date"
// 31/12/2006 · "yesno" Sì/No. Without a format a date prints as dd/mm/yyyy, a number in its
// shortest form (22, 10,5) and text as it is. A null value prints as nothing.
QString formatValue(const QVariant& value, const QString& format);

}  // namespace reports
