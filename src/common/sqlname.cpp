#include "common/sqlname.h"

#include "platform/error.h"

#include <QRegularExpression>

namespace common {

namespace {

// The engine's number for a statement naming something it cannot read.
constexpr int kBadName = 3075;

}  // namespace

bool isSqlName(const QString& name) {
    static const QRegularExpression form(
        QStringLiteral(R"(^([\p{L}_][\p{L}\p{N}_]*|\[[\p{L}_][\p{L}\p{N}_ ]*\])$)"));
    return form.match(name).hasMatch();
}

const QString& checkedSqlName(const QString& name) {
    if (!isSqlName(name)) refuseSqlName(name);
    return name;
}

void refuseSqlName(const QString& name) {
    throw platform::Error(kBadName, QStringLiteral("Nome di tabella o di colonna non valido: ") + name);
}

}  // namespace common
