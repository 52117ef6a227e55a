#include "ui/boundcombobox.h"

#include "data/recordset.h"

namespace ui {

BoundComboBox::BoundComboBox(QWidget* parent) : QComboBox(parent) {
    // activated() comes from the user only.
    connect(this, &QComboBox::activated, this, [this](int entry) {
        m_value = itemText(entry);
        markChanged(StartEditing::Yes);
    });
}

void BoundComboBox::fillList(const data::Recordset& rows, const QString& listColumn) {
    clear();
    for (int position = 0; position < rows.recordCount(); ++position)
        addItem(rows.valueAt(position, listColumn).toString());
    selectValue();
}

void BoundComboBox::setValueByCode(const QString& text, StartEditing start) {
    showValue(text);
    markChanged(start);
}

void BoundComboBox::showValue(const QVariant& value) {
    m_value = value;
    selectValue();
}

void BoundComboBox::selectValue() {
    const int entry =
        m_value.isNull() ? -1 : findText(m_value.toString(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A stored text the list no longer offers is still shown, greyed, rather than a blank.
    setPlaceholderText(entry < 0 ? m_value.toString() : QString());
    setCurrentIndex(entry);
}

}  // namespace ui
