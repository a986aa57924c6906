// Colour arithmetic shared by the plot controls (blending, luminance, a readable contrast
// colour) and TColorArray, the ordered list of colours behind every gradient.
//
// All routines work on the low 24 bits of a TColor (0x00BBGGRR) and never resolve system
// colours: a system colour blends as the RGB value of its low three bytes.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/component.hpp"
#include "platform/colors.hpp"

namespace zyl {

// The colour at Fraction between c1 (0) and c2 (1), per channel and truncated toward zero
// (BlendColors(0xFF0000, 0xFFFFFF, 0.5) is 0xFF7F7F). Fraction is clamped to 0..1; NaN counts
// as 0. The result's high byte is always 0.
[[nodiscard]] TColor BlendColors(TColor c1, TColor c2, double Fraction);

// Grey level 0..255: round(0.3 R + 0.59 G + 0.11 B), halves to even.
[[nodiscard]] int ColorLuminance(TColor c);

// Black when the luminance of c is at least 140, white otherwise.
[[nodiscard]] TColor ContrastColor(TColor c);

// Largest size of a colour array (64 MB of colours); larger sizes fail like an allocation.
inline constexpr int MaxColorArraySize = 1 << 24;

// An ordered list of colours, 1-based, 1000 entries after construction, filled with the
// default gradient (dark violet through blue, cyan, green, yellow, orange and red to dark red).
// Out-of-range indices never raise: reads clamp to the nearest entry, writes are ignored.
class TColorArray : public TComponent {
public:
  // Raises EZYLColArrayError "Component "<Name>": not enough memory on heap" when the storage
  // cannot be allocated.
  explicit TColorArray(TComponent* AOwner = nullptr);

  [[nodiscard]] int Size() const { return static_cast<int>(FColors.size()); }
  // Keeps entries 1..min(old, n); new entries are black; fires OnChange. n <= 0 or n = Size is
  // ignored. Raises EZYLColArrayError "Component "<Name>": not enough memory" and keeps the old
  // size when the storage cannot be allocated or n is above MaxColorArraySize.
  void SetSize(int n);

  // Entry Index, held within 1..Size.
  [[nodiscard]] TColor GetColor(int Index) const;
  // Stores c at Index and fires OnChange; an index outside 1..Size does nothing.
  void SetColor(int Index, TColor c);

  // Refills every entry with a gradient through Colors (at least two, else nothing happens and
  // OnChange stays quiet). Steps > 0 quantises the entries into Steps + 1 bands of one colour
  // each (the outer two half as wide); Steps <= 0 gives every entry its own colour.
  void FillGradient(int Steps, std::span<const TColor> Colors);
  void FillGradient(int Steps, std::initializer_list<TColor> Colors) {
    FillGradient(Steps, std::span<const TColor>(Colors.begin(), Colors.size()));
  }

  // Copies Source's entries First..Last (each held within 1..Source.Size, swapped when
  // reversed) to this array from DestStart on; destination indices outside 1..Size are
  // skipped. Fires OnChange once, also when nothing was copied; a null Source does nothing.
  void CopyColors(const TColorArray* Source, int First, int Last, int DestStart);

  // Copies Size and every entry from another colour array, without OnChange and without its
  // handler; any other source raises EAssignError.
  void Assign(const TPersistent& Source) override;

  // Raw entries, for painting loops (index 0 is entry 1).
  [[nodiscard]] std::span<const TColor> Colors() const { return FColors; }

  TNotifyEvent OnChange;

protected:
  void AssignTo(TPersistent& Dest) const override;

private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  std::vector<TColor> FColors;
};

}  // namespace zyl
