#pragma once

#include "ui/boundfield.h"

#include <QCheckBox>

namespace ui {

// A check box bound to a boolean column: ticked when the stored value is not 0 (true is -1), and
// written back as -1 or 0.
class BoundCheckBox : public QCheckBox, public BoundField {
    Q_OBJECT
public:
    explicit BoundCheckBox(QWidget* parent = nullptr);

    void setValueByCode(bool checked, StartEditing start = StartEditing::Yes);

    void showValue(const QVariant& value) override;
    QVariant editedValue() const override;
};

}  // namespace ui
