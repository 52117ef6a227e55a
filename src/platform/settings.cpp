/*
 * Each call opens tessaro.ini afresh and returns the key's value as text, or the fallback.
 */
#include "platform/settings.h"

#include "platform/programfolder.h"

#include <QSettings>

namespace platform {

QString setting(const QString& key, const QString& fallback) {
    QSettings ini(programPath(QStringLiteral("tessaro.ini")), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

}  // namespace platform
