#pragma once

#include <QString>

namespace skin {

// The folder a SkinPath names. Screens store a folder name relative to the working folder
// ("tspix"); when the program was started from elsewhere the same name is looked up in the
// program folder instead, so the skin is found either way.
QString resolveSkinFolder(const QString& skinPath);

}  // namespace skin
