#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

namespace tables {

// The columns of the code-table grid.
enum CodeTableColumn { ColCodiceTabella = 0, ColDescrizioneTabella };
// The payment types' further columns: method, days, end of month, the company's IBAN.
enum PaymentTermsColumn { ColModalita = 2, ColGiorni, ColFineMese, ColIban };

// What a key typed into the code-table grid becomes; a null character when it is discarded. The code
// column takes only digits (and the editing keys) when it is numeric, and capitals otherwise.
QChar filterCodeTableKey(int column, QChar key, bool codiceNumerico);

// The check before a row of a code table is written.
struct CodeTableRowCheck {
    enum class Verdict { Refuse, Ask, Write };
    Verdict verdict = Verdict::Write;
    QString text;  // the warning (Refuse) or the question (Ask)
};

// An empty description is refused (blanks count as content); a change to an existing row is asked
// about first, since other tables may refer to it; a new row is written.
CodeTableRowCheck checkCodeTableRow(const QVariant& descrizione, bool newRow);

// The check of a payment type's terms before its row is written: days that are no list of days, an
// unknown method, or the company's IBAN without a method are refused with the reason; nothing
// (Write) when they are sound.
CodeTableRowCheck checkPaymentTerms(const QVariant& method, const QVariant& days, const QVariant& iban);

}  // namespace tables
