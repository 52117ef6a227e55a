/*
 * Builds the skin's fonts. Each public function passes a list of preferred families to one helper,
 * which also sets a sans-serif style hint, so Qt tries the list in order and then any installed
 * sans font.
 */
#include "skin/fonts.h"

#include <QStringList>

namespace skin {

namespace {

QFont sans(const QStringList& families, qreal points, bool bold) {
    QFont f;
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

QFont captionFont() {
    return sans({QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}, 8.25,
                true);
}

QFont buttonFont() {
    // The button font comes from the Arial list, so changing arialFont changes the buttons too.
    return arialFont(9, true);
}

QFont arialFont(qreal points, bool bold) {
    return sans({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                 QStringLiteral("DejaVu Sans")},
                points, bold);
}

}  // namespace skin
