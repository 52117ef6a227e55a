#include "ui/boundcheckbox.h"

namespace ui {

BoundCheckBox::BoundCheckBox(QWidget* parent) : QCheckBox(parent) {
    // clicked() comes from the user only (mouse or space bar), never from setChecked().
    connect(this, &QCheckBox::clicked, this, [this] { markChanged(StartEditing::Yes); });
}

void BoundCheckBox::setValueByCode(bool checked, StartEditing start) {
    setChecked(checked);
    markChanged(start);
}

void BoundCheckBox::showValue(const QVariant& value) {
    setChecked(!value.isNull() && value.toDouble() != 0);
}

QVariant BoundCheckBox::editedValue() const {
    return isChecked() ? -1 : 0;
}

}  // namespace ui
