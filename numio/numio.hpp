// Number text of the numeric input control: syntax tests for each input format, parsers for
// floating-point, hexadecimal, octal and binary text, and fixed-width formatters. Pure string
// work on 8-bit text: nothing here draws, and syntax problems show in the result, never as an
// exception.
//
// Text positions are 1-based character indices passed by reference; parsers advance them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/zylbase.hpp"

namespace zyl {

// Input format of TNumIO2: the syntax its text must keep and the way Value is written.
enum class TInFormat : std::uint8_t {
  itExp, itFloat, itFixPoint, itInt, itHex, itOct, itBin, itDynamic
};

// Parsed floating-point values are clamped to +-MaxParsedMagnitude.
inline constexpr long double MaxParsedMagnitude = 1.7e308L;

// dsSystem resolved through the locale: dsDot when its decimal separator is ".", else dsComma.
[[nodiscard]] TDecPSep ResolveDecPSep(TDecPSep Sep);

// Whether c is a decimal separator that Sep (resolved) accepts.
[[nodiscard]] bool IsDecimalSeparator(TDecPSep Sep, char c);

// --- Syntax tests (true = acceptable) ---------------------------------------------------------

// Non-empty and made of "0"/"1", "0".."7", or hexadecimal digits (either case) only.
[[nodiscard]] bool IsBinString(std::string_view Text);
[[nodiscard]] bool IsOctString(std::string_view Text);
[[nodiscard]] bool IsHexString(std::string_view Text);

// An optional sign and digits; a lone sign is not an integer.
[[nodiscard]] bool IsIntString(std::string_view Text);

// A floating-point number at the start of Text, the way ParseFloat reads it: blanks, a sign,
// digits with one separator accepted by Sep, and (with AllowExp) an exponent of at most 4200 in
// magnitude. What follows the number is not examined, so "12x" is acceptable.
[[nodiscard]] bool IsFloatString(std::string_view Text, bool AllowExp, TDecPSep Sep);

// A fixed-point number filling the whole text: optional sign, digits, one separator accepted by
// Sep. No exponent and no blanks; a lone sign or a lone separator is acceptable, "" is not.
[[nodiscard]] bool IsFixPointString(std::string_view Text, TDecPSep Sep);

// --- Parsers ----------------------------------------------------------------------------------

// Reads digits of the base from Pos after skipping blanks (ParseHex also skips a "$" at position
// 1) and leaves Pos on the first character that is not a digit (or past the end). The value
// wraps around in 32 bits: "FFFFFFFF" gives -1. No digits give 0.
[[nodiscard]] std::int32_t ParseBin(std::string_view Text, int& Pos);
[[nodiscard]] std::int32_t ParseOct(std::string_view Text, int& Pos);
[[nodiscard]] std::int32_t ParseHex(std::string_view Text, int& Pos);

// The number that IsFloatString recognises, read from Pos; dsSystem accepts no separator here.
// Pos is left on the character at which recognition stopped. Text that is not a number gives 0;
// the result is clamped to +-MaxParsedMagnitude, and underflow gives 0.
[[nodiscard]] long double ParseFloat(std::string_view Text, bool AllowExp, TDecPSep Sep, int& Pos);

// ParseFloat rounded once, straight from the decimal text to double (no double rounding through
// the extended type): what a double property reads back from its text.
[[nodiscard]] double ParseDouble(std::string_view Text, bool AllowExp, TDecPSep Sep, int& Pos);

// --- Formatters -------------------------------------------------------------------------------

// X in a field of |Width| characters. Decimals >= 0: fixed point, rounded to nearest, "." as
// separator, right-aligned, never cut. Decimals < 0: exponential, |Width| + 2 - 8 significant
// digits (2..18), a blank or "-" in front and a two-digit exponent, "1.23450E+03"; an exponent of
// three or more digits does not fit the field, which is then filled with "*". Width < 0 pads
// with zeros instead of blanks, the sign in front ("-0005.20"). NaN and infinities are written
// as "NAN", "INF", "-INF" right-aligned in the field.
[[nodiscard]] std::string FormatFloatField(int Width, int Decimals, long double X);

// X in exponential form with Digits significant digits (clamped to 2..18), a blank or "-" in
// front and as many exponent digits as the value needs, at least two: " 1.23450E+03",
// "-1.0E+300". The form FormatFloatField writes, without its field overflow.
[[nodiscard]] std::string FormatExponential(int Digits, long double X);

// The lowest Count digits of Value (unsigned), leading zeros included: HexDigits(255, 8) =
// "000000FF". Count is limited to 16, 11 and 32; a count below 1 writes one digit.
[[nodiscard]] std::string HexDigits(std::uint32_t Value, int Count);
[[nodiscard]] std::string OctDigits(std::uint32_t Value, int Count);
[[nodiscard]] std::string BinDigits(std::uint32_t Value, int Count);

}  // namespace zyl
