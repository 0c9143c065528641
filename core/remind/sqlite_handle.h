#pragma once
// Move-only owners of an SQLite connection and of a prepared statement.

#include "core/unique_handle.h"

#include <sqlite3.h>

namespace kivo {

// sqlite3_close_v2 also releases a connection whose statements are still
// alive once the last of them is finalized.
using SqliteDb = UniquePointer<sqlite3, sqlite3_close_v2>;
using SqliteStatement = UniquePointer<sqlite3_stmt, sqlite3_finalize>;

}  // namespace kivo
