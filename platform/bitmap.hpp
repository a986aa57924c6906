// TBitmap: an off-screen raster of 32-bit pixels with its own canvas.
//
// Pixels are 0x00RRGGBB (bytes B, G, R, 0 in memory), rows top to bottom without padding: the
// memory layout of a Windows DIB and of Qt's QImage::Format_RGB32, so a bitmap is shown without
// conversion. TColor values (0x00BBGGRR) are converted when a pixel is written (ColorToPixel).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/canvas.hpp"

namespace zyl {

class TBitmap {
public:
  // An empty bitmap (0 x 0).
  TBitmap() = default;
  // Width x Height pixels, all 0 (black); negative sizes count as 0. Throws std::bad_alloc when
  // the pixels cannot be allocated.
  TBitmap(int Width, int Height) { SetSize(Width, Height); }
  // Copies pixels and the canvas's pen, brush and font.
  TBitmap(const TBitmap& Other);
  TBitmap& operator=(const TBitmap& Other);
  // Takes the pixels; the canvas stays bound to this bitmap.
  TBitmap(TBitmap&& Other) noexcept;
  TBitmap& operator=(TBitmap&& Other) noexcept;
  ~TBitmap() = default;

  [[nodiscard]] int Width() const { return FWidth; }
  [[nodiscard]] int Height() const { return FHeight; }
  [[nodiscard]] bool Empty() const { return FWidth == 0 || FHeight == 0; }

  // New size with every pixel 0 (resizing keeps nothing); negative sizes count as 0. Throws
  // std::bad_alloc (and keeps the old pixels) when the new pixels cannot be allocated.
  void SetSize(int Width, int Height);
  void SetWidth(int Width) { SetSize(Width, FHeight); }
  void SetHeight(int Height) { SetSize(FWidth, Height); }

  // The first pixel of row y (0 <= y < Height, unchecked); rows are Width pixels apart.
  [[nodiscard]] std::uint32_t* ScanLine(int y) { return FPixels.data() + Offset(y); }
  [[nodiscard]] const std::uint32_t* ScanLine(int y) const { return FPixels.data() + Offset(y); }
  // All pixels, row by row (nullptr when empty).
  [[nodiscard]] std::uint32_t* Bits() { return FPixels.data(); }
  [[nodiscard]] const std::uint32_t* Bits() const { return FPixels.data(); }

  // Sets every pixel to Color.
  void Fill(TColor Color);

  // Pixel-wise combination with an equally sized bitmap (throws std::invalid_argument when the
  // sizes differ, leaving this bitmap unchanged).
  void And(const TBitmap& Other);
  void Or(const TBitmap& Other);
  void Xor(const TBitmap& Other);

  // Exchanges size and pixels with Other (each keeps its canvas and the canvas's state).
  void Swap(TBitmap& Other) noexcept {
    std::swap(FWidth, Other.FWidth);
    std::swap(FHeight, Other.FHeight);
    FPixels.swap(Other.FPixels);
  }

  // The canvas that draws on this bitmap; it lives as long as the bitmap.
  [[nodiscard]] TCanvas& Canvas() { return FCanvas; }

  friend bool operator==(const TBitmap& a, const TBitmap& b) {
    return a.FWidth == b.FWidth && a.FHeight == b.FHeight && a.FPixels == b.FPixels;
  }

private:
  [[nodiscard]] std::size_t Offset(int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
  }
  template <class Op>
  void Combine(const TBitmap& Other, Op op);

  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  TCanvas FCanvas{*this};
};

// Sets N pixels from P on to Pixel. Where wchar_t is a 32-bit value the C library's wide fill
// does it, with the widest stores the processor has (three to four times the compiler's
// portable loop for a row of a chart); elsewhere, and for short runs, that loop.
inline void FillPixels(std::uint32_t* P, std::size_t N, std::uint32_t Pixel) {
  if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
    if (N >= 32) {
      std::wmemset(reinterpret_cast<wchar_t*>(P), static_cast<wchar_t>(Pixel), N);
      return;
    }
  }
  std::fill_n(P, N, Pixel);
}

}  // namespace zyl
