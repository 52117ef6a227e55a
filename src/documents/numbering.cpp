#include "documents/numbering.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "diagnostics/trap.h"
#include "documents/documentstore.h"
#include "documents/numbertext.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace documents {

namespace {

QString currentYearDigits() {
    return platform::clock().today().toString(QStringLiteral("yy"));
}

// The greatest sequence a number can hold: five digits of a number text, a 32-bit quote number.
qlonglong greatestSequence(const DocumentKind& kind) {
    return kind.numberType == NumberType::Text ? 99999 : std::numeric_limits<qint32>::max();
}

void warn(const QString& text) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

}  // namespace

QString numberTakenMessage(const DocumentKind& kind, const QString& number) {
    return kind.messages.numberTakenBefore + QStringLiteral("Impossibile assegnare il numero ") + number +
           kind.messages.numberTakenAfter;
}

bool isNumberTaken(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    return database
               .scalar(QStringLiteral("select count(*) from [%1] where [%2] = ?")
                           .arg(kind.headerTable, kind.header.number),
                       {storedNumber(kind, number)})
               .toInt() > 0;
}

QString FormattaNumeroFattura(int sequence, const QString& year) {
    const QString digits = year.isEmpty() ? currentYearDigits() : year;
    return digits + QLatin1Char('-') + QStringLiteral("%1").arg(sequence, 5, 10, QLatin1Char('0'));
}

QVariant nextNumber(const DocumentKind& kind) {
    diagnostics::Trap trap{kind.routineLabel(kind.nextNumberRoutine)};
    // Lines left under a number without a header (a document abandoned or cut short by a crash)
    // keep that number taken: a new document must not adopt them.
    const QString statement =
        QStringLiteral(
            "select max(n) from (select max([%1]) as n from [%2] union all "
            "select max([%3]) from [%4])")
            .arg(kind.header.number, kind.headerTable, kind.lineNumberField, kind.lineTable);
    if (kind.numberType == NumberType::Integer) {
        qlonglong greatest = 0;
        trap.step([&] { greatest = openMainDatabase()->scalar(statement).toLongLong(); });
        return greatest + 1;
    }
    int sequence = 1;
    trap.step([&] {
        const QString greatest = common::ValoreNonNullo(openMainDatabase()->scalar(statement)).toString();
        // Only the five digits after "yy-" count.
        sequence = static_cast<int>(leadingNumber(greatest.mid(3, 5))) + 1;
    });
    return FormattaNumeroFattura(sequence);
}

QString CercaNumeroFattura() {
    return nextNumber(invoiceKind()).toString();
}

std::optional<QVariant> freeNumber(const DocumentKind& kind) {
    const QVariant number = nextNumber(kind);
    const qlonglong sequence = kind.numberType == NumberType::Text
                                   ? static_cast<qlonglong>(leadingNumber(number.toString().mid(3)))
                                   : number.toLongLong();
    if (sequence <= greatestSequence(kind)) return number;
    warn(QStringLiteral("I numeri disponibili sono esauriti: l'ultimo numero assegnabile è %1. "
                        "Impossibile inserire un nuovo documento.")
             .arg(kind.numberType == NumberType::Text ? FormattaNumeroFattura(99999)
                                                      : QString::number(greatestSequence(kind))));
    return std::nullopt;
}

std::optional<QVariant> renumber(const DocumentKind& kind, bool adding) {
    const platform::AppState& state = platform::appState();
    if (!adding) {
        platform::dialogs().message(kind.messages.alreadySaved, state.TitoloApplicazione,
                                    platform::Icon::Warning);
        return std::nullopt;
    }
    const std::optional<QString> answer =
        platform::dialogs().input(kind.messages.renumberPrompt, QStringLiteral("Cambia Numero"));
    if (!answer) return std::nullopt;
    // Nothing typed: the document keeps its number.
    const QString typedText = answer->trimmed();
    if (typedText.isEmpty()) return std::nullopt;
    // Only a whole number the number's form can hold: no sign, fraction, letters or extra digits.
    bool whole = std::all_of(typedText.begin(), typedText.end(), [](QChar c) { return c.isDigit(); });
    const qlonglong typed = whole && typedText.size() <= 10 ? typedText.toLongLong() : 0;
    if (typed < 1 || typed > greatestSequence(kind)) {
        warn(QStringLiteral("Il numero deve essere un numero intero da 1 a %1.").arg(greatestSequence(kind)));
        return std::nullopt;
    }
    const bool text = kind.numberType == NumberType::Text;
    const QVariant candidate =
        text ? QVariant(FormattaNumeroFattura(static_cast<int>(typed))) : QVariant(typed);
    const QString shown = text ? candidate.toString() : *answer;
    diagnostics::Trap trap{kind.routineLabel(routine::cmdCambiaNumero)};
    bool taken = false;
    trap.step([&] {
        taken =
            !common::CercaValore(kind.headerTable, kind.header.number, kind.header.number, candidate, !text)
                 .isEmpty();
    });
    if (taken) {
        platform::dialogs().message(numberTakenMessage(kind, shown), state.TitoloApplicazione,
                                    platform::Icon::Warning);
        return std::nullopt;
    }
    return candidate;
}

}  // namespace documents
