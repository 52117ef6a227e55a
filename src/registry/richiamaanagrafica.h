#pragma once

#include <QString>

namespace registry {

// Opens the registry editor, unless it is open already, and makes the customer with that code
// current. A code that is not a number finds no customer and leaves the editor where it was.
void RichiamaAnagrafica(const QString& code);

}  // namespace registry
