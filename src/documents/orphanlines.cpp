/*
 * Finds document lines whose number no header of the same kind holds, asks the user whether to
 * delete them, and deletes them. findOrphanLines groups such lines by kind and number, and
 * orphanLinesQuestion turns that list into the Italian question. removeOrphanLines deletes them in
 * one transaction, testing for a header again at deletion time. offerOrphanLineRemoval chains the
 * three and answers how many lines went, or 0 when nothing was found or the user declined.
 */
#include "documents/orphanlines.h"

#include "data/database.h"
#include "data/recordset.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"

#include <QStringList>

namespace documents {

namespace {

// How many numbers of a kind the question names before it only counts the others.
constexpr int kNamedNumbers = 10;

// The four kinds scanned, in this order; it is also the order of kinds in the found list and in
// the question.
const QList<const DocumentKind*>& kinds() {
    static const QList<const DocumentKind*> all = {&invoiceKind(), &deliveryNoteKind(), &quoteKind(),
                                                   &creditNoteKind()};
    return all;
}

// Names a kind by comparing its header table with those of the four known kinds; any other kind
// shows its table name.
QString kindName(const DocumentKind& kind) {
    if (kind.headerTable == invoiceKind().headerTable) return QStringLiteral("Fatture");
    if (kind.headerTable == deliveryNoteKind().headerTable) return QStringLiteral("DDT");
    if (kind.headerTable == quoteKind().headerTable) return QStringLiteral("Preventivi");
    if (kind.headerTable == creditNoteKind().headerTable) return QStringLiteral("Note di credito");
    return kind.headerTable;
}

// The lines of the kind whose number no header has.
QString withoutHeader(const DocumentKind& kind) {
    // Lines with a null number count as orphans, since no header matches null. The inner "is not
    // null" stops a null header number from making "not in" unknown for every line.
    return QStringLiteral("([%1] is null or [%1] not in (select [%2] from [%3] where [%2] is not null))")
        .arg(kind.lineNumberField, kind.header.number, kind.headerTable);
}

QString linesText(int lines) {
    return lines == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(lines);
}

}  // namespace

QList<OrphanLines> findOrphanLines(data::Database& database) {
    QList<OrphanLines> found;
    for (const DocumentKind* kind : kinds()) {
        // One row per headerless number with its line count; all lines with a null number fall
        // into one group.
        const auto records = database.openReadOnlyRecordset(
            QStringLiteral("select [%1] as n, count(*) as c from [%2] where %3 group by [%1] order by [%1]")
                .arg(kind->lineNumberField, kind->lineTable, withoutHeader(*kind)));
        OrphanLines orphans{kind, {}};
        for (records->moveFirst(); !records->eof(); records->moveNext())
            orphans.numbers.append(
                {records->value(QStringLiteral("n")), records->value(QStringLiteral("c")).toInt()});
        if (!orphans.numbers.isEmpty()) found.append(orphans);
    }
    return found;
}

int removeOrphanLines(data::Database& database, const QList<OrphanLines>& found) {
    int removed = 0;
    data::Database::Transaction transaction(database);
    for (const OrphanLines& orphans : found) {
        const DocumentKind& kind = *orphans.kind;
        // A null number deletes every line without a number directly, since those never have a
        // header.
        for (const OrphanLines::Number& number : orphans.numbers) {
            // Only lines that still have no header: a document stored since keeps its lines.
            if (number.number.isNull())
                removed += database.execute(QStringLiteral("delete from [%1] where [%2] is null")
                                                .arg(kind.lineTable, kind.lineNumberField));
            else
                removed +=
                    database.execute(QStringLiteral("delete from [%1] where [%2] = ? and %3")
                                         .arg(kind.lineTable, kind.lineNumberField, withoutHeader(kind)),
                                     {number.number});
        }
    }
    transaction.commit();
    return removed;
}

QString orphanLinesQuestion(const QList<OrphanLines>& found) {
    QStringList kindsText;
    for (const OrphanLines& orphans : found) {
        QStringList named;
        // Names at most kNamedNumbers numbers per kind: with 13 found, ten are named and "e altri
        // 3 numeri" follows.
        for (qsizetype i = 0; i < orphans.numbers.size() && i < kNamedNumbers; ++i) {
            const OrphanLines::Number& number = orphans.numbers.at(i);
            const QString shown =
                number.number.isNull() ? QStringLiteral("senza numero") : number.number.toString();
            named << shown + QStringLiteral(" (") + linesText(number.lines) + QLatin1Char(')');
        }
        if (orphans.numbers.size() > kNamedNumbers)
            named << QStringLiteral("e altri %1 numeri").arg(orphans.numbers.size() - kNamedNumbers);
        // Each kind becomes one line of the question, e.g. "DDT: senza numero (1 riga)".
        kindsText << kindName(*orphans.kind) + QStringLiteral(": ") + named.join(QStringLiteral(", "));
    }
    return QStringLiteral(
               "L'archivio contiene righe di documenti che non esistono, lasciate da un'interruzione "
               "o da una versione precedente del programma:\n") +
           kindsText.join(QLatin1Char('\n')) +
           QStringLiteral(
               "\nNessun documento le mostra, ma un nuovo documento con lo stesso numero le "
               "prenderebbe come sue. Eliminarle?");
}

int offerOrphanLineRemoval(data::Database& database) {
    const QList<OrphanLines> found = findOrphanLines(database);
    if (found.isEmpty()) return 0;
    // Any answer but Yes leaves the lines in place and answers 0.
    if (platform::dialogs().message(orphanLinesQuestion(found), platform::appState().TitoloApplicazione,
                                    platform::Icon::Question,
                                    platform::Buttons::YesNo) != platform::Answer::Yes)
        return 0;
    // Deletes only the numbers named in the question, so lines left without a header after the
    // scan stay.
    return removeOrphanLines(database, found);
}

}  // namespace documents
