// Pixel pictures for the drawing tests: a box of a bitmap as rows of characters, so that a test
// compares against a picture written in the test itself.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/bitmap.hpp"

namespace zyl::test {

// Rows y0..y1-1 of columns x0..x1-1, one line each ending in '\n': '.' for black (0), '#' for
// Ink, 'o' for Fill, '?' for any other colour.
inline std::string Rows(const TBitmap& b, int x0, int y0, int x1, int y1, TColor Ink = clWhite,
                        TColor Fill = clRed) {
  std::string s;
  const std::uint32_t ink = ColorToPixel(Ink), fill = ColorToPixel(Fill);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = b.ScanLine(y)[x];
      s += p == 0 ? '.' : p == ink ? '#' : p == fill ? 'o' : '?';
    }
    s += '\n';
  }
  return s;
}

// The whole bitmap as rows.
inline std::string Rows(const TBitmap& b, TColor Ink = clWhite, TColor Fill = clRed) {
  return Rows(b, 0, 0, b.Width(), b.Height(), Ink, Fill);
}

// As Rows, with a character per colour; '.' for black and '?' for colours not listed.
inline std::string Rows(const TBitmap& b, std::initializer_list<std::pair<TColor, char>> Legend) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const std::uint32_t p = b.ScanLine(y)[x];
      char c = p == 0 ? '.' : '?';
      for (const auto& [color, ch] : Legend)
        if (ColorToPixel(color) == p) c = ch;
      s += c;
    }
    s += '\n';
  }
  return s;
}

// A picture written as one string per row, joined the way Rows writes them.
inline std::string Picture(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) (s += r) += '\n';
  return s;
}

}  // namespace zyl::test
