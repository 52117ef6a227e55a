/*
 * A multi-line bound text box that tells the user's edits apart from text set in code. Each way
 * the user changes the text sets m_userEditing for the length of the base handler. Only when that
 * flag is set does onTextChanged trim the text to the limit and mark the field changed. showValue
 * sets m_showing so that its own setPlainText is ignored completely.
 */
#include "ui/boundtextedit.h"

#include "ui/fieldhighlight.h"

#include <QScopedValueRollback>
#include <QTextCursor>
#include <algorithm>

namespace ui {

BoundTextEdit::BoundTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, &BoundTextEdit::onTextChanged);
}

void BoundTextEdit::onTextChanged() {
    if (m_showing) return;
    m_textCounts = true;
    // A change made in code by other means than showValue makes the text count, but it neither
    // trims the text nor starts editing.
    if (!m_userEditing) return;
    dropExcess();
    markChanged(StartEditing::Yes);
}

void BoundTextEdit::keyPressEvent(QKeyEvent* event) {
    const QScopedValueRollback editing(m_userEditing, true);
    QPlainTextEdit::keyPressEvent(event);
}

void BoundTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QScopedValueRollback editing(m_userEditing, true);
    QPlainTextEdit::inputMethodEvent(event);
}

void BoundTextEdit::insertFromMimeData(const QMimeData* source) {
    const QScopedValueRollback editing(m_userEditing, true);
    QPlainTextEdit::insertFromMimeData(source);
}

void BoundTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    const QScopedValueRollback editing(m_userEditing, true);
    QPlainTextEdit::contextMenuEvent(event);
}

void BoundTextEdit::dropEvent(QDropEvent* event) {
    const QScopedValueRollback editing(m_userEditing, true);
    QPlainTextEdit::dropEvent(event);
}

// Characters past the limit are the ones just inserted, before the cursor; what is left over (a
// text set longer in code) goes from the end.
void BoundTextEdit::dropExcess() {
    const int excess = int(toPlainText().size()) - m_maxLength;
    if (m_maxLength <= 0 || excess <= 0) return;
    // With m_showing set, the removals below do not re-enter onTextChanged and cannot mark the
    // field a second time.
    const QScopedValueRollback showing(m_showing, true);
    QTextCursor cursor = textCursor();
    // Example: with a limit of 10 and 13 characters after a paste, excess is 3. With the cursor at
    // 12, the three characters before it are removed. With the cursor at 1, one character goes
    // before it and the other two go from the end.
    const int beforeCursor = std::min(excess, cursor.position());
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, beforeCursor);
    cursor.removeSelectedText();
    if (excess > beforeCursor) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess - beforeCursor);
        cursor.removeSelectedText();
    }
}

void BoundTextEdit::setValueByCode(const QString& text, StartEditing start) {
    showValue(text);
    markChanged(start);
}

void BoundTextEdit::showValue(const QVariant& value) {
    m_value = value;
    m_textCounts = false;
    const QScopedValueRollback showing(m_showing, true);
    setPlainText(value.toString());
}

QVariant BoundTextEdit::editedValue() const {
    return m_textCounts ? QVariant(toPlainText()) : m_value;
}

void BoundTextEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_highlight) EvidenziaCampo(this);
}

void BoundTextEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (m_highlight) RipristinaCampo(this);
}

}  // namespace ui
