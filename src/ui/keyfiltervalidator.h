#pragma once

#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace ui {

// Passes every character that reaches a line editor, typed, pasted or dropped, through a key
// filter, which keeps, replaces or drops it. Only the characters a change inserts are filtered:
// the text already there stays as it is.
class KeyFilterValidator : public QValidator {
    Q_OBJECT
public:
    using Filter = std::function<QChar(QChar)>;

    // Watches the editor's text to tell what each change inserts.
    KeyFilterValidator(QLineEdit* editor, Filter filter);

    State validate(QString& input, int& position) const override;

private:
    Filter m_filter;
    QString m_accepted;            // the editor's text before the change being validated
    mutable QString m_lastResult;  // the editor validates a text it received from us once more
};

}  // namespace ui
