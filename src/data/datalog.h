/*
 * Declares the logging category that the data layer's messages use.
 */
#pragma once

#include <QLoggingCategory>

namespace data {

Q_DECLARE_LOGGING_CATEGORY(lcData)

}  // namespace data
