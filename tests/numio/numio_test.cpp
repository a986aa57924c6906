/*
 * Checks the numio text routines with GoogleTest tables covering four groups: syntax predicates
 * for digit, integer, float and fixed-point strings; parsers; float-field and exponential
 * formatters; and base-2, 8 and 16 digit writers. The parsers take a 1-based position by reference
 * and leave it one past the last character they read. Each row pairs an input with the expected
 * result and, for parsers, the final position. The last test feeds formatter output back into the
 * parsers, so both halves must agree on digit order and padding.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "numio/numio.hpp"

namespace zyl {
namespace {

// Short aliases keep each table row on one line; dsSystem is spelled out where used because its
// meaning depends on the locale.
constexpr auto Dot = TDecPSep::dsDot;
constexpr auto Comma = TDecPSep::dsComma;
constexpr auto Both = TDecPSep::dsBoth;

TEST(NumIOSyntax, DigitStrings) {
  // A string counts as digits of a base only if it is nonempty and every character belongs to that
  // base, so "8" passes only the hex check and a blank or a sign fails all three.
  const struct { const char* text; bool bin, oct, hex; } cases[] = {
      {"0101", true, true, true},   {"17", false, true, true},   {"9aF", false, false, true},
      {"", false, false, false},    {"12G", false, false, false}, {" 1", false, false, false},
      {"-1", false, false, false},  {"8", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBinString(c.text), c.bin) << c.text;
    EXPECT_EQ(IsOctString(c.text), c.oct) << c.text;
    EXPECT_EQ(IsHexString(c.text), c.hex) << c.text;
  }
}

TEST(NumIOSyntax, IntString) {
  // One optional sign, then at least one decimal digit, then nothing else: leading zeros pass,
  // while a lone sign, a trailing sign or a separator fails.
  const struct { const char* text; bool ok; } cases[] = {
      {"0", true},  {"-12", true}, {"+7", true},  {"007", true}, {"", false},
      {"-", false}, {"+", false},  {"1-", false}, {"1.0", false}, {" 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsIntString(c.text), c.ok) << c.text;
}

TEST(NumIOSyntax, FloatString) {
  // The check accepts a valid prefix and ignores what follows ("12x", or "1E5" when exponents are
  // off), but a second separator or a broken exponent after E fails. Leading blanks are skipped,
  // but a blank after the sign is not. Exponents of 5000 and 4201 are rejected while -4200 passes.
  const struct { const char* text; bool exp; TDecPSep sep; bool ok; } cases[] = {
      {"1,5", false, Comma, true},     {"1.5", false, Comma, true},   // "1" then unexamined text
      {"1,5", false, Dot, true},       {"1.5", false, Both, true},
      {"1,5", false, Both, true},      {"1.5.3", false, Both, false},  // second separator
      {"1E5", true, Dot, true},        {"-2.5e-3", true, Dot, true},
      {"1E", true, Dot, true},         {"E5", true, Dot, false},
      {"1E5000", true, Dot, false},    {"1E-4200", true, Dot, true},
      {"1E4201", true, Dot, false},    {"1E5", false, Dot, true},     // "1", then text
      {"12x", false, Dot, true},       {"", false, Dot, false},
      {"  -3", false, Dot, true},      {"- 3", false, Dot, false},
      {"-", false, Dot, false},        {".", false, Dot, true},
      {"-.", false, Both, true},       {"1E ", true, Dot, false},
      {"1E+", true, Dot, true},        {"1E+-", true, Dot, false},
      {"1.E5", true, Dot, true},       {"1,E5", true, Dot, true},
      {"1e5.", true, Dot, true},       {"1.,", false, Both, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsFloatString(c.text, c.exp, c.sep), c.ok) << c.text << " exp=" << c.exp;
}

TEST(NumIOSyntax, FixPointString) {
  // Unlike the float check, the whole text must match: optional sign, digits and at most one
  // separator of the chosen kind, with no blanks and no exponent; a lone sign or separator still
  // passes.
  const struct { const char* text; TDecPSep sep; bool ok; } cases[] = {
      {"-12.50", Both, true}, {"1e5", Both, false}, {"-", Both, true},   {"", Both, false},
      {".", Both, true},      {"+,5", Both, true},  {"1.2.3", Both, false}, {"1,5", Dot, false},
      {"1.5", Comma, false},  {"1,5", Comma, true}, {"12.", Dot, true},  {"--1", Both, false},
      {" 1", Both, false},    {"1-", Both, false},  {"1.-", Both, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFixPointString(c.text, c.sep), c.ok) << c.text;
}

TEST(NumIOSyntax, SystemSeparatorFollowsTheLocale) {
  // The test process runs in the "C" locale, whose separator is ".".
  EXPECT_EQ(ResolveDecPSep(TDecPSep::dsSystem), Dot);
  // Once dsSystem resolves to the dot, the fixed-point check behaves exactly like the Dot rows
  // above.
  EXPECT_TRUE(IsFixPointString("1.5", TDecPSep::dsSystem));
  EXPECT_FALSE(IsFixPointString("1,5", TDecPSep::dsSystem));
  EXPECT_EQ(ResolveDecPSep(Comma), Comma);
}

TEST(NumIOParse, IntegerParsersWithFinalPosition) {
  using Parser = std::int32_t (*)(std::string_view, int&);
  // Each row gives the start position, the int32 result and the final position. "1FFFFFFFF" keeps
  // only the low 32 bits. A start past the end returns 0 and leaves pos alone, while -4 is read as
  // 1. " $1" stops at "$" because the prefix is only honoured at position 1.
  const struct { Parser parse; const char* text; int pos, value, end; } cases[] = {
      {ParseHex, "$1F", 1, 31, 4},         {ParseHex, "1G", 1, 1, 2},
      {ParseHex, "FFFFFFFF", 1, -1, 9},    {ParseHex, "1FFFFFFFF", 1, -1, 10},  // wraps
      {ParseHex, "80000000", 1, INT32_MIN, 9},
      {ParseHex, "ff", 1, 255, 3},         {ParseHex, "", 1, 0, 1},
      {ParseHex, "  A", 1, 10, 4},         {ParseHex, "   ", 1, 0, 3},  // blanks stop at the last
      {ParseHex, " $1", 1, 0, 2},          {ParseHex, "x$1", 2, 0, 2},   // "$" only at position 1
      {ParseHex, "12", 9, 0, 9},           {ParseHex, "12", -4, 0x12, 3},
      {ParseOct, "777", 1, 511, 4},        {ParseOct, "78", 1, 7, 2},
      {ParseOct, "37777777777", 1, -1, 12},
      {ParseBin, "101", 1, 5, 4},          {ParseBin, "1012", 1, 5, 4},
      {ParseBin, "a", 1, 0, 1},            {ParseBin, "x101", 2, 5, 5},
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(c.parse(c.text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(NumIOParse, FloatValuesAndFinalPosition) {
  // Overflow clamps to plus or minus 1.7e308 even in long double, while 1E-400 survives and
  // 1E-5000 becomes 0. A second separator ("1.5.3") returns 0 with pos on it. A bare "E" or "E-"
  // is consumed, but the value keeps its mantissa.
  const struct { const char* text; bool exp; TDecPSep sep; long double value; int end; } cases[] = {
      {"1,5", false, Both, 1.5L, 4},        {"12.", false, Dot, 12.0L, 4},
      {"abc", false, Dot, 0.0L, 1},         {"1E400", true, Dot, 1.7e308L, 6},
      {"-1E400", true, Dot, -1.7e308L, 7},  {"1E-400", true, Dot, 1e-400L, 7},
      {"1E5000", true, Dot, 1.7e308L, 7},   {"1E-5000", true, Dot, 0.0L, 8},
      {"  -2.5e-3x", true, Dot, -2.5e-3L, 10}, {"+4", false, Dot, 4.0L, 3},
      {"1E", true, Dot, 1.0L, 3},           {"1E-", true, Dot, 1.0L, 4},
      {"1.E2", true, Dot, 100.0L, 5},       {".5", false, Dot, 0.5L, 3},
      {"1,5", false, TDecPSep::dsSystem, 1.0L, 2},  // dsSystem accepts no separator here
      {"1.5", false, Comma, 1.0L, 2},       {"7E3", false, Dot, 7.0L, 2},
      {"1.5.3", false, Both, 0.0L, 4},      {"-", false, Dot, 0.0L, 2},
      {"2e+3", true, Dot, 2000.0L, 5},      {"1e00002", true, Dot, 100.0L, 8},
  };
  for (const auto& c : cases) {
    int pos = 1;
    EXPECT_EQ(ParseFloat(c.text, c.exp, c.sep, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// ParseDouble rounds the decimal text straight to double rather than via the extended value. 2^53
// + 1 lies halfway between doubles and goes to the even one. 4.9e-324 keeps the smallest
// subnormal, and 1E-400 underflows to zero.
TEST(NumIOParse, FloatConversionIsCorrectlyRounded) {
  int pos = 1;
  EXPECT_EQ(ParseFloat("0.1", false, Dot, pos), 0.1L);  // the extended value, not 0.1 widened
  const struct { const char* text; double value; } cases[] = {
      {"0.1", 0.1},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"9007199254740993", 9007199254740992.0},  // halfway: ties to even
      {"1.7976931348623157e308", 1.7e308},       // clamped
      {"4.9e-324", 4.9e-324},
      {"1E-400", 0.0},                           // underflow
  };
  for (const auto& c : cases) {
    pos = 1;
    EXPECT_EQ(ParseDouble(c.text, true, Dot, pos), c.value) << c.text;
  }
}

TEST(NumIOParse, OverlongTextStaysExact) {
  // Thousands of digits: 1 followed by 3000 zeros, scaled back by the exponent.
  const std::string big = "1" + std::string(3000, '0') + "E-3000";
  int pos = 1;
  // The 3000 trailing zeros and the exponent cancel exactly, and pos ends one past the whole text.
  EXPECT_EQ(ParseDouble(big, true, Dot, pos), 1.0);
  EXPECT_EQ(pos, static_cast<int>(big.size()) + 1);
  const std::string tiny = "0." + std::string(5000, '0') + "1";
  pos = 1;
  // The value is near 1e-5001, below the long double range, so the result is zero rather than a
  // tiny number.
  EXPECT_EQ(ParseFloat(tiny, false, Dot, pos), 0.0L);
  pos = 1;
  EXPECT_EQ(ParseFloat(std::string(5000, '9'), false, Dot, pos), 1.7e308L);
  EXPECT_TRUE(IsFloatString("1E" + std::string(4000, '0') + "4200", true, Dot));
}

TEST(NumIOFormat, FloatField) {
  // A negative d selects exponential form with w - 6 significant digits (a sign slot, the point
  // and a four-character exponent), at least 2 and at most 18. A negative w pads with zeros
  // instead of blanks. A three-digit exponent fills the field with stars. Fixed form rounds ties
  // to even and never truncates. NAN and INF are right-aligned with blanks.
  const struct { int w, d; long double x; const char* text; } cases[] = {
      {12, -2, 1234.5L, " 1.23450E+03"},  {1, 2, 1234.567L, "1234.57"},
      {-8, 2, -5.2L, "-0005.20"},          {-8, 2, 5.2L, "00005.20"},
      {8, 2, -5.2L, "   -5.20"},           {-1, 2, -5.2L, "-5.20"},
      {12, -2, -1234.5L, "-1.23450E+03"},  {12, -2, 1.5e-7L, " 1.50000E-07"},
      {12, -2, 0.0L, " 0.00000E+00"},      {12, -2, 1e100L, "************"},
      {12, -2, -1e-100L, "************"},  {2, -2, 3.14159L, " 3.1E+00"},   // 2 digits at least
      {-12, -2, 1234.5L, "01.23450E+03"},  {1, 0, 2.5L, "2"},  {1, 0, 3.5L, "4"},
      {5, 1, 0.05L, "  0.1"},  {1, 3, -0.0004L, "-0.000"},  {6, 0, 1e20L, "100000000000000000000"},
      {6, 2, NAN, "   NAN"},  {-6, 2, -INFINITY, "  -INF"},  {1, -2, INFINITY, "INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloatField(c.w, c.d, c.x), c.text) << c.w << "," << c.d;
  }
  // 18 significant digits at most; the wider field is padded.
  EXPECT_EQ(FormatFloatField(30, -2, 1.0L),
            std::string(7, ' ') + "1." + std::string(17, '0') + "E+00");
  // Every exponent of the extended range keeps a well-formed exponential text.
  EXPECT_EQ(FormatExponential(6, 1e300L), " 1.00000E+300");
  // FormatExponential takes the digit count directly and widens the exponent as needed, here to
  // four digits.
  EXPECT_EQ(FormatExponential(3, -LDBL_MAX), "-1.19E+4932");
  // Exponents below 100 keep two digits with a leading zero.
  EXPECT_EQ(FormatExponential(4, 2.5e-5L), " 2.500E-05");
  // Huge fixed-point fields are written in full.
  EXPECT_EQ(FormatFloatField(1, 1, LDBL_MAX).size(), 4935u);
}

// Every value, including widened doubles, a subnormal, 1e-4000L and LDBL_MAX, is checked at 2 to
// 18 significant digits against printf's %LE with digits - 1 decimals.
TEST(NumIOFormat, ExponentialDigitsMatchTheCLibrary) {
  // Correctly rounded (ties to even) at every length, whether the value is a double or not.
  for (long double x : {1.0L, 0.125L, -2.5e-7L, 9.5L, 0.05L, 123456789.0L, 1e300L, -1e-300L,
                        static_cast<long double>(1e300), static_cast<long double>(-1.7976931348623157e308),
                        static_cast<long double>(4.9e-324), static_cast<long double>(2.2250738585072014e-308),
                        static_cast<long double>(0.1), 1e-4000L, LDBL_MAX})
    for (int digits = 2; digits <= 18; ++digits) {
      char want[64];
      std::snprintf(want, sizeof want, "%.*LE", digits - 1, x);
      std::string got = FormatExponential(digits, x);
      // FormatExponential reserves a blank for the sign of non-negative values and snprintf writes
      // none, so the blank is dropped before comparing.
      if (got.front() == ' ') got.erase(0, 1);
      EXPECT_EQ(got, want) << digits;
    }
}

TEST(NumIOFormat, DigitsOfBases) {
  // The count selects that many low-order digits, zero-padded, so higher digits are cut off
  // ("BC"). A count of zero or below yields one digit. Larger counts are clamped, to 16 for hex
  // and 11 for octal in these rows.
  const struct { std::string text, expected; } cases[] = {
      {HexDigits(255, 8), "000000FF"},    {HexDigits(0xFFFFFFFFu, 8), "FFFFFFFF"},
      {HexDigits(0xABCu, 2), "BC"},       {HexDigits(1, 40), "0000000000000001"},
      {OctDigits(8, 11), "00000000010"},  {OctDigits(0xFFFFFFFFu, 11), "37777777777"},
      {OctDigits(8, 99), "00000000010"},  {BinDigits(5, 0), "1"},
      {BinDigits(5, -3), "1"},            {BinDigits(0x80000000u, 32), "1" + std::string(31, '0')},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(NumIOFormat, DigitsRoundTripThroughParsers) {
  // The parsers return int32, so patterns from 0x80000000 upward come back negative and are cast
  // back to uint32 before comparing.
  for (std::uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    int pos = 1;
    EXPECT_EQ(static_cast<std::uint32_t>(ParseHex(HexDigits(v, 8), pos)), v);
    pos = 1;
    EXPECT_EQ(static_cast<std::uint32_t>(ParseOct(OctDigits(v, 11), pos)), v);
    pos = 1;
    EXPECT_EQ(static_cast<std::uint32_t>(ParseBin(BinDigits(v, 32), pos)), v);
  }
}

}  // namespace
}  // namespace zyl
