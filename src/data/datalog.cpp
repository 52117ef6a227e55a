#include "data/datalog.h"

namespace data {

Q_LOGGING_CATEGORY(lcData, "tessaro.data")

}  // namespace data
