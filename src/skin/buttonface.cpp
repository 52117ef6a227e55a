#include "skin/buttonface.h"

#include "skin/twips.h"

namespace skin {

ButtonFace ButtonFace::forWidth(int width) {
    ButtonFace f;
    f.middleTiles = roundedQuotient(width, kTileWidth);
    // The right cap covers the end of the last middle tile.
    f.rightCapX = width - kRightCapWidth;
    return f;
}

}  // namespace skin
