#pragma once

#include "ui/boundfield.h"

#include <QComboBox>

namespace data {
class Recordset;
}

namespace ui {

// A drop-down list bound to a text column: offers the texts of a column of another record set (the
// payment types' descriptions) and stores the chosen text itself. A stored text the list does not
// offer is shown as it is, with no choice selected, and kept unless the user picks another.
class BoundComboBox : public QComboBox, public BoundField {
    Q_OBJECT
public:
    explicit BoundComboBox(QWidget* parent = nullptr);

    // Offers the column's texts of every record of the set, in its order.
    void fillList(const data::Recordset& rows, const QString& listColumn);
    void setValueByCode(const QString& text, StartEditing start = StartEditing::Yes);

    void showValue(const QVariant& value) override;
    QVariant editedValue() const override { return m_value; }

private:
    void selectValue();

    QVariant m_value;
};

}  // namespace ui
