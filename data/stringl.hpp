// String routines and the byte permutation tables built at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zyl {

// Seeds the random source with 1234 and builds the permutation tables; part of the start-up
// sequence (RunStartupSequence in data/math1.hpp), which calls it.
void BuildPermutationTables();

// The forward table (position -> value) and its inverse (value -> position); entries 1..255 hold
// a permutation of 1..255, entry 0 of both is 0.
[[nodiscard]] const std::array<std::uint8_t, 256>& PermutationForward();
[[nodiscard]] const std::array<std::uint8_t, 256>& PermutationInverse();

// Every occurrence of OldChar in Text replaced by NewChar.
[[nodiscard]] std::string ReplaceChar(std::string Text, char OldChar, char NewChar);

}  // namespace zyl
