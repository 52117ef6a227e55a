#pragma once

#include "data/dberror.h"

struct sqlite3;

namespace data {

class Connection;

// Part of the SQLite engine: what its own whole-file operations (backup, compaction, repair) need of
// a connection that the engine opened.
namespace sqliteengine {

// The engine handle under the connection; throws when the connection is closed or of another engine.
sqlite3* handle(Connection& connection);
// The connection's last failure as the program reports it.
DbError failure(Connection& connection, int code);

}  // namespace sqliteengine
}  // namespace data
