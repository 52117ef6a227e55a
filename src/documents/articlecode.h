#pragma once

#include "documents/documentkind.h"
#include "documents/linecells.h"

#include <QString>

// Lines filled from a typed article code, for the kinds whose grid has an article-code column.
namespace documents {

// Fills the line from the article with the code (compared as stored; the code is a bound value):
// code, description, quantity 1, euro price, discount 0 and VAT code, then the kind's amount.
// Answers false, leaving the line as it is, when no article has that code.
bool CaricaArticolo(const DocumentKind& kind, LineCells& line, const QString& code);

// Before a line is stored: a line with an article code and no description is filled from its
// article; other lines, and the lines of kinds without the column, stay as they are.
void completeFromArticleCode(const DocumentKind& kind, LineCells& line);

}  // namespace documents
