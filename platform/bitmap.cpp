/*
 * Manages the bitmap's pixel buffer: copies and moves, resizing, filling and pixel-wise logic with
 * another bitmap. Each bitmap's canvas is bound to itself by its member initializer, so copies and
 * moves transfer only the pen, brush and font, never the binding. SetSize builds the new buffer
 * before touching any member, and the combinations check sizes before writing, so both leave the
 * bitmap unchanged when they throw.
 */
#include "platform/bitmap.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace zyl {

TBitmap::TBitmap(const TBitmap& Other)
    : FWidth(Other.FWidth), FHeight(Other.FHeight), FPixels(Other.FPixels) {
  FCanvas.Pen = Other.FCanvas.Pen;
  FCanvas.Brush = Other.FCanvas.Brush;
  FCanvas.Font = Other.FCanvas.Font;
}

TBitmap& TBitmap::operator=(const TBitmap& Other) {
  if (this != &Other) {
    FPixels = Other.FPixels;
    FWidth = Other.FWidth;
    FHeight = Other.FHeight;
    FCanvas.Pen = Other.FCanvas.Pen;
    FCanvas.Brush = Other.FCanvas.Brush;
    FCanvas.Font = Other.FCanvas.Font;
  }
  return *this;
}

TBitmap::TBitmap(TBitmap&& Other) noexcept
    : FWidth(Other.FWidth), FHeight(Other.FHeight), FPixels(std::move(Other.FPixels)) {
  // The moved-from vector is only in a valid but unspecified state; clearing it makes the source's
  // pixels agree with its new 0 x 0 size.
  Other.FWidth = Other.FHeight = 0;
  Other.FPixels.clear();
  FCanvas.Pen = Other.FCanvas.Pen;
  FCanvas.Brush = Other.FCanvas.Brush;
  FCanvas.Font = Other.FCanvas.Font;
}

TBitmap& TBitmap::operator=(TBitmap&& Other) noexcept {
  if (this != &Other) {
    FPixels = std::move(Other.FPixels);
    FWidth = Other.FWidth;
    FHeight = Other.FHeight;
    Other.FWidth = Other.FHeight = 0;
    Other.FPixels.clear();
    FCanvas.Pen = Other.FCanvas.Pen;
    FCanvas.Brush = Other.FCanvas.Brush;
    FCanvas.Font = Other.FCanvas.Font;
  }
  return *this;
}

void TBitmap::SetSize(int Width, int Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  const std::size_t n = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  // Constructing a vector larger than max_size would throw std::length_error; checking first keeps
  // std::bad_alloc the only exception a caller sees.
  if (n > FPixels.max_size()) throw std::bad_alloc();
  std::vector<std::uint32_t> pixels(n, 0u);  // may throw std::bad_alloc; nothing changed then
  // Swapping only after the allocation has succeeded means a failed allocation leaves the size and
  // pixels as they were.
  FPixels.swap(pixels);
  // A zero in either dimension gives 0 x 0, so SetSize(5, 0) and SetSize(-3, 4) both end with
  // Width and Height 0.
  FWidth = n == 0 ? 0 : Width;
  FHeight = n == 0 ? 0 : Height;
}

void TBitmap::Fill(TColor Color) { FillPixels(FPixels.data(), FPixels.size(), ColorToPixel(Color)); }

template <class Op>
void TBitmap::Combine(const TBitmap& Other, Op op) {
  if (Other.FWidth != FWidth || Other.FHeight != FHeight)
    throw std::invalid_argument("bitmaps of different sizes cannot be combined");
  // The size check guarantees Other has as many pixels as this bitmap, so the second range is
  // never read past its end.
  std::transform(FPixels.begin(), FPixels.end(), Other.FPixels.begin(), FPixels.begin(), op);
}

void TBitmap::And(const TBitmap& Other) {
  Combine(Other, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}
void TBitmap::Or(const TBitmap& Other) {
  Combine(Other, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}
void TBitmap::Xor(const TBitmap& Other) {
  Combine(Other, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

}  // namespace zyl
