#pragma once

struct sqlite3;

namespace data::sqlfunctions {

// The collation every text column declares: compares without regard to case, accents included.
inline constexpr const char* kCollation = "FOLD";

// Registers the collation and the dialect's functions on a new connection: like() (2 and 3
// arguments, * ? % _ wildcards, Unicode case folding), month(), year() and day() of ISO date text.
// Must run before the connection prepares its first statement.
void registerAll(sqlite3* db);

}  // namespace data::sqlfunctions
