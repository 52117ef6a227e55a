#include "tables/codetableparameters.h"

#include <QRegularExpression>

namespace tables {

namespace {

bool isColumnName(const QString& name) {
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return column.match(name).hasMatch();
}

bool isTableName(const QString& name) {
    static const QRegularExpression bracketed(QStringLiteral("^\\[[A-Za-z_][A-Za-z0-9_ ]*\\]$"));
    return isColumnName(name) || bracketed.match(name).hasMatch();
}

}  // namespace

QString codeTableStatement(const CodeTableParameters& p) {
    if (!isTableName(p.sNomeTabella) || !isColumnName(p.sID) || !isColumnName(p.sDescrizione)) return {};
    return QStringLiteral("select ") + p.sID + QStringLiteral(" as ID , ") + p.sDescrizione +
           QStringLiteral(" as DESCRIZIONE from ") + p.sNomeTabella + QStringLiteral(" order by ") + p.sID;
}

}  // namespace tables
