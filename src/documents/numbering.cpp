#include "documents/numbering.h"

#include "data/database.h"
#include "data/recordset.h"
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

bool isNumberUsed(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    const QVariant stored = storedNumber(kind, number);
    return isNumberTaken(database, kind, number) ||
           database.scalar(QStringLiteral("select count(*) from [%1] where [%2] = ?")
                               .arg(kind.lineTable, kind.lineNumberField),
                           {stored})
                   .toInt() > 0;
}

namespace {

// The two-digit year and the sequence of a number text "yy-nnnnn"; false for any other form.
bool splitNumber(const QString& number, QString& year, qlonglong& sequence) {
    if (number.size() < 4 || number[2] != u'-') return false;
    sequence = 0;
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (i == 2) continue;
        const char16_t c = number[i].unicode();
        if (c < u'0' || c > u'9') return false;
        // A sequence too long for 64 bits is no number of this program.
        if (i > 2 && sequence > (std::numeric_limits<qlonglong>::max() - 9) / 10) return false;
        if (i > 2) sequence = sequence * 10 + (c - u'0');
    }
    year = number.left(2);
    return true;
}

// The columns that hold the numbers of a kind: its headers' and its lines'.
QList<std::pair<QString, QString>> numberColumns(const DocumentKind& kind) {
    return {{kind.headerTable, kind.header.number}, {kind.lineTable, kind.lineNumberField}};
}

// The greatest sequence of the year's number texts in the kind's headers and lines; 0 when the
// year has none. Reads only that year's numbers, through the number columns' indexes.
qlonglong greatestOfYear(data::Database& database, const DocumentKind& kind, const QString& year,
                         bool& used) {
    qlonglong greatest = 0;
    for (const auto& [table, column] : numberColumns(kind)) {
        // '.' follows '-': the range holds every text that starts with "yy-".
        const auto numbers = database.openReadOnlyRecordset(
            QStringLiteral("select [%1] as n from [%2] where [%1] >= ? and [%1] < ?").arg(column, table),
            {QString(year + u'-'), QString(year + u'.')});
        for (int i = 0; i < numbers->recordCount(); ++i) {
            QString numberYear;
            qlonglong sequence = 0;
            if (!splitNumber(numbers->valueAt(i, QStringLiteral("n")).toString(), numberYear, sequence) ||
                numberYear != year)
                continue;
            used = true;
            greatest = std::max(greatest, sequence);
        }
    }
    return greatest;
}

// The latest year before `year` that has number texts in the kind's headers or lines; empty when
// none has. Walks each column down from the year, past texts of other forms, to the first number.
QString latestEarlierYear(data::Database& database, const DocumentKind& kind, const QString& year) {
    QString latest;
    for (const auto& [table, column] : numberColumns(kind)) {
        QString bound = year + u'-';
        // One window at a time, so that texts of other forms below the year cost no more than
        // what they are.
        for (bool more = true; more;) {
            const auto numbers = database.openReadOnlyRecordset(
                QStringLiteral(
                    "select top 64 [%1] as n from [%2] where [%1] < ? and [%1] > ? order by [%1] desc")
                    .arg(column, table),
                {bound, QString(latest + u'-')});
            more = numbers->recordCount() == 64;
            for (int i = 0; i < numbers->recordCount(); ++i) {
                const QString number = numbers->valueAt(i, QStringLiteral("n")).toString();
                bound = number;
                QString numberYear;
                qlonglong sequence = 0;
                if (splitNumber(number, numberYear, sequence) && numberYear < year) {
                    if (numberYear > latest) latest = numberYear;
                    more = false;
                    break;
                }
            }
        }
    }
    return latest;
}

// The sequence the next number continues. Text numbers: the greatest sequence of the current
// year; in a year without numbers yet, the greatest sequence of the latest earlier year, so that
// the sequence runs on across a change of year. Numbers of a later year (an import from an
// installation whose clock is ahead) and numbers of any other form ("FT-0001", "A-12") count for
// nothing here: they are skipped when the sequence reaches them. Quotes: the greatest whole number.
// Each is read from the end of the number columns' indexes, never by reading every number.
qlonglong greatestUsedSequence(data::Database& database, const DocumentKind& kind, const QString& year) {
    if (kind.numberType == NumberType::Integer) {
        qlonglong greatest = 0;
        // A text in the line table's number column is no quote number.
        for (const auto& [table, column] : numberColumns(kind))
            // Every number sorts before every text: the index is read from its last number down.
            greatest = std::max(greatest,
                                database
                                    .scalar(QStringLiteral("select top 1 [%1] from [%2] where [%1] < ? "
                                                           "and typeof([%1]) = 'integer' order by [%1] desc")
                                                .arg(column, table),
                                            {QString()})
                                    .toLongLong());
        return greatest;
    }
    bool used = false;
    const qlonglong greatest = greatestOfYear(database, kind, year, used);
    if (used) return greatest;
    const QString earlier = latestEarlierYear(database, kind, year);
    return earlier.isEmpty() ? 0 : greatestOfYear(database, kind, earlier, used);
}

QVariant numberOf(const DocumentKind& kind, qlonglong sequence) {
    if (kind.numberType == NumberType::Integer) return sequence;
    return FormattaNumeroFattura(
        static_cast<int>(std::min<qlonglong>(sequence, std::numeric_limits<int>::max())));
}

}  // namespace

QVariant nextNumber(const DocumentKind& kind) {
    diagnostics::Trap trap{kind.routineLabel(kind.nextNumberRoutine)};
    qlonglong sequence = 1;
    trap.step([&] {
        const std::unique_ptr<data::Database> database = openMainDatabase();
        sequence = greatestUsedSequence(*database, kind, currentYearDigits()) + 1;
        // Lines left under a number without a header (a document abandoned or cut short by a crash)
        // keep that number taken as well: a new document must not adopt them.
        while (sequence <= greatestSequence(kind) && isNumberUsed(*database, kind, numberOf(kind, sequence)))
            ++sequence;
    });
    return numberOf(kind, sequence);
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
    // Lines left under the number without their header count as taken too: the document would
    // adopt them.
    trap.step([&] { taken = isNumberUsed(*openMainDatabase(), kind, candidate); });
    if (taken) {
        platform::dialogs().message(numberTakenMessage(kind, shown), state.TitoloApplicazione,
                                    platform::Icon::Warning);
        return std::nullopt;
    }
    return candidate;
}

}  // namespace documents
