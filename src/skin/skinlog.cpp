#include "skin/skinlog.h"

namespace skin {

Q_LOGGING_CATEGORY(lcSkin, "tessaro.skin")

}  // namespace skin
