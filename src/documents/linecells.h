#pragma once

#include "documents/documentkind.h"

#include <QVariant>

namespace documents {

// The cells of the line being edited, reached by what they hold. The editor implements it over
// its grid; the line rules only read and write through it.
class LineCells {
public:
    virtual ~LineCells() = default;
    virtual QVariant value(LineColumn column) const = 0;
    virtual void setValue(LineColumn column, const QVariant& value) = 0;
};

}  // namespace documents
