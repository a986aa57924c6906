// Small numeric routines: the process-wide random source, the start-up sequence that seeds it,
// the polar-method Gaussian deviate, tick step rounding and sorted fixed-length list inserts.
//
// The random source is one linear congruential generator for the whole process (not thread
// safe; every draw happens on the GUI thread). It is never seeded from the clock: the start-up
// sequence seeds it with 1234, so every run draws the same sequence of training sets.
#pragma once

#include <cstdint>
#include <span>

#include "base/rounding.hpp"

namespace zyl {

// The start-up sequence: the permutation build of the string routines (seed 1234), clearing
// GaussRandom's saved-value flag, then three real draws whose only lasting effect is on the
// generator state. Runs by itself once before the process's first draw; tests call it again to
// start over.
void RunStartupSequence();

// Generator state. Setting it also counts as the start-up: no automatic sequence runs after it.
[[nodiscard]] std::uint32_t RandSeed();
void SetRandSeed(std::uint32_t seed);

// Uniform integer in 0..n-1 (advances the state even for n = 1; n <= 0 gives 0).
int Random(int n);
// Uniform real in [0, 1), in extended precision.
long double Random();

// One standard normal deviate by the polar method; every call that finds no saved value
// consumes one accepted pair of uniform draws (plus rejected pairs) and keeps the second
// deviate for the next call. A pair with s = 0 is rejected like one with s >= 1.
double GaussRandom();
// Drops the value GaussRandom keeps for its next call.
void ClearGaussRandom();

// Tick step rounding: the step 1, 2 or 5 x 10^k for about n intervals over Lo..Hi (signed like
// Hi - Lo; 1 when n = 0, "integer mode"), its number of subdivisions Sub, and First, the first
// multiple of the step at or beyond Lo (a multiple up to 0.001 step short of Lo counts).
// Lo = Hi gives Step 0 and Sub 1. A negative n is taken as -n.
void RoundTickRange(int n, long double& First, long double& Step, std::uint16_t& Sub,
                    long double Hi, long double Lo);

// Inserts Value into the sorted list[0..LastIx] (ascending or descending), shifting later entries
// up and dropping list[LastIx]. Stops at the first entry >= Value (<= when descending), so an
// equal value goes in front of the existing ones. Returns the position, or -1 when Value lies
// beyond every entry or equals the entry found and duplicates are not allowed.
// LastIx is limited to the list's size.
int SortedInsertDouble(std::span<double> list, int LastIx, bool Ascending, double Value,
                       bool AllowDuplicates);

// Stores Value at Position of list[0..LastIx], shifting the entries from there up by one
// (list[LastIx] is lost); a position outside 0..LastIx does nothing.
void InsertInt(std::span<std::int32_t> list, int LastIx, std::int32_t Value, int Position);

}  // namespace zyl
