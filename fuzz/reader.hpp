// The bytes of a fuzz script read as the values the scripts need: bytes, small counts, 32-bit
// integers and pixel coordinates that mostly stay small but reach the ends of the int range. An
// input that runs out reads zeros. Each target adds its own real numbers.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

class TScriptReader {
public:
  TScriptReader(const std::uint8_t* d, std::size_t n) : FData(d), FSize(n) {}
  [[nodiscard]] bool Empty() const { return FPos >= FSize; }
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  int Small(int n) { return Byte() % n; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Margins, positions and pixels: mostly small, sometimes the ends of the type.
  int Coord() {
    constexpr int extreme[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 1000000, INT_MAX - 1, INT_MAX};
    const std::uint8_t k = Byte();
    if (k < 18) return extreme[k % 9];
    return static_cast<int>(Byte()) - 64;
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};
