#pragma once

#include "ui/picklist.h"

#include <QString>

namespace app {

// The statement of the pick-list: the code column as CODICE and the shown column as DESCRIZIONE,
// ordered as asked. The names must be plain names of the program's tables and columns (an order may
// list several, each with asc or desc); anything else, a quote, a bracket or a second statement, is
// refused with platform::Error before it can reach the statement text.
QString pickListStatement(const ui::PickRequest& request);

}  // namespace app
