// Every syntax test and parser of the number text on arbitrary bytes: no undefined behaviour,
// positions stay within the text, and the tests agree with the parsers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "numio/numio.hpp"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zyl;
  if (size < 1) return 0;
  const int start = data[0] % 4;  // 0 is before the text
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int end = static_cast<int>(text.size()) + 1;

  for (auto parse : {ParseBin, ParseOct, ParseHex}) {
    int pos = start;
    (void)parse(text, pos);
    Check(pos >= 1 && pos <= std::max(end, start));
  }
  int pos = 1;
  (void)ParseHex(text, pos);
  if (IsHexString(text)) Check(pos == end);

  for (auto sep : {TDecPSep::dsSystem, TDecPSep::dsDot, TDecPSep::dsComma, TDecPSep::dsBoth}) {
    for (bool exp : {false, true}) {
      pos = start;
      const long double x = ParseFloat(text, exp, sep, pos);
      Check(!std::isnan(x) && std::fabs(x) <= zyl::MaxParsedMagnitude);
      Check(pos >= 1 && pos <= std::max(end, start));
      pos = 1;
      const double d = ParseDouble(text, exp, sep, pos);
      // An acceptable text is a number: the parser reads past at least one character.
      if (sep != TDecPSep::dsSystem && IsFloatString(text, exp, sep)) Check(pos > 1);
      Check(!std::isnan(d));
    }
    (void)IsFixPointString(text, sep);
  }
  (void)IsIntString(text);
  (void)IsBinString(text);
  (void)IsOctString(text);
  return 0;
}
