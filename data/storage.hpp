// TZeroedArray: the element storage of the numeric containers. Allocated zero-filled with
// calloc, so a large new array costs no write pass, and a request that cannot be served is
// reported as a plain failure (Allocate returns false) that the container turns into its own
// error message, also under sanitizers whose operator new would end the process instead.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zyl {

// The storage rule of every 1-based, column-major container: whether (c, r) lies in a
// cols x rows grid, and its position in the flat array.
[[nodiscard]] constexpr bool InsideGrid(int c, int r, int cols, int rows) {
  return c >= 1 && c <= cols && r >= 1 && r <= rows;
}
[[nodiscard]] constexpr std::size_t ColumnMajorIndex(int c, int r, int rows) {
  return static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r - 1);
}

template <class T>
class TZeroedArray {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  TZeroedArray() = default;
  TZeroedArray(const TZeroedArray&) = delete;
  TZeroedArray& operator=(const TZeroedArray&) = delete;
  TZeroedArray(TZeroedArray&& o) noexcept : FData(std::exchange(o.FData, nullptr)), FSize(std::exchange(o.FSize, 0)) {}
  TZeroedArray& operator=(TZeroedArray&& o) noexcept {
    swap(o);
    return *this;
  }
  ~TZeroedArray() { std::free(FData); }

  // Replaces the contents by n zero elements; false (contents kept) when out of memory.
  [[nodiscard]] bool Allocate(std::size_t n) {
    if (n == 0 || n > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T)) return false;
    T* p = static_cast<T*>(std::calloc(n, sizeof(T)));
    if (!p) return false;
    std::free(FData);
    FData = p;
    FSize = n;
    return true;
  }
  // Replaces the contents by a copy of other; false (contents kept) when out of memory.
  [[nodiscard]] bool CopyFrom(const TZeroedArray& other) {
    if (this == &other) return true;
    TZeroedArray a;
    if (!a.Allocate(other.FSize)) return false;
    std::memcpy(a.FData, other.FData, other.FSize * sizeof(T));
    swap(a);
    return true;
  }
  void swap(TZeroedArray& o) noexcept {
    std::swap(FData, o.FData);
    std::swap(FSize, o.FSize);
  }

  [[nodiscard]] std::size_t size() const { return FSize; }
  [[nodiscard]] T* data() { return FData; }
  [[nodiscard]] const T* data() const { return FData; }
  [[nodiscard]] T& operator[](std::size_t i) { return FData[i]; }
  [[nodiscard]] const T& operator[](std::size_t i) const { return FData[i]; }
  [[nodiscard]] T* begin() { return FData; }
  [[nodiscard]] T* end() { return FData + FSize; }
  [[nodiscard]] const T* begin() const { return FData; }
  [[nodiscard]] const T* end() const { return FData + FSize; }

private:
  T* FData = nullptr;
  std::size_t FSize = 0;
};

}  // namespace zyl
