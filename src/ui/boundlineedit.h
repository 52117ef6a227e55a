#pragma once

#include "ui/boundfield.h"
#include "ui/displayformat.h"

#include <QLineEdit>

namespace ui {

// A one-line text box bound to a column: shows the current record's value in its format (a date
// as dd/mm/yyyy, a number in the user's locale) and gives back a QDate, a double or the text. The
// screen names it (setObjectName("txtFields(1)")) and limits it (setMaxLength, setReadOnly).
class BoundLineEdit : public QLineEdit, public BoundField {
    Q_OBJECT
public:
    explicit BoundLineEdit(QWidget* parent = nullptr);

    void setFormat(const DisplayFormat& format);
    // EvidenziaCampo on entry and RipristinaCampo on exit.
    void setFocusHighlight(bool highlight) { m_highlight = highlight; }
    // A value the screen sets in code: shown, marked changed and, unless told otherwise, putting
    // the record into editing. A number or date is written exactly as given; a text is read as typed.
    void setValueByCode(const QVariant& value, StartEditing start = StartEditing::Yes);

    void showValue(const QVariant& value) override;
    QVariant editedValue() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DisplayFormat m_format;
    QVariant m_value;  // the value shown or set in code, kept whole until the text changes
    bool m_textCounts = false;
    bool m_showing = false;
    bool m_highlight = false;
};

}  // namespace ui
