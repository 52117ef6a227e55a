/*
 * Builds the grid's select statement for a code table from its parameters, renaming the columns to
 * the fixed names ID and DESCRIZIONE, plus NATURA and the payment-term columns when they are asked
 * for.
 */
#include "tables/codetableparameters.h"

#include "common/sqlname.h"

namespace tables {

QString codeTableStatement(const CodeTableParameters& p) {
    if (!common::isSqlName(p.sNomeTabella) || !common::isSqlName(p.sID) || !common::isSqlName(p.sDescrizione))
        return {};
    if (!p.natureColumn.isEmpty() && !common::isSqlName(p.natureColumn)) return {};
    const QString nature = p.natureColumn.isEmpty()
                               ? QString()
                               : QStringLiteral(" , ") + p.natureColumn + QStringLiteral(" as NATURA");
    const QString terms = p.paymentTerms ? QStringLiteral(
                                               " , pag_Modalita as MODALITA , pag_Giorni as GIORNI , "
                                               "pag_Fine_Mese as FINE_MESE , pag_IBAN as IBAN")
                                         : QString();
    // With banche(), whose code and description are both ba_Descrizione, this gives "select
    // ba_Descrizione as ID , ba_Descrizione as DESCRIZIONE from [Banche] order by ba_Descrizione".
    return QStringLiteral("select ") + p.sID + QStringLiteral(" as ID , ") + p.sDescrizione +
           QStringLiteral(" as DESCRIZIONE") + nature + terms + QStringLiteral(" from ") + p.sNomeTabella +
           QStringLiteral(" order by ") + p.sID;
}

}  // namespace tables
