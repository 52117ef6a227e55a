#pragma once

#include <QString>

namespace reports {

// A font as templates name it; sizes in points. The layout measures with it and the painter draws
// with it, so both sides agree without the layout knowing Qt's font classes.
struct FontStyle {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontStyle&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Colours as 0xRRGGBB.
using Rgb = quint32;

}  // namespace reports
