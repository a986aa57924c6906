/*
 * Pins colour blending, luminance with its black-or-white contrast choice, and TColorArray
 * behaviour by example. The TColorArray cases cover the default gradient, banded and smooth fills,
 * index clamping, resizing, block copies, the size limit and Assign. Each of them hooks a Counter
 * to OnChange, so the expected counts also fix which calls raise a change and which stay silent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/zylbase.hpp"
#include "color/zylcolors.hpp"

namespace zyl {
namespace {

// Red sits in the low byte and blue in the third, so 0xFF0000 is blue here.
constexpr TColor Blue = 0xFF0000, White = 0xFFFFFF, Red = 0x0000FF;

TEST(ColorArithmetic, BlendTruncatesAndClamps) {
  // Each channel moves from c1 toward c2 by the factor and is truncated: 0 + 0.5 * 255 = 127.5
  // gives 0x7F, and 0.032 * 255 = 8.16 gives 0x08. Factors above one give c2, while negative or
  // NaN factors give c1 without its high byte.
  const struct { TColor c1, c2; double f, want; } cases[] = {
      {0xFF0000, 0xFFFFFF, 0.5, 0xFF7F7F},
      {0xFFFFFF, 0x0000FF, 0.5, 0x7F7FFF},
      {0x123456, 0x654321, 1.5, 0x654321},
      {0xFF123456, 0x654321, -0.2, 0x123456},  // high byte cleared
      {0x123456, 0x654321, std::nan(""), 0x123456},
      {0xFF0000, 0xFFFFFF, 0.032, 0xFF0808},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendColors(c.c1, c.c2, c.f), static_cast<TColor>(c.want)) << c.f;
}

TEST(ColorArithmetic, LuminanceAndContrast) {
  // A luminance of 140 or more picks black as the contrast colour, and 139 or less picks white.
  const struct { TColor c; int luminance; TColor contrast; } cases[] = {
      {0xFFFFFF, 255, clBlack}, {0xFF0000, 28, clWhite},  {0x00FF00, 150, clBlack},
      {0x8C8C8C, 140, clBlack},  // exactly at the threshold: black
      {0x8B8B8B, 139, clWhite},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorLuminance(c.c), c.luminance) << std::hex << c.c;
    EXPECT_EQ(ContrastColor(c.c), c.contrast) << std::hex << c.c;
  }
}

// The handler lambda captures this, so the Counter must stay alive as long as the component may
// raise it.
struct Counter {
  int n = 0;
  TNotifyEvent Handler() {
    return [this](TObject*) { ++n; };
  }
};

// A fresh array already holds a 1000-entry gradient, and these fixed samples catch any change to
// it.
TEST(ColorArray, DefaultGradientEntries) {
  TColorArray a;
  EXPECT_EQ(a.Size(), 1000);
  const struct { int i; TColor c; } cases[] = {
      {1, 0x400020}, {2, 0x410021}, {100, 0x800060}, {500, 0x00FF18}, {999, 0x000040}, {1000, 0x000040}};
  for (auto c : cases) EXPECT_EQ(a.GetColor(c.i), c.c) << c.i;
}

TEST(ColorArray, BandedBlueWhiteRedGradient) {
  TColorArray a;
  Counter ev;
  a.OnChange = ev.Handler();
  // FillGradient raises OnChange once for the whole fill, not once per entry.
  a.FillGradient(64, {Blue, White, Red});
  EXPECT_EQ(ev.n, 1);
  const struct { int first, last; TColor c; } bands[] = {
      {1, 7, 0xFF0000},    {8, 23, 0xFF0808},   {24, 39, 0xFF0F0F},
      {55, 70, 0xFF1F1F},  // band 4: k = 62.5 rounds to 62 (63 would give 0xFF2020)
      {493, 507, 0xFFFFFF}, {508, 523, 0xF6F6FF}, {977, 992, 0x0808FF}, {993, 1000, 0x0000FF}};
  for (auto b : bands) {
    for (int i = b.first; i <= b.last; ++i) EXPECT_EQ(a.GetColor(i), b.c) << i;
    if (b.first > 1) {
      EXPECT_NE(a.GetColor(b.first - 1), b.c) << b.first;
    }
    if (b.last < 1000) {
      EXPECT_NE(a.GetColor(b.last + 1), b.c) << b.last;
    }
  }
}

TEST(ColorArray, GradientEdgeCases) {
  TColorArray a, b;
  Counter ev;
  a.OnChange = ev.Handler();
  const TColor before = a.GetColor(300);
  // A single colour or an empty list is ignored: no entry changes and no event is raised.
  a.FillGradient(0, {clRed});
  a.FillGradient(5, std::span<const TColor>{});
  EXPECT_EQ(ev.n, 0);
  EXPECT_EQ(a.GetColor(300), before);

  // Steps beyond the size map every band back to its own entry.
  a.FillGradient(2000, {Blue, White, Red});
  // Zero steps gives the smooth gradient, which the 2000-step fill must match entry for entry.
  b.FillGradient(0, {Blue, White, Red});
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(a.GetColor(i), b.GetColor(i)) << i;

  TColorArray one;
  one.SetSize(1);
  // With one entry the gradient ends on its last colour.
  one.FillGradient(0, {clRed, clBlue});
  EXPECT_EQ(one.GetColor(1), clBlue);
}

TEST(ColorArray, IndicesResizeAndCopy) {
  TColorArray a;
  Counter ev;
  a.OnChange = ev.Handler();
  // Index 0 and indices past the size read the nearest end, and writes there are dropped without
  // an event.
  EXPECT_EQ(a.GetColor(0), a.GetColor(1));
  EXPECT_EQ(a.GetColor(1005), a.GetColor(1000));
  a.SetColor(0, clRed);
  a.SetColor(1001, clRed);
  EXPECT_EQ(ev.n, 0);
  a.SetColor(3, clRed);
  EXPECT_EQ(a.GetColor(3), clRed);
  EXPECT_EQ(ev.n, 1);

  const TColor last = a.GetColor(1000);
  // SetSize(0) is ignored and resizing to the current size raises nothing. Only the growth to 1200
  // counts, and the new entries are black.
  a.SetSize(0);
  a.SetSize(1000);
  EXPECT_EQ(ev.n, 1);
  a.SetSize(1200);
  EXPECT_EQ(ev.n, 2);
  EXPECT_EQ(a.GetColor(1000), last);
  for (int i = 1001; i <= 1200; ++i) ASSERT_EQ(a.GetColor(i), clBlack) << i;

  TColorArray small;
  small.SetSize(255);
  small.FillGradient(0, {clBlack, clWhite});
  Counter sev;
  small.OnChange = sev.Handler();
  // The source range 1..1000 is cut to the 255 destination entries starting at 1, with one event
  // for the whole copy.
  small.CopyColors(&a, 1, 1000, 1);
  EXPECT_EQ(sev.n, 1);
  for (int i = 1; i <= 255; ++i) ASSERT_EQ(small.GetColor(i), a.GetColor(i)) << i;

  // Reversed and out-of-range limits are held and swapped; the destination may start below 1.
  small.CopyColors(&a, 2000, -7, -1);  // source 1..1200 to destination -1..1198
  EXPECT_EQ(small.GetColor(1), a.GetColor(3));
  EXPECT_EQ(sev.n, 2);
  small.CopyColors(nullptr, 1, 2, 1);
  EXPECT_EQ(sev.n, 2);
}

TEST(ColorArray, OversizedArrayFailsWithItsMessage) {
  TColorArray a;
  a.SetName("cols");
  Counter ev;
  a.OnChange = ev.Handler();
  try {
    // Exceeding MaxColorArraySize throws with the component name in the message and leaves size
    // and handler untouched.
    a.SetSize(MaxColorArraySize + 1);
    FAIL() << "no exception";
  } catch (const EZYLColArrayError& e) {
    EXPECT_STREQ(e.what(), "Component \"cols\": not enough memory");
  }
  EXPECT_EQ(a.Size(), 1000);
  EXPECT_EQ(ev.n, 0);
}

TEST(ColorArray, AssignCopiesEntriesButNotHandler) {
  TColorArray a, b;
  a.SetSize(10);
  a.FillGradient(0, {clRed, clBlue});
  Counter ev;
  b.OnChange = ev.Handler();
  // Assign copies size and entries but raises no change on b, and a stays without a handler.
  b.Assign(a);
  EXPECT_EQ(ev.n, 0);
  EXPECT_EQ(b.Size(), 10);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(b.GetColor(i), a.GetColor(i));
  EXPECT_FALSE(a.OnChange);

  TCrossHair other;
  // Assign between TColorArray and TCrossHair fails in both directions.
  EXPECT_THROW(b.Assign(other), EAssignError);
  EXPECT_THROW(other.Assign(b), EAssignError);
}

}  // namespace
}  // namespace zyl
