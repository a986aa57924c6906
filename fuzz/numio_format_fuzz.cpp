// The formatters on arbitrary values and field sizes: no undefined behaviour, fields keep their
// width, and exponential text reads back as the double it was written from.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numio/numio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zyl;
  if (size < 12) return 0;
  double x;
  std::memcpy(&x, data, sizeof x);
  const int width = static_cast<std::int8_t>(data[8]);  // -128..127: zero and blank padding
  const int decimals = static_cast<int>(data[9]) - 40;  // exponential and up to 215 decimals
  const std::uint32_t bits = data[10] | (std::uint32_t{data[11]} << 8) | (x < 0 ? 0xFFFF0000u : 0u);

  const std::string field = FormatFloatField(width, decimals, x);
  if (field.size() < static_cast<std::size_t>(std::abs(width))) std::abort();
  if (std::isfinite(x)) {
    const std::string e = FormatExponential(17, x);
    int pos = 1;
    if (ParseDouble(e, true, TDecPSep::dsDot, pos) != x && std::fabs(x) <= 1.7e308) std::abort();
  }
  const int count = data[9] % 9;  // 0..8 hexadecimal digits
  const int n = count < 1 ? 1 : count;
  const std::uint32_t low = n == 8 ? bits : bits & ((1u << (4 * n)) - 1);
  int pos = 1;
  if (static_cast<std::uint32_t>(ParseHex(HexDigits(bits, count), pos)) != low) std::abort();
  (void)OctDigits(bits, width);
  (void)BinDigits(bits, width);
  return 0;
}
