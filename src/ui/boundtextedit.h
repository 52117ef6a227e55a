#pragma once

#include "ui/boundfield.h"

#include <QPlainTextEdit>

namespace ui {

// A text box of several lines bound to a text column (a note, a name that may wrap).
class BoundTextEdit : public QPlainTextEdit, public BoundField {
    Q_OBJECT
public:
    explicit BoundTextEdit(QWidget* parent = nullptr);

    // Characters the box accepts; 0 for no limit. What goes past it is dropped as it is typed.
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }
    void setFocusHighlight(bool highlight) { m_highlight = highlight; }
    void setValueByCode(const QString& text, StartEditing start = StartEditing::Yes);

    void showValue(const QVariant& value) override;
    QVariant editedValue() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The roads by which the user changes the text; setPlainText() in code is not one of them.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onTextChanged();
    void dropExcess();

    QVariant m_value;  // what was shown, returned while the text is untouched (a null stays null)
    int m_maxLength = 0;
    bool m_showing = false;
    bool m_userEditing = false;
    bool m_textCounts = false;
    bool m_highlight = false;
};

}  // namespace ui
