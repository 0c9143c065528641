#pragma once
// Move-only owners of an SQLite connection and of a prepared statement.

#include <sqlite3.h>

#include <utility>

namespace kivo {

template <typename T, int (*Release)(T*)>
class SqliteHandle {
 public:
  SqliteHandle() = default;
  explicit SqliteHandle(T* handle) : m_handle(handle) {}
  ~SqliteHandle() { reset(); }
  SqliteHandle(SqliteHandle&& o) noexcept : m_handle(std::exchange(o.m_handle, nullptr)) {}
  SqliteHandle& operator=(SqliteHandle&& o) noexcept {
    if (this != &o) reset(std::exchange(o.m_handle, nullptr));
    return *this;
  }
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  T* get() const { return m_handle; }
  // For the out-parameter of the C interface's open and prepare calls.
  T** replace() {
    reset();
    return &m_handle;
  }
  void reset(T* handle = nullptr) {
    if (m_handle) Release(m_handle);
    m_handle = handle;
  }

 private:
  T* m_handle = nullptr;
};

// sqlite3_close_v2 also releases a connection whose statements are still
// alive once the last of them is finalized.
using SqliteDb = SqliteHandle<sqlite3, sqlite3_close_v2>;
using SqliteStatement = SqliteHandle<sqlite3_stmt, sqlite3_finalize>;

}  // namespace kivo
