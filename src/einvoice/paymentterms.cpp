/*
 * Lists the invoice schema's payment method codes with their Italian names, reads the day offsets
 * of payment terms out of free text, and splits an invoice total in cents into instalments. The
 * offsets that paymentDays yields are what instalments adds to the invoice date, one instalment
 * per offset.
 */
#include "einvoice/paymentterms.h"

#include <QRegularExpression>

namespace einvoice {

// The list is built on the first call and the same reference is returned after that.
const QList<QPair<QString, QString>>& paymentMethods() {
    static const QList<QPair<QString, QString>> methods = {
        {QStringLiteral("MP01"), QStringLiteral("Contanti")},
        {QStringLiteral("MP02"), QStringLiteral("Assegno")},
        {QStringLiteral("MP03"), QStringLiteral("Assegno circolare")},
        {QStringLiteral("MP04"), QStringLiteral("Contanti presso Tesoreria")},
        {QStringLiteral("MP05"), QStringLiteral("Bonifico")},
        {QStringLiteral("MP06"), QStringLiteral("Vaglia cambiario")},
        {QStringLiteral("MP07"), QStringLiteral("Bollettino bancario")},
        {QStringLiteral("MP08"), QStringLiteral("Carta di pagamento")},
        {QStringLiteral("MP09"), QStringLiteral("RID")},
        {QStringLiteral("MP10"), QStringLiteral("RID utenze")},
        {QStringLiteral("MP11"), QStringLiteral("RID veloce")},
        {QStringLiteral("MP12"), QStringLiteral("RIBA")},
        {QStringLiteral("MP13"), QStringLiteral("MAV")},
        {QStringLiteral("MP14"), QStringLiteral("Quietanza erario")},
        {QStringLiteral("MP15"), QStringLiteral("Giroconto su conti di contabilità speciale")},
        {QStringLiteral("MP16"), QStringLiteral("Domiciliazione bancaria")},
        {QStringLiteral("MP17"), QStringLiteral("Domiciliazione postale")},
        {QStringLiteral("MP18"), QStringLiteral("Bollettino di c/c postale")},
        {QStringLiteral("MP19"), QStringLiteral("SEPA Direct Debit")},
        {QStringLiteral("MP20"), QStringLiteral("SEPA Direct Debit CORE")},
        {QStringLiteral("MP21"), QStringLiteral("SEPA Direct Debit B2B")},
        {QStringLiteral("MP22"), QStringLiteral("Trattenuta su somme già riscosse")},
        {QStringLiteral("MP23"), QStringLiteral("PagoPA")},
    };
    return methods;
}

// Each run of digits counts as one offset, in the order it appears: "30/60/90 gg" gives 30, 60,
// 90. Text with no digits gives an empty list.
QList<int> paymentDays(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QList<int> days;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const int value = it.next().captured().toInt();
        // A single number above 3650 discards every offset found, not just that one.
        if (value > 3650) return {};
        days.append(value);
    }
    return days;
}

QList<Instalment> instalments(const PaymentTerms& terms, const QDate& invoiceDate, qint64 totalCents) {
    // With no offsets there is one instalment, due on the invoice date, for the whole total.
    const QList<int> days = terms.days.isEmpty() ? QList<int>{0} : terms.days;
    const qint64 count = days.size();
    // Division truncates toward zero, so the remainder has the total's sign and goes one cent at a
    // time to the first instalments. 1000 cents over three offsets gives 334, 333, 333; -1000
    // gives -334, -333, -333. The instalments always add up to the total.
    const qint64 share = totalCents / count;
    qint64 left = totalCents - share * count;
    QList<Instalment> result;
    for (int d : days) {
        QDate due = invoiceDate.addDays(d);
        // The due date moves to the last day of its own month, so an invoice dated 15 January with
        // 30 days is due on 28 or 29 February.
        if (terms.endOfMonth) due = QDate(due.year(), due.month(), due.daysInMonth());
        qint64 cents = share;
        if (left > 0) {
            ++cents;
            --left;
        } else if (left < 0) {
            --cents;
            ++left;
        }
        result.append({due, cents});
    }
    return result;
}

}  // namespace einvoice
