#include "tables/codetableparameters.h"

#include "common/sqlname.h"

namespace tables {

QString codeTableStatement(const CodeTableParameters& p) {
    if (!common::isSqlName(p.sNomeTabella) || !common::isSqlName(p.sID) || !common::isSqlName(p.sDescrizione))
        return {};
    return QStringLiteral("select ") + p.sID + QStringLiteral(" as ID , ") + p.sDescrizione +
           QStringLiteral(" as DESCRIZIONE from ") + p.sNomeTabella + QStringLiteral(" order by ") + p.sID;
}

}  // namespace tables
