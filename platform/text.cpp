// The text engine: fontconfig finds a face file by family and style, FreeType renders its
// glyphs (embedded bitmaps where the face has them, anti-aliased outlines otherwise), and a
// process-wide cache keeps every face size and glyph once rendered. Styles the face file lacks
// are synthesised (emboldening, an oblique shear).
#include "platform/text.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <tuple>

namespace zyl {

// The FreeType face is owned here and released by ~TTextFace. A Synth flag is set when a style was
// asked for that the face file does not have.
struct TTextFace::TImpl {
  FT_Face Face = nullptr;
  bool SynthBold = false;
  bool SynthItalic = false;
};

TTextFace::TTextFace() : Impl(std::make_unique<TImpl>()) {}
TTextFace::~TTextFace() {
  if (Impl->Face != nullptr) FT_Done_Face(Impl->Face);
}

namespace {

// Where Debian's Wine package keeps its fonts (Tahoma among them), outside fontconfig's path.
constexpr const char* WineFontFolder = "/usr/share/wine/fonts";
constexpr const char* FallbackFamily = "DejaVu Sans";

// Case-insensitive byte comparison. Strings of different length never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Index picks the face within a file that holds several.
struct TFaceFile {
  std::string Path;
  int Index = 0;
  std::string Family;
  std::string Style;
};

// Owns the FreeType library, the fontconfig configuration and every face opened. Faces are keyed
// by name, pixel size and style bits.
class TTextCache {
public:
  TTextCache() {
    // On failure FLibrary stays null, and Open then builds faces with metrics only.
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    FConfig = FcInitLoadConfigAndFonts();
    if (FConfig != nullptr && ApplicationFontFolder() != nullptr)
      FcConfigAppFontAddDir(FConfig, reinterpret_cast<const FcChar8*>(ApplicationFontFolder()));
  }
  ~TTextCache() {
    // Faces are cleared first because their destructors call FT_Done_Face, which needs the library
    // still alive. Member destruction would otherwise run after FT_Done_FreeType.
    FFaces.clear();
    if (FLibrary != nullptr) FT_Done_FreeType(FLibrary);
    if (FConfig != nullptr) FcConfigDestroy(FConfig);
  }
  TTextCache(const TTextCache&) = delete;
  TTextCache& operator=(const TTextCache&) = delete;

  const TTextFace& Find(const TFont& font) {
    // The pixel size is |Height| clamped to 1..4096. INT_MIN is replaced because its abs
    // overflows. Examples: Height -11 gives 11, and 0 gives 1.
    const int px = std::clamp(std::abs(font.Height == std::numeric_limits<int>::min() ? 1 : font.Height), 1, 4096);
    auto key = std::make_tuple(font.Name, px, font.Style.Raw());
    auto it = FFaces.find(key);
    // Open runs only on the first request for a key. The face sits behind a unique_ptr in a map,
    // so returned references stay valid.
    if (it == FFaces.end()) it = FFaces.emplace(key, Open(font, px)).first;
    return *it->second;
  }

private:
  std::unique_ptr<TTextFace> Open(const TFont& font, int px) {
    auto face = std::make_unique<TTextFace>();
    const bool bold = font.Style.Has(TFontStyle::fsBold), italic = font.Style.Has(TFontStyle::fsItalic);
    face->Underline = font.Style.Has(TFontStyle::fsUnderline);
    face->StrikeOut = font.Style.Has(TFontStyle::fsStrikeOut);
    TFaceFile file;
    // The fallback family is used when fontconfig finds nothing or substitutes another family. If
    // the fallback fails too, the first match stands.
    if (!Match(font.Name, bold, italic, file) || !SameName(file.Family, font.Name)) {
      TFaceFile fallback;
      if (Match(FallbackFamily, bold, italic, fallback)) file = fallback;
    }
    FT_Face ft = nullptr;
    // A metric-only face. For px 11: Ascender (44 + 2) / 5 = 9, Descender 2.
    if (FLibrary == nullptr || file.Path.empty() || FT_New_Face(FLibrary, file.Path.c_str(), file.Index, &ft) != 0) {
      face->Description = "none";
      face->Ascender = (px * 4 + 2) / 5;
      face->Descender = px - face->Ascender;
      return face;
    }
    face->Impl->Face = ft;
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(px));
    face->Impl->SynthBold = bold && (ft->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    face->Impl->SynthItalic = italic && (ft->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    const FT_Size_Metrics& m = ft->size->metrics;
    // Metrics are 26.6 fixed point, rounded to whole pixels. For example, 700 (10.94 px) gives
    // (700 + 32) >> 6 = 11.
    face->Ascender = static_cast<int>((m.ascender + 32) >> 6);
    face->Descender = static_cast<int>((-m.descender + 32) >> 6);
    if (FT_IS_SCALABLE(ft)) {
      const long thick = FT_MulFix(ft->underline_thickness, m.y_scale);
      face->LineThickness = std::max(1, static_cast<int>((thick + 32) >> 6));
      // FreeType's underline position is negative below the baseline, hence the negation. The top
      // row moves up by half the thickness, but never above row 1.
      face->UnderlinePos = std::max(1, static_cast<int>((-FT_MulFix(ft->underline_position, m.y_scale) + 32) >> 6) - face->LineThickness / 2);
    } else {
      // Bitmap-only faces keep LineThickness 1 and underline on the first row below the baseline.
      face->UnderlinePos = 1;
    }
    face->Description = file.Family + " " + file.Style + " (" + std::filesystem::path(file.Path).filename().string() + ")";
    return face;
  }

  // Asks for the weight and slant, then applies configuration and default substitutions. Fields
  // absent from the match leave out unchanged. The result is true only when a file path came back.
  bool Match(const std::string& family, bool bold, bool italic, TFaceFile& out) {
    if (FConfig == nullptr) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(FConfig, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(FConfig, pat, &result);
    FcPatternDestroy(pat);
    if (match == nullptr) return false;
    FcChar8* s = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch) out.Path = reinterpret_cast<const char*>(s);
    if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch) out.Family = reinterpret_cast<const char*>(s);
    if (FcPatternGetString(match, FC_STYLE, 0, &s) == FcResultMatch) out.Style = reinterpret_cast<const char*>(s);
    FcPatternGetInteger(match, FC_INDEX, 0, &out.Index);
    FcPatternDestroy(match);
    return !out.Path.empty();
  }

  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  std::map<std::tuple<std::string, int, std::uint32_t>, std::unique_ptr<TTextFace>> FFaces;
};

// A function-local static, built on the first text query and shared by the whole process.
TTextCache& Cache() {
  static TTextCache cache;
  return cache;
}

// Coverage 0..255 of a rendered FreeType bitmap (1-bit embedded strikes become 0 or 255).
TGlyph ToGlyph(FT_GlyphSlot slot) {
  TGlyph g;
  const FT_Bitmap& bm = slot->bitmap;
  g.Left = slot->bitmap_left;
  g.Top = slot->bitmap_top;
  g.Width = static_cast<int>(bm.width);
  g.Rows = static_cast<int>(bm.rows);
  g.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // Zero-filled, so pixel modes other than mono and gray stay blank.
  g.Coverage.assign(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Rows), 0);
  for (int y = 0; y < g.Rows; ++y) {
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* dst = g.Coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.Width);
    for (int x = 0; x < g.Width; ++x) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Bit 7 of each byte is the leftmost pixel. For example, x = 10 reads byte 1 with mask
        // 0x20.
        dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays > 1) {
        // Gray levels are scaled to 0..255. With 256 levels, values pass unchanged.
        dst[x] = static_cast<std::uint8_t>(src[x] * 255 / (bm.num_grays - 1));
      }
    }
  }
  return g;
}

}  // namespace

char32_t DecodeWindows1252(unsigned char Code) {
  static constexpr char16_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Bytes 0x80..0x9F are looked up in the table at Code - 0x80 (0x85 reads entry 5). Every other
  // byte is its own code point.
  return Code >= 0x80 && Code < 0xA0 ? high[Code - 0x80] : Code;
}

const TGlyph& TTextFace::Glyph(unsigned char Code) const {
  // The slot is filled before any FreeType call, so a glyph that fails to load or render stays
  // cached as empty and is never retried.
  std::unique_ptr<TGlyph>& slot = Glyphs[Code];
  if (slot) return *slot;
  slot = std::make_unique<TGlyph>();
  FT_Face ft = Impl->Face;
  if (ft == nullptr) return *slot;
  // A synthesised italic shears the outline, so it cannot use the embedded bitmaps.
  const FT_Int32 load = Impl->SynthItalic ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT;
  if (FT_Load_Char(ft, DecodeWindows1252(Code), load) != 0) return *slot;
  FT_GlyphSlot g = ft->glyph;
  if (Impl->SynthItalic && g->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // slant of about 12 degrees
    FT_Outline_Transform(&g->outline, &shear);
  }
  // Emboldening follows the shear, so it thickens the slanted outline.
  if (Impl->SynthBold) FT_GlyphSlot_Embolden(g);
  // Embedded bitmaps need no rendering step.
  if (g->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return *slot;
  *slot = ToGlyph(g);
  return *slot;
}

int TTextFace::Width(std::string_view Text) const {
  long long w = 0;
  // Advances are summed in long long, and the total is capped at INT_MAX.
  for (const char c : Text) w += Glyph(static_cast<unsigned char>(c)).Advance;
  return static_cast<int>(std::min<long long>(w, std::numeric_limits<int>::max()));
}

const char* ApplicationFontFolder() {
  // The folder is checked once per process.
  static const bool exists = std::filesystem::is_directory(WineFontFolder);
  return exists ? WineFontFolder : nullptr;
}

const TTextFace& FindTextFace(const TFont& Font) { return Cache().Find(Font); }

int TextWidth(const TFont& Font, std::string_view Text) { return FindTextFace(Font).Width(Text); }
int TextHeight(const TFont& Font) { return FindTextFace(Font).Height(); }
std::string FontFaceUsed(const TFont& Font) { return FindTextFace(Font).Description; }

}  // namespace zyl
