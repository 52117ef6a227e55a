#include "ui/keyfiltervalidator.h"

#include <QLineEdit>
#include <algorithm>

namespace ui {

KeyFilterValidator::KeyFilterValidator(QLineEdit* editor, Filter filter)
    : QValidator(editor), m_filter(std::move(filter)), m_accepted(editor->text()) {
    connect(editor, &QLineEdit::textChanged, this, [this](const QString& text) { m_accepted = text; });
}

QValidator::State KeyFilterValidator::validate(QString& input, int& position) const {
    if (input == m_lastResult) return Acceptable;
    const qsizetype shorter = std::min(input.size(), m_accepted.size());
    qsizetype prefix = 0;
    while (prefix < shorter && input[prefix] == m_accepted[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           input[input.size() - 1 - suffix] == m_accepted[m_accepted.size() - 1 - suffix])
        ++suffix;
    const qsizetype insertedEnd = input.size() - suffix;
    QString kept;
    for (qsizetype i = prefix; i < insertedEnd; ++i) {
        const QChar key = m_filter(input[i]);
        if (!key.isNull()) kept += key;
    }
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
