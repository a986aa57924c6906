#include "data/math1.hpp"

#include <algorithm>
#include <cmath>

#include "data/stringl.hpp"

namespace zyl {
namespace {

struct TRandomSource {
  std::uint32_t State = 0;
  bool Started = false;  // the start-up sequence (or an explicit seed) has happened
  bool GaussSaved = false;
  double GaussValue = 0.0;
};
TRandomSource Source;

void EnsureStarted() {
  if (!Source.Started) RunStartupSequence();
}

std::uint32_t NextState() {
  EnsureStarted();
  Source.State = Source.State * 134775813u + 1u;  // modulo 2^32 by unsigned wrap-around
  return Source.State;
}

}  // namespace

void RunStartupSequence() {
  Source.Started = true;
  BuildPermutationTables();
  ClearGaussRandom();
  // Three draws scaled to integers that nothing reads: only the generator state matters.
  for (int i = 0; i < 3; ++i) (void)Round(Random() * 990000.0L);
}

std::uint32_t RandSeed() { return Source.State; }

void SetRandSeed(std::uint32_t seed) {
  Source.Started = true;
  Source.State = seed;
}

int Random(int n) {
  const std::uint64_t state = NextState();
  if (n <= 0) return 0;
  return static_cast<int>((state * static_cast<std::uint64_t>(n)) >> 32);
}

long double Random() { return static_cast<long double>(NextState()) * 0x1p-32L; }

double GaussRandom() {
  if (Source.GaussSaved) {
    Source.GaussSaved = false;
    return Source.GaussValue;
  }
  Source.GaussSaved = true;
  // Each intermediate is rounded to double before it is used further.
  double u1 = 0.0, u2 = 0.0, s = 0.0;
  do {
    u1 = static_cast<double>(2.0L * Random() - 1.0L);
    u2 = static_cast<double>(2.0L * Random() - 1.0L);
    s = static_cast<double>(static_cast<long double>(u1) * u1 + static_cast<long double>(u2) * u2);
  } while (s >= 1.0 || s == 0.0);
  const double t = static_cast<double>(std::sqrt(-2.0L * std::log(static_cast<long double>(s)) / s));
  Source.GaussValue = static_cast<double>(static_cast<long double>(u1) * t);
  return static_cast<double>(static_cast<long double>(u2) * t);
}

void ClearGaussRandom() { Source.GaussSaved = false; }

void RoundTickRange(int n, long double& First, long double& Step, std::uint16_t& Sub,
                    long double Hi, long double Lo) {
  if (Lo == Hi) {
    First = Lo;
    Step = 0;
    Sub = 1;
    return;
  }
  const long double d = Lo < Hi ? 1.0L : -1.0L;
  if (n < 0) n = -n;
  if (n == 0) {  // integer mode
    // Unit steps in the axis direction; a reversed axis counts down from its start (a step of
    // +1 there would run away from the axis and never reach its other end).
    Step = d;
    First = std::trunc(Lo) - d;
    Sub = std::fabs(Hi - Lo) > 10 ? 1 : 5;
  } else {
    long double g = std::log10(std::fabs(Hi - Lo) / n);
    long double h = g - std::trunc(g);
    if (std::fabs(h) < 1e-10L || std::fabs(h) > 0.9999999999L) {
      g = std::nearbyint(g);
      h = 0;
    }
    if (g < 0 && h != 0) g = g - 1;
    if (h < 0) h = h + 1;
    const long double l2 = std::log10(2.0L), l5 = std::log10(5.0L);
    if (h < l2 + 1e-10L) {
      g = std::trunc(g);
      Sub = 5;
    } else if (h < l5 + 1e-10L) {
      g = std::trunc(g) + l2;
      Sub = 4;
    } else {
      g = std::trunc(g) + l5;
      Sub = 5;
    }
    Step = d * std::pow(10.0L, g);
    First = (std::trunc(Lo / Step) - 1) * Step;
  }
  // At most a few steps are needed; the cap keeps the loop bounded for non-finite input.
  for (int i = 0; i < 64 && 0.001L * std::fabs(Step) < d * (Lo - First); ++i) First = First + Step;
}

int SortedInsertDouble(std::span<double> list, int LastIx, bool Ascending, double Value,
                       bool AllowDuplicates) {
  const int H = std::min(LastIx, static_cast<int>(list.size()) - 1);
  if (H < 0) return -1;
  const auto beyond = [Ascending](double entry, double v) { return Ascending ? entry >= v : entry <= v; };
  int p = 0;
  while (p < H && !beyond(list[static_cast<std::size_t>(p)], Value)) ++p;
  const double found = list[static_cast<std::size_t>(p)];
  if (!AllowDuplicates && found == Value) return -1;
  if (!beyond(found, Value)) return -1;
  std::copy_backward(list.begin() + p, list.begin() + H, list.begin() + H + 1);
  list[static_cast<std::size_t>(p)] = Value;
  return p;
}

void InsertInt(std::span<std::int32_t> list, int LastIx, std::int32_t Value, int Position) {
  const int H = std::min(LastIx, static_cast<int>(list.size()) - 1);
  if (Position < 0 || Position > H) return;
  std::copy_backward(list.begin() + Position, list.begin() + H, list.begin() + H + 1);
  list[static_cast<std::size_t>(Position)] = Value;
}

}  // namespace zyl
