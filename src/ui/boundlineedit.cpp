/*
 * A bound line edit keeps the value it was given whole until its text changes, and then the text
 * counts instead. showValue stores the value and displays it through the format. editedValue
 * returns either that value or the text parsed by the format. m_showing tells the textChanged
 * handler that a change comes from showValue and not from elsewhere.
 */
#include "ui/boundlineedit.h"

#include "ui/fieldhighlight.h"

#include <QScopedValueRollback>

namespace ui {

BoundLineEdit::BoundLineEdit(QWidget* parent) : QLineEdit(parent) {
    // Once the text changes otherwise than through the two setters (typing, or a screen's setText
    // of a corrected date), the text is what counts.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_showing) m_textCounts = true;
    });
    connect(this, &QLineEdit::textEdited, this, [this] { markChanged(StartEditing::Yes); });
}

void BoundLineEdit::showValue(const QVariant& value) {
    m_value = value;
    m_textCounts = false;
    // The rollback keeps m_showing set while setText emits textChanged, so showing a value never
    // makes the text count.
    const QScopedValueRollback showing(m_showing, true);
    setText(m_format.display(value));
}

void BoundLineEdit::setFormat(const DisplayFormat& format) {
    m_format = format;
    // A new format redisplays the kept value, unless the text already counts; redisplaying then
    // would overwrite what was typed.
    if (!m_textCounts) showValue(m_value);
}

void BoundLineEdit::setValueByCode(const QVariant& value, StartEditing start) {
    showValue(value);
    markChanged(start);
}

QVariant BoundLineEdit::editedValue() const {
    const QVariant value = m_textCounts ? QVariant(text()) : m_value;
    // A string value, whether typed or given, is parsed by the format into a date, a number or the
    // text. Other types are returned as they are.
    if (value.typeId() == QMetaType::QString) return m_format.parse(value.toString());
    return value;
}

void BoundLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (m_highlight) EvidenziaCampo(this);
}

void BoundLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_highlight) RipristinaCampo(this);
}

}  // namespace ui
