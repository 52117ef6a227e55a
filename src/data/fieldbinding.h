#pragma once

#include <QString>
#include <QVariant>

namespace data {

// A field tied to a column of a DataSource's current record (implemented by the screens' widgets).
class FieldBinding {
public:
    virtual ~FieldBinding() = default;
    virtual QString column() const = 0;
    // Shows the column's value of the new current record (null at BOF/EOF or for a new record).
    virtual void showValue(const QVariant& value) = 0;
    // Whether the user changed the value since it was last shown.
    virtual bool isChanged() const = 0;
    virtual QVariant editedValue() const = 0;
    virtual void clearChanged() = 0;
};

}  // namespace data
