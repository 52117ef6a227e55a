#pragma once

#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace ui {

// Passes every character that reaches a line editor, typed, pasted or dropped, through a key
// filter, which keeps, replaces or drops it. Only the characters a change inserts are filtered:
// the text already there stays as it is. In a numeric editor a point is the decimal separator
// where the text has no comma (several points group thousands), and a pasted text that does not
// read as a number is refused with a message, the editor keeping what it held.
class KeyFilterValidator : public QValidator {
    Q_OBJECT
public:
    using Filter = std::function<QChar(QChar)>;

    // Watches the editor's text to tell what each change inserts.
    KeyFilterValidator(QLineEdit* editor, Filter filter, bool numeric = false);

    State validate(QString& input, int& position) const override;

private:
    Filter m_filter;
    bool m_numeric;
    QString m_accepted;            // the editor's text before the change being validated
    mutable QString m_lastResult;  // the editor validates a text it received from us once more
};

}  // namespace ui
