#include "tables/codetablerules.h"

namespace tables {

QChar filterCodeTableKey(int column, QChar key, bool codiceNumerico) {
    if (column != ColCodiceTabella) return key;
    if (!codiceNumerico) return key.toUpper();
    const char16_t c = key.unicode();
    if ((c >= u'0' && c <= u'9') || c == u'\b' || c == u'\t' || c == u'\n' || c == u'\r') return key;
    return QChar();
}

CodeTableRowCheck checkCodeTableRow(const QVariant& descrizione, bool newRow) {
    if (descrizione.toString().isEmpty())
        return {CodeTableRowCheck::Verdict::Refuse,
                QStringLiteral(
                    "Il campo Descrizione è obbligatorio.\r\nIl dato inserito non può essere salvato.")};
    if (newRow) return {};
    return {CodeTableRowCheck::Verdict::Ask,
            QStringLiteral("Attenzione. Una modifica o una cancellazione su questa\r\n"
                           " tabella potrebbero avere effetti anche su altre tabelle, \r\n"
                           "compromettendo l'integrità dei dati.\r\n"
                           "Si desidera procedere comunque?")};
}

}  // namespace tables
