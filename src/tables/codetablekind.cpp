#include "tables/codetablekind.h"

namespace tables {

const CodeTableKind& codiciIva() {
    static const CodeTableKind kind{
        QStringLiteral("frmIVA"),
        QStringLiteral("Codici IVA"),
        {QStringLiteral("[IVA]"), QStringLiteral("IVA"), QStringLiteral("IVA_Descrizione"),
         QStringLiteral("IVA_Aliquota"), true, false, QStringLiteral("IVA_Natura")},
        false,
        CodeUsage::VatCode};
    return kind;
}

const CodeTableKind& tipiPagamento() {
    static const CodeTableKind kind{
        QStringLiteral("frmPagamento"),
        QStringLiteral("Tipi di pagamento"),
        {QStringLiteral("[Pagamenti]"), QStringLiteral("Tipi di Pagamento"),
         QStringLiteral("pag_Descrizione"), QStringLiteral("pag_Codice"), true, false, QString(), true},
        false,
        CodeUsage::PaymentType};
    return kind;
}

// The copies are of the VAT-code design, so they carry its frame caption; their own object name
// keeps them apart from the one frmIVA that "Codici IVA" brings forward.
const CodeTableKind& banche() {
    static const CodeTableKind kind{
        QStringLiteral("frmBanche"),
        QStringLiteral("Codici IVA"),
        {QStringLiteral("[Banche]"), QStringLiteral("Tipologie Clienti"), QStringLiteral("ba_Descrizione"),
         QStringLiteral("ba_Descrizione"), false, false},
        true};
    return kind;
}

}  // namespace tables
