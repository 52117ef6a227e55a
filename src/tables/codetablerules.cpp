/*
 * Holds the checks behind the code-table grid: what a typed key becomes, whether a row may be
 * written, and whether a payment type's terms are sound. The row and terms checks return a verdict
 * together with the text to show.
 */
#include "tables/codetablerules.h"

#include "common/codelists.h"
#include "common/paymentterms.h"

namespace tables {

QChar filterCodeTableKey(int column, QChar key, bool codiceNumerico) {
    if (column != ColCodiceTabella) return key;
    // A free-text code is kept in capitals, so typing "a" gives "A". Keys typed into any other
    // column pass through unchanged.
    if (!codiceNumerico) return key.toUpper();
    const char16_t c = key.unicode();
    // Backspace, tab and the line keys must pass, so the user can still correct and move while
    // only digits are typed.
    if ((c >= u'0' && c <= u'9') || c == u'\b' || c == u'\t' || c == u'\n' || c == u'\r') return key;
    return QChar();
}

CodeTableRowCheck checkCodeTableRow(const QVariant& descrizione, bool newRow) {
    if (descrizione.toString().isEmpty())
        return {CodeTableRowCheck::Verdict::Refuse,
                QStringLiteral(
                    "Il campo Descrizione è obbligatorio.\r\nIl dato inserito non può essere salvato.")};
    // A new row is written straight away; the question about other tables concerns only rows
    // already stored.
    if (newRow) return {};
    return {CodeTableRowCheck::Verdict::Ask,
            QStringLiteral("Attenzione. Una modifica o una cancellazione su questa\r\n"
                           " tabella potrebbero avere effetti anche su altre tabelle, \r\n"
                           "compromettendo l'integrità dei dati.\r\n"
                           "Si desidera procedere comunque?")};
}

CodeTableRowCheck checkPaymentTerms(const QVariant& method, const QVariant& days, const QVariant& iban) {
    const auto refuse = [](const QString& reason) {
        return CodeTableRowCheck{CodeTableRowCheck::Verdict::Refuse,
                                 reason + QStringLiteral("\r\nIl dato inserito non può essere salvato.")};
    };
    // The method is compared trimmed and in capitals, so " mp05 " matches MP05 when the list holds
    // it. The message quotes the method as typed, trimmed only.
    const QString code = method.toString().trimmed().toUpper();
    if (!code.isEmpty() && !common::containsCode(common::paymentMethods(), code))
        return refuse(QStringLiteral("La modalità di pagamento \"%1\" non è tra quelle della fattura "
                                     "elettronica: sceglierla dall'elenco.")
                          .arg(method.toString().trimmed()));
    // The checks run in order and only the first failure is reported: the method, then the days,
    // then the IBAN.
    const QString problem = common::paymentDaysProblem(days.toString());
    if (!problem.isEmpty()) return refuse(problem);
    if (code.isEmpty() && iban.toLongLong() != 0)
        return refuse(QStringLiteral(
            "Per indicare l'IBAN dell'azienda nella fattura elettronica scegliere anche la modalità di "
            "pagamento (per esempio MP05 - Bonifico)."));
    return {};
}

}  // namespace tables
