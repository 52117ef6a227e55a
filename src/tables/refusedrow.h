#pragma once

namespace data {
class DbError;
}

namespace tables {

// Tells the user why the database refused a row of the article or code-table grid: the duplicate-code
// warning for a code that exists already, otherwise the refusal with its reason, so that a row that
// cannot be stored is never dropped without a word.
void reportRefusedRow(const data::DbError& error);

}  // namespace tables
