/*
 * Declares the lcSkin logging category that the skin code writes its warnings to.
 */
#pragma once

#include <QLoggingCategory>

namespace skin {

Q_DECLARE_LOGGING_CATEGORY(lcSkin)

}  // namespace skin
