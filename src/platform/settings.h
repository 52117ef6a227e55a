#pragma once

#include <QString>

namespace platform {

// Values that belong to the installation rather than to the business data, read from
// "tessaro.ini" in the program folder (for example the password of the log database).
QString setting(const QString& key, const QString& fallback = {});

}  // namespace platform
