#pragma once

#include "documents/documentkind.h"

#include <QVariant>
#include <memory>

#include "data/database.h"

namespace documents {

// A connection of its own to the main database, as every routine of the editors opens one.
using data::openMainDatabase;

// The number as the line table stores it: text, or a whole number for quotes.
QVariant storedNumber(const DocumentKind& kind, const QVariant& number);

// Deletes the lines of a number.
void CancellaDettagli(data::Database& database, const DocumentKind& kind, const QVariant& number);

}  // namespace documents
