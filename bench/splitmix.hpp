// splitmix64: the benchmarks' own small random source, so that our programs and the peers' draw
// the same tables from the same seed.
#pragma once

#include <cstdint>

namespace zyl::bench {

struct TSplitMix {
  std::uint64_t state;
  double Uniform() {  // in (0, 1]
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>((z >> 11) + 1) * 0x1.0p-53;
  }
};

}  // namespace zyl::bench
