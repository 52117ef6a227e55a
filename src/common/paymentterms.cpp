/*
 * Reads the payment types of the table Pagamenti and works out the due dates and amounts of a
 * document's instalments. paymentDays extracts the day numbers from free text, and
 * paymentDaysProblem validates the same text for the user with messages in Italian.
 * readPaymentTerms builds a table keyed by the case-folded description. documentInstalments looks
 * a document's payment up in that table the same way before calling instalments.
 */
#include "common/paymentterms.h"

#include "data/database.h"
#include "data/recordset.h"

#include <QRegularExpression>

namespace common {

namespace {

// The longest term a payment type takes: ten years.
constexpr int kLongestTerm = 3650;

}  // namespace

QList<int> paymentDays(const QString& text) {
    // Every run of digits counts as a day and any other characters are ignored. Text with no
    // digits gives an empty list, which means payment at once.
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QList<int> days;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QString digits = it.next().captured();
        // One term with more than five digits, or above 3650 days, empties the whole list.
        if (digits.size() > 5 || digits.toInt() > kLongestTerm) return {};
        days.append(digits.toInt());
    }
    return days;
}

QString paymentDaysProblem(const QString& text) {
    // Numbers apart by blanks, slashes, dashes or commas, "gg" or "giorni" at the end.
    static const QRegularExpression list(
        QStringLiteral("^\\s*\\d+(?:\\s*[\\s/,;-]\\s*\\d+)*\\s*(?:gg\\.?|giorni)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    if (!list.match(trimmed).hasMatch())
        return QStringLiteral(
                   "I giorni di pagamento \"%1\" non sono validi: indicare i giorni di ogni rata separati "
                   "da uno spazio, per esempio 30 60 90; lasciare vuoto per il pagamento immediato.")
            .arg(trimmed);
    // The shape has already been checked here, so an empty list can only mean a term is too long.
    const QList<int> days = paymentDays(trimmed);
    if (days.isEmpty())
        return QStringLiteral(
                   "I giorni di pagamento \"%1\" non sono validi: una rata può scadere al più "
                   "dopo %2 giorni.")
            .arg(trimmed)
            .arg(kLongestTerm);
    // The days must rise strictly: "30 30" and "60 30" are both refused.
    for (qsizetype i = 1; i < days.size(); ++i)
        if (days.at(i) <= days.at(i - 1))
            return QStringLiteral(
                       "I giorni di pagamento \"%1\" non sono validi: ogni rata deve scadere "
                       "dopo quella che la precede.")
                .arg(trimmed);
    return {};
}

QList<Instalment> instalments(const PaymentTerms& terms, const QDate& invoiceDate, qint64 totalCents) {
    // With no days, a single instalment falls due on the invoice date itself.
    const QList<int> days = terms.days.isEmpty() ? QList<int>{0} : terms.days;
    const qint64 count = days.size();
    // Division truncates toward zero, so the remainder has the sign of the total. 100 cents in
    // three gives 34, 33, 33; -100 gives -34, -33, -33.
    const qint64 share = totalCents / count;
    qint64 left = totalCents - share * count;
    QList<Instalment> result;
    for (int d : days) {
        QDate due = invoiceDate.addDays(d);
        // The days are added first, then the date moves to the end of its month: 31 January plus
        // 30 days is 2 March, which becomes 31 March.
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

QHash<QString, PaymentTerms> readPaymentTerms(data::Database& database) {
    QHash<QString, PaymentTerms> terms;
    const auto rows = database.openReadOnlyRecordset(QStringLiteral(
        "select pag_Descrizione, pag_Modalita, pag_Giorni, pag_Fine_Mese, pag_IBAN from Pagamenti"));
    const auto text = [&](const char* column) {
        const QVariant value = rows->value(QString::fromLatin1(column));
        return value.isNull() ? QString() : value.toString();
    };
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        PaymentTerms t;
        t.description = text("pag_Descrizione").trimmed();
        t.method = text("pag_Modalita").trimmed().toUpper();
        t.days = paymentDays(text("pag_Giorni"));
        // Any non-zero value counts as true; null reads as 0 and so as false.
        t.endOfMonth = rows->value(QStringLiteral("pag_Fine_Mese")).toLongLong() != 0;
        t.bankAccount = rows->value(QStringLiteral("pag_IBAN")).toLongLong() != 0;
        // When two rows share a description up to case, the later one replaces the earlier.
        terms.insert(t.description.toCaseFolded(), t);
    }
    return terms;
}

QList<Instalment> documentInstalments(const QHash<QString, PaymentTerms>& terms, const QString& payment,
                                      const QDate& date, qint64 totalCents) {
    // The payment is trimmed and case-folded exactly as readPaymentTerms folds its keys.
    const auto found = terms.constFind(payment.trimmed().toCaseFolded());
    if (found == terms.cend() || found->method.isEmpty() || totalCents <= 0 || !date.isValid()) return {};
    return instalments(*found, date, totalCents);
}

bool stampDutyNatura(const QString& natura) {
    static const QStringList taxed = {QStringLiteral("N1"),   QStringLiteral("N2.1"), QStringLiteral("N2.2"),
                                      QStringLiteral("N3.5"), QStringLiteral("N3.6"), QStringLiteral("N4"),
                                      QStringLiteral("N5")};
    // The code is trimmed and put in capitals before matching, so " n4" counts as N4.
    return taxed.contains(natura.trimmed().toUpper());
}

}  // namespace common
