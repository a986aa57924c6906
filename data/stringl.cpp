#include "data/stringl.hpp"

#include <algorithm>

#include "data/math1.hpp"

namespace zyl {
namespace {
std::array<std::uint8_t, 256> Forward{};
std::array<std::uint8_t, 256> Inverse{};
}  // namespace

void BuildPermutationTables() {
  SetRandSeed(1234);
  Forward.fill(0);
  Inverse.fill(0);
  // Each position draws until it finds a value not yet placed; rejected draws still advance the
  // generator, which is why the number of draws consumed varies.
  for (int p = 1; p <= 255; ++p) {
    int v = 0;
    do {
      v = Random(255) + 1;
    } while (Inverse[static_cast<std::size_t>(v)] != 0);
    Forward[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(v);
    Inverse[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(p);
  }
}

const std::array<std::uint8_t, 256>& PermutationForward() { return Forward; }
const std::array<std::uint8_t, 256>& PermutationInverse() { return Inverse; }

std::string ReplaceChar(std::string Text, char OldChar, char NewChar) {
  std::replace(Text.begin(), Text.end(), OldChar, NewChar);
  return Text;
}

}  // namespace zyl
