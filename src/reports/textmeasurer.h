#pragma once

#include "reports/fontstyle.h"

#include <QString>

namespace reports {

// How wide and how tall text comes out, in mm: the layout breaks lines and sizes bands with it
// without knowing the device. The output service supplies the measurer of the fonts it draws with.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double width(const QString& text, const FontStyle& font) const = 0;
    virtual double lineHeight(const FontStyle& font) const = 0;
};

}  // namespace reports
