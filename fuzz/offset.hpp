// Pointer positions for the fuzz scripts: an offset from a scripted position, held within the int
// range (the scripted positions reach its ends on purpose).
#pragma once

#include <algorithm>
#include <limits>

inline int Offset(int At, long long By) {
  return static_cast<int>(
      std::clamp<long long>(At + By, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
