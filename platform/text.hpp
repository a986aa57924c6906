// The text engine behind TCanvas and the TFont queries: faces found through fontconfig,
// glyphs rendered by FreeType and cached per face, pixel size and style. For the platform
// layer's own use; the public text API is in font.hpp and canvas.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.hpp"

namespace zyl {

// One rendered glyph: coverage 0..255 per pixel, Width x Rows, placed at (pen x + Left,
// baseline - Top).
struct TGlyph {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Rows = 0;
  int Advance = 0;
  std::vector<std::uint8_t> Coverage;
};

// A face at one pixel size and style. Lives until the process ends (owned by the cache).
struct TTextFace {
  int Ascender = 0;   // pixels above the baseline
  int Descender = 0;  // pixels below the baseline (positive)
  int UnderlinePos = 0;        // rows below the baseline of the underline's top row
  int LineThickness = 1;       // of underline and strike-out
  bool Underline = false;
  bool StrikeOut = false;
  std::string Description;  // "Family Style (file name)"

  [[nodiscard]] int Height() const { return Ascender + Descender; }
  // The glyph of a Windows-1252 byte, rendered on first use.
  [[nodiscard]] const TGlyph& Glyph(unsigned char Code) const;
  [[nodiscard]] int Width(std::string_view Text) const;

  struct TImpl;
  std::unique_ptr<TImpl> Impl;
  mutable std::array<std::unique_ptr<TGlyph>, 256> Glyphs;

  TTextFace();
  ~TTextFace();
};

// The face of Font (name, pixel size and style); never fails: a missing face falls back to
// DejaVu Sans and, without any font file, to a face with empty glyphs.
[[nodiscard]] const TTextFace& FindTextFace(const TFont& Font);

// The folder of extra font files that text lookups search besides the system's (Debian's Wine
// fonts, where a Tahoma-metric face lives); null when it does not exist.
[[nodiscard]] const char* ApplicationFontFolder();

// The Unicode code point of a Windows-1252 byte (undefined bytes map to themselves).
[[nodiscard]] char32_t DecodeWindows1252(unsigned char Code);

}  // namespace zyl
