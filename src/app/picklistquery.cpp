#include "app/picklistquery.h"

#include "platform/error.h"

#include <QRegularExpression>

namespace app {

namespace {

// The engine's number for a statement it cannot read, as the refusal of an unknown name reads.
constexpr int kBadName = 3075;

[[noreturn]] void refuse(const QString& name) {
    throw platform::Error(kBadName, QStringLiteral("Nome di tabella o di colonna non valido: ") + name);
}

const QString& checkedName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_]*$)"));
    if (!plain.match(name).hasMatch()) refuse(name);
    return name;
}

const QString& checkedOrder(const QString& order) {
    static const QRegularExpression item(QStringLiteral(R"(^\s*[\p{L}_][\p{L}\p{N}_]*(\s+(asc|desc))?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& part : order.split(QLatin1Char(',')))
        if (!item.match(part).hasMatch()) refuse(order);
    return order;
}

}  // namespace

QString pickListStatement(const ui::PickRequest& request) {
    QString sql = QStringLiteral("SELECT ") + checkedName(request.QryBoundColumn) +
                  QStringLiteral(" as CODICE, ") + checkedName(request.QryListField) +
                  QStringLiteral(" as DESCRIZIONE FROM ") + checkedName(request.QryTable) +
                  QStringLiteral(" ");
    if (!request.QryOrder.isEmpty())
        sql += QStringLiteral("ORDER BY ") + checkedOrder(request.QryOrder) + QStringLiteral(" ");
    return sql;
}

}  // namespace app
