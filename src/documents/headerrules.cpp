/*
 * Header checks for the document form: whether number, date and customer hold more than blanks,
 * with a message when they do not, the customer's name looked up from its code, the payment date
 * filled when the paid box is checked, and the "n di m" position text.
 */
#include "documents/headerrules.h"

#include "common/generalfunc.h"
#include "documents/numbertext.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace documents {

// Trimming makes a field of spaces count as empty.
bool requiredFieldsFilled(const QString& number, const QString& date, const QString& customerName) {
    return !number.trimmed().isEmpty() && !date.trimmed().isEmpty() && !customerName.trimmed().isEmpty();
}

QString requiredFieldsMessage(const DocumentKind& kind) {
    return kind.messages.requiredFirstLine + QStringLiteral("\r\n") + kind.messages.requiredSecondLine;
}

bool VerificaCampiObbligatori(const DocumentKind& kind, const QString& number, const QString& date,
                              const QString& customerName) {
    if (requiredFieldsFilled(number, date, customerName)) return true;
    platform::dialogs().message(requiredFieldsMessage(kind), platform::appState().TitoloApplicazione,
                                platform::Icon::Information);
    return false;
}

QString customerName(const QString& code) {
    // Looks up the code's leading number in anag_Contatore of Anagrafica and returns that record's
    // anag_Denominazione.
    return common::CercaValore(QStringLiteral("Anagrafica"), QStringLiteral("anag_Contatore"),
                               QStringLiteral("anag_Denominazione"), leadingNumber(code), true);
}

QString paymentDateAfterPaidClick(bool checked, const QString& paymentDate) {
    // Today comes from the platform clock, written as dd/MM/yyyy.
    if (checked && paymentDate.isEmpty())
        return platform::clock().today().toString(QStringLiteral("dd/MM/yyyy"));
    return paymentDate;
}

QString positionText(const DocumentKind& kind, int position, int count) {
    // The position is counted from 0, so position 2 of 10 reads "3 di 10".
    return kind.messages.positionPrefix + QString::number(position + 1) + QStringLiteral(" di ") +
           QString::number(count);
}

}  // namespace documents
