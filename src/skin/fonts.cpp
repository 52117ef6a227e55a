#include "skin/fonts.h"

#include <QStringList>

namespace skin {

namespace {

QFont boldSans(const QStringList& families, qreal points) {
    QFont f;
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

}  // namespace

QFont captionFont() {
    return boldSans({QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
                    8.25);
}

QFont buttonFont() {
    return boldSans({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                     QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")},
                    9);
}

}  // namespace skin
