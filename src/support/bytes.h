// Whole file contents are byte strings held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace vh {

/// An allocator whose element construction without a value leaves the
/// element uninitialised, so that a byte string grown by `resize(n)` or made
/// by `Bytes(n)` costs no fill of bytes that a read or a decoder is about
/// to overwrite. Write `Bytes(n, 0)` or `resize(n, 0)` for zeros.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() noexcept = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), p,
                                                        std::forward<Args>(args)...);
  }
};

/// An owned byte string (a whole file's content). Growing it without a
/// value leaves the new bytes unset (see DefaultInitAllocator).
using Bytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

/// A read-only view of bytes.
using ByteView = std::span<const std::uint8_t>;

/// Views the bytes of a text.
inline ByteView asBytes(std::string_view s) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

/// Views bytes as a text (for comparisons and messages).
inline std::string_view asText(ByteView b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace vh
