/*
 * Filters only the text that a change inserts into a QLineEdit. validate compares the new input
 * with m_accepted, the text the editor last showed, and finds the unchanged prefix and suffix.
 * Each inserted character then goes through the filter. In numeric editors a point may become a
 * comma and only one comma is kept. m_lastResult lets the editor's second validation of a text it
 * already received pass unchanged.
 */
#include "ui/keyfiltervalidator.h"

#include "data/typedinput.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace ui {

namespace {

// Told after the paste has been undone, outside the editor's own handling of it.
void refusePaste() {
    // The zero-delay timer shows the message after the editor's current handling has returned to
    // the event loop.
    QTimer::singleShot(0, qApp, [] {
        platform::dialogs().message(
            QStringLiteral("Il testo incollato non è un numero: la cella mantiene il suo valore."),
            platform::appState().TitoloApplicazione, platform::Icon::Warning);
    });
}

}  // namespace

KeyFilterValidator::KeyFilterValidator(QLineEdit* editor, Filter filter, bool numeric)
    : QValidator(editor), m_filter(std::move(filter)), m_numeric(numeric), m_accepted(editor->text()) {
    connect(editor, &QLineEdit::textChanged, this, [this](const QString& text) { m_accepted = text; });
}

QValidator::State KeyFilterValidator::validate(QString& input, int& position) const {
    if (input == m_lastResult) return Acceptable;
    // Example: the text changes from "12" to "1a52". The prefix is 1 ("1") and the suffix is 1
    // ("2"), so insertedEnd is 3 and the inserted text is "a5".
    const qsizetype shorter = std::min(input.size(), m_accepted.size());
    qsizetype prefix = 0;
    while (prefix < shorter && input[prefix] == m_accepted[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           input[input.size() - 1 - suffix] == m_accepted[m_accepted.size() - 1 - suffix])
        ++suffix;
    const qsizetype insertedEnd = input.size() - suffix;
    // Inserting more than one character means a paste or a drop. It is refused when readNumber
    // rejects the whole text, unless that text is blank.
    if (m_numeric && insertedEnd - prefix > 1 && !data::readNumber(input) && !input.trimmed().isEmpty()) {
        input = m_accepted;
        position = int(std::min(qsizetype(position), input.size()));
        m_lastResult = input;
        refusePaste();
        return Acceptable;
    }
    // Example: inserting "1.5" into an empty editor turns its single point into a comma. With two
    // points, as in "1.234.567", every inserted point is dropped.
    const bool pointIsDecimal = m_numeric && !input.contains(QLatin1Char(','));
    const bool onePoint = input.count(QLatin1Char('.')) == 1;
    // A number has one decimal separator: a second comma is not taken.
    bool comma = m_numeric && (input.left(prefix).contains(QLatin1Char(',')) ||
                               input.right(suffix).contains(QLatin1Char(',')));
    QString kept;
    for (qsizetype i = prefix; i < insertedEnd; ++i) {
        QChar typed = input[i];
        if (pointIsDecimal && typed == u'.') {
            if (!onePoint) continue;
            typed = QLatin1Char(',');
        }
        if (m_numeric && typed == u',') {
            if (comma) continue;
            comma = true;
        }
        const QChar key = m_filter(typed);
        if (!key.isNull()) kept += key;
    }
    // Example: "a5" is typed with the caret at 3 and the filter drops 'a'. One character is
    // dropped, so the caret moves to 2. A caret inside the insertion is clamped to the end of the
    // kept text.
    const qsizetype dropped = (insertedEnd - prefix) - kept.size();
    if (position >= insertedEnd) {
        position -= int(dropped);
    } else if (position > prefix) {
        position = int(std::min(qsizetype(position), prefix + kept.size()));
    }
    input = input.left(prefix) + kept + input.right(suffix);
    m_lastResult = input;
    return Acceptable;
}

}  // namespace ui
