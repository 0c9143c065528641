#pragma once
// UniqueHandle: the one move-only owner of a C handle (a file descriptor, a
// GLib object, an SQLite connection, ...). Traits name the handle type, its
// empty value and how it is released.

#include <unistd.h>

#include <utility>

namespace kivo {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : m_handle(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& o) noexcept : m_handle(o.release()) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return m_handle; }
  bool valid() const { return m_handle != Traits::Null(); }
  explicit operator bool() const { return valid(); }
  // Gives the handle up without releasing it.
  Handle release() { return std::exchange(m_handle, Traits::Null()); }
  void reset(Handle handle = Traits::Null()) {
    if (m_handle != Traits::Null()) Traits::Release(m_handle);
    m_handle = handle;
  }
  // For C calls that hand out a new handle through a pointer: releases the
  // one held and gives the place to write to.
  Handle* replace() {
    reset();
    return &m_handle;
  }

 private:
  Handle m_handle = Traits::Null();
};

// A pointer released by a C function.
template <typename T, auto ReleaseFunction>
struct PointerTraits {
  using Handle = T*;
  static constexpr T* Null() { return nullptr; }
  static void Release(T* handle) { ReleaseFunction(handle); }
};
template <typename T, auto ReleaseFunction>
using UniquePointer = UniqueHandle<PointerTraits<T, ReleaseFunction>>;

// A POSIX file descriptor.
struct FdTraits {
  using Handle = int;
  static constexpr int Null() { return -1; }
  static void Release(int fd) { ::close(fd); }
};
using UniqueFd = UniqueHandle<FdTraits>;

}  // namespace kivo
