/*
 * Implements the colour helpers and TColorArray, a 1-based list of colours held in a 0-based
 * vector, so entry i lives at FColors[i - 1]. FillGradient spreads the entries across the segments
 * between consecutive stop colours and fills them through BlendColors. Every method that writes
 * entries ends in Changed, which calls OnChange when it is set; Assign alone copies without it.
 */
#include "color/zylcolors.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "base/rounding.hpp"

namespace zyl {

namespace {

// TColor is laid out 0x00BBGGRR, so red is the lowest byte and blue the third.
constexpr int Red(TColor c) { return static_cast<int>(c & 0xFFu); }
constexpr int Green(TColor c) { return static_cast<int>((c >> 8) & 0xFFu); }
constexpr int Blue(TColor c) { return static_cast<int>((c >> 16) & 0xFFu); }

constexpr TColor DefaultGradient[] = {0x400020, 0x800060, 0xEF1200, 0xF56E00, 0xFFF400, 0x00FF18,
                                      0x00F6FF, 0x00C1FF, 0x0013FF, 0x00008D, 0x000040};
constexpr int DefaultSize = 1000;

}  // namespace

TColor BlendColors(TColor c1, TColor c2, double Fraction) {
  // The comparisons are written so that NaN fails both tests and falls through to 0.
  const double f = Fraction > 1.0 ? 1.0 : (Fraction > 0.0 ? Fraction : 0.0);  // NaN -> 0
  const auto channel = [f](int a, int b) {
    // Because f stays within 0..1, each channel stays within 0..255 and cannot spill into its
    // neighbour when shifted; e.g. 0 to 255 at 0.5 gives 127.5, truncated to 127.
    return static_cast<TColor>(Trunc(a + (b - a) * f));
  };
  return channel(Red(c1), Red(c2)) | channel(Green(c1), Green(c2)) << 8 |
         channel(Blue(c1), Blue(c2)) << 16;
}

int ColorLuminance(TColor c) { return Round(0.3 * Red(c) + 0.59 * Green(c) + 0.11 * Blue(c)); }

TColor ContrastColor(TColor c) { return ColorLuminance(c) >= 140 ? clBlack : clWhite; }

TColorArray::TColorArray(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FColors.resize(DefaultSize);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EZYLColArrayError>(*this, ": not enough memory on heap");
  }
  FillGradient(0, DefaultGradient);
}

void TColorArray::SetSize(int n) {
  if (n <= 0 || n == Size()) return;
  try {
    // An oversized request goes through the same catch as a real allocation failure, so callers
    // see a single error for both.
    if (n > MaxColorArraySize) throw std::bad_alloc();
    FColors.resize(static_cast<std::size_t>(n), clBlack);
  } catch (const std::bad_alloc&) {
    RaiseComponentError<EZYLColArrayError>(*this, ": not enough memory");
  }
  Changed();
}

TColor TColorArray::GetColor(int Index) const {
  // Tested first because std::clamp needs a lower bound no greater than Size.
  if (FColors.empty()) return 0;
  return FColors[static_cast<std::size_t>(std::clamp(Index, 1, Size()) - 1)];
}

void TColorArray::SetColor(int Index, TColor c) {
  if (Index < 1 || Index > Size()) return;
  FColors[static_cast<std::size_t>(Index - 1)] = c;
  Changed();
}

void TColorArray::FillGradient(int Steps, std::span<const TColor> Colors) {
  // n counts segments, not stops: 11 stops give 10 segments.
  const int n = static_cast<int>(Colors.size()) - 1;
  if (n < 1) return;
  const int S = Size();
  const double dS = S;
  for (int i = 1; i <= S; ++i) {
    int k = i;
    if (Steps > 0) {
      // Band of the entry, then the entry that stands for the whole band (ties to even).
      const int b = Round(i / dS * Steps);
      k = Round(b * (dS / Steps));
    }
    // The 64-bit product keeps (k - 1) * n from overflowing at large sizes. The clamp catches k =
    // 0 from band 0, whose quotient is negative.
    const auto seg = static_cast<int>(std::clamp<std::int64_t>(
        Trunc64(static_cast<double>((static_cast<std::int64_t>(k) - 1) * n) / dS), 0, n - 1));
    // With 1000 entries and 10 segments, i = 100 gives seg 0 and t = 1.0, so it lands on stop 1; i
    // = 1000 gives seg 9 and t = 1.0, which is the last stop.
    const double t = static_cast<double>(n) * k / dS - seg;
    FColors[static_cast<std::size_t>(i - 1)] =
        BlendColors(Colors[static_cast<std::size_t>(seg)], Colors[static_cast<std::size_t>(seg) + 1], t);
  }
  Changed();
}

void TColorArray::CopyColors(const TColorArray* Source, int First, int Last, int DestStart) {
  if (Source == nullptr) return;
  const int n = Source->Size();
  First = std::min(std::max(First, 1), n);
  Last = std::min(std::max(Last, 1), n);
  if (Last < First) std::swap(First, Last);
  for (int i = First; i <= Last; ++i) {
    // The destination index is computed in 64 bits, so a DestStart near INT_MAX cannot overflow.
    const std::int64_t d = std::int64_t{DestStart} + (i - First);
    if (d >= 1 && d <= Size())
      FColors[static_cast<std::size_t>(d - 1)] = Source->FColors[static_cast<std::size_t>(i - 1)];
  }
  Changed();
}

void TColorArray::Assign(const TPersistent& Source) {
  const auto* src = dynamic_cast<const TColorArray*>(&Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  // Copying the vector carries the size with it.
  if (src != this) FColors = src->FColors;
}

void TColorArray::AssignTo(TPersistent& Dest) const {
  if (auto* dst = dynamic_cast<TColorArray*>(&Dest)) {
    dst->Assign(*this);
    return;
  }
  TComponent::AssignTo(Dest);
}

}  // namespace zyl
