#pragma once

struct sqlite3;

// Part of the SQLite engine: the dialect's functions and the program's collation.
namespace data::sqlfunctions {

// Registers the program's collation (named in dialect.h) and the dialect's functions on a new
// connection: like() (2 and 3 arguments, * ? % _ wildcards, Unicode case folding), month(), year()
// and day() of ISO date text. Must run before the connection prepares its first statement.
void registerAll(sqlite3* db);

}  // namespace data::sqlfunctions
