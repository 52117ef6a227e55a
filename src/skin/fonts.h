#pragma once

#include <QFont>

namespace skin {

// Bold Tahoma 8.25 pt of the caption bar, or the closest sans font installed.
QFont captionFont();
// Bold Arial 9 pt of the skinned buttons, or the closest sans font installed.
QFont buttonFont();
// Arial, or the closest sans font installed, for labels that ask for it.
QFont arialFont(qreal points, bool bold);

}  // namespace skin
