/*
 * Builds the pick-list SELECT from the request's table, column and order names. Each name is
 * checked before it is pasted into the text.
 */
#include "app/picklistquery.h"

#include "common/sqlname.h"

#include <QRegularExpression>

namespace app {

namespace {

// Each item of an order is a name, optionally followed by asc or desc.
const QString& checkedOrder(const QString& order) {
    // Strips a trailing direction word so that only the name is checked. For example, "NOME desc,
    // CODICE" is checked as "NOME" and "CODICE".
    static const QRegularExpression direction(QStringLiteral(R"(\s+(asc|desc)$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A single bad part refuses the whole order.
    for (const QString& part : order.split(QLatin1Char(',')))
        if (!common::isSqlName(part.trimmed().remove(direction))) common::refuseSqlName(order);
    return order;
}

}  // namespace

QString pickListStatement(const ui::PickRequest& request) {
    QString sql = QStringLiteral("SELECT ") + common::checkedSqlName(request.QryBoundColumn) +
                  QStringLiteral(" as CODICE, ") + common::checkedSqlName(request.QryListField) +
                  QStringLiteral(" as DESCRIZIONE FROM ") + common::checkedSqlName(request.QryTable) +
                  QStringLiteral(" ");
    // With no order the clause is left out, and rows come in whatever order the engine gives.
    if (!request.QryOrder.isEmpty())
        sql += QStringLiteral("ORDER BY ") + checkedOrder(request.QryOrder) + QStringLiteral(" ");
    return sql;
}

}  // namespace app
