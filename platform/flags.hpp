// A small set of enumeration flags (font styles, shift state), the C++ form of a Pascal set.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zyl {

template <class E>
class TFlags {
public:
  constexpr TFlags() = default;
  constexpr TFlags(std::initializer_list<E> flags) {
    for (E f : flags) Include(f);
  }
  [[nodiscard]] constexpr bool Has(E f) const { return (Bits & Bit(f)) != 0; }
  [[nodiscard]] constexpr bool Empty() const { return Bits == 0; }
  constexpr TFlags& Include(E f) { Bits |= Bit(f); return *this; }
  constexpr TFlags& Exclude(E f) { Bits &= ~Bit(f); return *this; }
  [[nodiscard]] constexpr std::uint32_t Raw() const { return Bits; }
  friend constexpr bool operator==(TFlags a, TFlags b) = default;

private:
  static constexpr std::uint32_t Bit(E f) { return std::uint32_t{1} << static_cast<unsigned>(f); }
  std::uint32_t Bits = 0;
};

}  // namespace zyl
