/*
 * Splits one "Name=value" slot into a name and a QVariant holding either the unquoted text or a
 * double, and throws a ReportError quoting the whole slot when the text fits neither form.
 */
#include "reports/formulaslot.h"

#include "reports/reporterror.h"

#include <QRegularExpression>

namespace reports {

std::optional<FormulaSlot> FormulaSlot::parse(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto fail = [&text](const QString& why) {
        return ReportError(ReportError::BadFormula,
                           QStringLiteral("Formula non valida (%1): %2").arg(why, text));
    };
    // Only the first "=" separates name from value, so any later "=" stays part of the value.
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) throw fail(QStringLiteral("manca il segno ="));

    static const QRegularExpression nameForm(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    FormulaSlot slot;
    slot.name = text.left(equals).trimmed();
    if (!nameForm.match(slot.name).hasMatch()) throw fail(QStringLiteral("nome non valido"));

    const QString value = text.mid(equals + 1).trimmed();
    if (value.startsWith(QLatin1Char('\''))) {
        if (value.size() < 2 || !value.endsWith(QLatin1Char('\'')))
            throw fail(QStringLiteral("testo senza apice di chiusura"));
        // Only the outer quotes are removed, and inner quotes, doubled or single, are kept as
        // typed: "'dell''IVA'" gives "dell''IVA".
        slot.value = value.mid(1, value.size() - 2);
        return slot;
    }
    // Accepts "12", "-3", "12." and ".5"; rejects "+1", "1e3" and "1,5".
    static const QRegularExpression numberForm(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!numberForm.match(value).hasMatch())
        throw fail(QStringLiteral("il valore non è un testo fra apici né un numero"));
    slot.value = value.toDouble();
    return slot;
}

}  // namespace reports
