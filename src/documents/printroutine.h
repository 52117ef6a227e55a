#pragma once

#include "documents/documentkind.h"

#include <QString>

namespace documents {

// Prints a document through the print routine its kind names (preview -1 for the preview window,
// 0 for the printer; copies 0 becomes 1 and is written back; draft -1 for the draft template).
void printDocument(const DocumentKind& kind, const QString& number, int preview, int& copies, int draft);

}  // namespace documents
