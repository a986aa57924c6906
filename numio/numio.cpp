#include "numio/numio.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/calendar.hpp"

namespace zyl {
namespace {

constexpr std::string_view DigitTable = "0123456789ABCDEF";
constexpr int MaxExponent = 4200;  // larger exponents make a float text invalid

constexpr char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Value of c as a digit of Base (either case), or -1.
constexpr int DigitValue(char c, int Base) {
  const auto at = DigitTable.find(Upper(c));
  return (at != std::string_view::npos && static_cast<int>(at) < Base) ? static_cast<int>(at) : -1;
}

bool AllDigitsOf(std::string_view Text, int Base) {
  return !Text.empty() &&
         std::all_of(Text.begin(), Text.end(), [Base](char c) { return DigitValue(c, Base) >= 0; });
}

bool AcceptsSeparator(TDecPSep Sep, char c) {
  switch (Sep) {
    case TDecPSep::dsDot: return c == '.';
    case TDecPSep::dsComma: return c == ',';
    case TDecPSep::dsBoth: return c == '.' || c == ',';
    case TDecPSep::dsSystem: break;
  }
  return false;
}

// 0-based scanning start from a 1-based position; positions before the text start at its
// first character.
std::size_t StartIndex(int Pos) { return Pos < 1 ? 0 : static_cast<std::size_t>(Pos) - 1; }
int PositionOf(std::size_t Index) {
  return Index >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(Index) + 1;
}

// --- Float recogniser ---------------------------------------------------------------------------

// Character classes and states of the recogniser. States 1..8 read; Accept stops with success,
// Error with failure; ExpOrAccept is state 6 when an exponent is allowed, else Accept.
enum CharClass { ccSep, ccDigit, ccE, ccSign, ccBlank, ccOther };
constexpr int Error = 0, Accept = 9, ExpOrAccept = -1;
constexpr int Transition[8][6] = {
    //  sep   digit E            sign    blank   other
    {4, 3, Error, 2, 1, Error},                       // 1 start
    {4, 3, Error, Error, Error, Error},               // 2 after sign
    {4, 3, ExpOrAccept, Accept, Accept, Accept},      // 3 integer digits
    {Error, 5, ExpOrAccept, Accept, Accept, Accept},  // 4 after separator
    {Error, 5, ExpOrAccept, Accept, Accept, Accept},  // 5 fraction digits
    {Error, 8, Error, 7, Error, Accept},              // 6 after E
    {Error, 8, Error, Error, Error, Accept},          // 7 after exponent sign
    {Accept, 8, Accept, Accept, Accept, Accept},      // 8 exponent digits
};

CharClass ClassOf(char c, TDecPSep Sep) {
  if (AcceptsSeparator(Sep, c)) return ccSep;
  if (IsDigit(c)) return ccDigit;
  if (c == 'E') return ccE;
  if (c == '+' || c == '-') return ccSign;
  if (c == ' ') return ccBlank;
  return ccOther;
}

// What the recogniser read: the number split into the parts a decimal conversion needs.
struct FloatScan {
  bool Accepted = false;
  std::size_t Stop = 0;  // 0-based index of the character at which it stopped
  bool Negative = false;
  std::string Mantissa;   // digits and at most one "."
  std::string Exponent;   // sign and digits, as written
  int ExponentValue = 0;  // saturating just beyond +-MaxExponent
  [[nodiscard]] bool ExponentTooLarge() const { return std::abs(ExponentValue) > MaxExponent; }
};

FloatScan ScanFloat(std::string_view Text, bool AllowExp, TDecPSep Sep, std::size_t i) {
  FloatScan r;
  int state = 1;
  int magnitude = 0;
  for (;; ++i) {
    const char c = i < Text.size() ? Upper(Text[i]) : 'Z';  // "Z" marks the end
    const CharClass cls = ClassOf(c, Sep);
    int next = Transition[state - 1][cls];
    if (next == ExpOrAccept) next = AllowExp ? 6 : Accept;
    if (next == Accept || next == Error) {
      r.Accepted = next == Accept;
      r.Stop = i;
      return r;
    }
    if (next >= 6) {  // inside the exponent
      if (cls == ccDigit) {
        magnitude = std::min(magnitude * 10 + (c - '0'), MaxExponent + 1);
        r.ExponentValue = r.Exponent.starts_with('-') ? -magnitude : magnitude;
      }
      if (cls != ccE) r.Exponent += c;
    } else if (cls == ccSep) {
      r.Mantissa += '.';
    } else if (cls == ccDigit) {
      r.Mantissa += c;
    } else if (c == '-') {
      r.Negative = true;  // blanks and "+" add nothing to the value
    }
    state = next;
  }
}

// Decimal exponent of the leading significant digit of Mantissa (1 for "1.5", 0 for "0.5",
// -1 for "0.05"); only its sign matters, to tell overflow from underflow.
long long LeadingExponent(std::string_view Mantissa) {
  const auto point = std::min(Mantissa.find('.'), Mantissa.size());
  const auto first = Mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return first < point ? static_cast<long long>(point - first)
                       : -static_cast<long long>(first - point - 1);
}

// The scanned number converted exactly (std::from_chars, locale-free) and clamped.
template <class F>
F ConvertScan(const FloatScan& s) {
  if (!s.Accepted || s.Mantissa.find_first_of("0123456789") == std::string::npos) return F{0};
  std::string text = s.Mantissa;
  if (text.back() == '.') text += '0';
  // The whole exponent is converted, also beyond 4200, so that 1E-5000 reads as the 0 it is.
  // A trailing "E" or "E-" without digits stands for exponent 0.
  if (s.Exponent.find_first_of("0123456789") != std::string::npos) text += 'e' + s.Exponent;
  constexpr F Max = static_cast<F>(MaxParsedMagnitude);
  F value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    value = LeadingExponent(s.Mantissa) + s.ExponentValue > 0 ? Max : F{0};
  } else if (ec != std::errc{}) {
    value = F{0};
  }
  value = std::min(value, Max);
  return s.Negative ? -value : value;
}

template <class F>
F ParseFloatAs(std::string_view Text, bool AllowExp, TDecPSep Sep, int& Pos) {
  const FloatScan s = ScanFloat(Text, AllowExp, Sep, StartIndex(Pos));
  Pos = PositionOf(s.Stop);
  return ConvertScan<F>(s);
}

std::int32_t ParseInBase(std::string_view Text, int& Pos, int Base) {
  std::size_t i = StartIndex(Pos);
  while (i + 1 < Text.size() && Text[i] == ' ') ++i;
  std::uint32_t result = 0;  // wraps around like a 32-bit register
  for (; i < Text.size(); ++i) {
    if (Base == 16 && i == 0 && Text[i] == '$') continue;
    const int d = DigitValue(Text[i], Base);
    if (d < 0) break;
    result = result * static_cast<std::uint32_t>(Base) + static_cast<std::uint32_t>(d);
  }
  Pos = PositionOf(i);
  return static_cast<std::int32_t>(result);
}

std::string Digits(std::uint32_t Value, int Count, int MaxCount, unsigned Bits) {
  const int n = std::clamp(Count, 1, MaxCount);
  const std::uint32_t mask = (1u << Bits) - 1;
  std::string s(static_cast<std::size_t>(n), '0');
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    *it = DigitTable[Value & mask];
    Value >>= Bits;
  }
  return s;
}

std::string NonFinite(long double X) { return std::isnan(X) ? "NAN" : (X < 0 ? "-INF" : "INF"); }

// An exponential text in pieces: " " or "-", "d.ddd", "+" or "-", the exponent digits. The
// pieces view the caller's buffer.
struct ExpParts {
  char Sign;
  std::string_view Mantissa;  // d.ddd
  char ExpSign;
  std::string_view ExpDigits;  // at least two digits
};
using ExpBuffer = std::array<char, 64>;

ExpParts SplitExponential(int Digits, long double X, ExpBuffer& buf) {
  const int n = std::clamp(Digits, 2, 18);
  // A value that is a double (every tick value, most stored values) goes through the double
  // conversion: the same correctly rounded digits, without the extended conversion's cost, which
  // grows with the exponent.
  const auto d = static_cast<double>(X);
  const auto res =
      static_cast<long double>(d) == X
          ? std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::scientific, n - 1)
          : std::to_chars(buf.data(), buf.data() + buf.size(), X, std::chars_format::scientific, n - 1);
  std::string_view t(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  ExpParts p{' ', {}, '+', {}};
  if (t.front() == '-') {
    p.Sign = '-';
    t.remove_prefix(1);
  }
  const auto e = t.find('e');
  p.Mantissa = t.substr(0, e);
  p.ExpSign = t[e + 1];
  p.ExpDigits = t.substr(e + 2);
  return p;
}

// The pieces with the exponent digits Exp, right-aligned in Width characters. Put together on
// the stack and copied into the string at once: axis labels are written by the thousand.
std::string JoinExponential(const ExpParts& p, std::string_view Exp, std::size_t Width) {
  std::array<char, 32> text;  // sign, at most 19 mantissa characters, "E", sign, 4 digits
  char* end = text.data();
  *end++ = p.Sign;
  end = std::copy(p.Mantissa.begin(), p.Mantissa.end(), end);
  *end++ = 'E';
  *end++ = p.ExpSign;
  end = std::copy(Exp.begin(), Exp.end(), end);
  const auto len = static_cast<std::size_t>(end - text.data());
  if (Width <= len) return std::string(text.data(), len);
  std::string s(Width - len, ' ');
  s.append(text.data(), len);
  return s;
}

// X with Decimals decimals. Everyday numbers fit a small buffer; the largest long double needs
// 4933 integer digits besides the decimals.
std::string FixedText(long double X, int Decimals) {
  std::array<char, 128> small;
  auto res = std::to_chars(small.data(), small.data() + small.size(), X, std::chars_format::fixed,
                           Decimals);
  if (res.ec == std::errc{}) return std::string(small.data(), res.ptr);
  std::string s(4950 + static_cast<std::size_t>(Decimals), '\0');
  res = std::to_chars(s.data(), s.data() + s.size(), X, std::chars_format::fixed, Decimals);
  s.resize(static_cast<std::size_t>(res.ptr - s.data()));
  return s;
}

std::string PadLeft(std::string s, long long Width, char Fill = ' ') {
  if (static_cast<long long>(s.size()) < Width)
    s.insert(0, static_cast<std::size_t>(Width) - s.size(), Fill);
  return s;
}

}  // namespace

TDecPSep ResolveDecPSep(TDecPSep Sep) {
  if (Sep != TDecPSep::dsSystem) return Sep;
  return DecimalSeparator() == '.' ? TDecPSep::dsDot : TDecPSep::dsComma;
}

bool IsDecimalSeparator(TDecPSep Sep, char c) { return AcceptsSeparator(ResolveDecPSep(Sep), c); }

bool IsBinString(std::string_view Text) { return AllDigitsOf(Text, 2); }
bool IsOctString(std::string_view Text) { return AllDigitsOf(Text, 8); }
bool IsHexString(std::string_view Text) { return AllDigitsOf(Text, 16); }

bool IsIntString(std::string_view Text) {
  if (Text.empty()) return false;
  const bool sign = Text.front() == '+' || Text.front() == '-';
  if (sign && Text.size() == 1) return false;
  return std::all_of(Text.begin() + (sign ? 1 : 0), Text.end(), IsDigit);
}

bool IsFloatString(std::string_view Text, bool AllowExp, TDecPSep Sep) {
  if (Text.empty()) return false;
  const FloatScan s = ScanFloat(Text, AllowExp, ResolveDecPSep(Sep), 0);
  return s.Accepted && !s.ExponentTooLarge();
}

bool IsFixPointString(std::string_view Text, TDecPSep Sep) {
  Sep = ResolveDecPSep(Sep);
  enum { Start, AfterSign, AfterSep, IntDigits, FracDigits };
  int state = Start;
  for (const char c : Text) {
    const bool sep = AcceptsSeparator(Sep, c);
    if (IsDigit(c)) {
      state = (state == AfterSep || state == FracDigits) ? FracDigits : IntDigits;
    } else if (sep && state != AfterSep && state != FracDigits) {
      state = AfterSep;
    } else if ((c == '+' || c == '-') && state == Start) {
      state = AfterSign;
    } else {
      return false;
    }
  }
  return !Text.empty();
}

std::int32_t ParseBin(std::string_view Text, int& Pos) { return ParseInBase(Text, Pos, 2); }
std::int32_t ParseOct(std::string_view Text, int& Pos) { return ParseInBase(Text, Pos, 8); }
std::int32_t ParseHex(std::string_view Text, int& Pos) { return ParseInBase(Text, Pos, 16); }

long double ParseFloat(std::string_view Text, bool AllowExp, TDecPSep Sep, int& Pos) {
  return ParseFloatAs<long double>(Text, AllowExp, Sep, Pos);
}

double ParseDouble(std::string_view Text, bool AllowExp, TDecPSep Sep, int& Pos) {
  return ParseFloatAs<double>(Text, AllowExp, Sep, Pos);
}

std::string FormatExponential(int Digits, long double X) {
  if (!std::isfinite(X)) return NonFinite(X);
  ExpBuffer buf;
  const ExpParts p = SplitExponential(Digits, X, buf);
  return JoinExponential(p, p.ExpDigits, 0);
}

std::string FormatFloatField(int Width, int Decimals, long double X) {
  const long long w = std::llabs(static_cast<long long>(Width));
  if (!std::isfinite(X)) return PadLeft(NonFinite(X), w);
  std::string s;
  if (Decimals < 0) {
    // Sign, mantissa and a two-digit exponent in a field of w; a wider exponent overflows it.
    ExpBuffer buf;
    const ExpParts p = SplitExponential(static_cast<int>(std::min(w + 2 - 8, 18LL)), X, buf);
    const bool fits = p.ExpDigits.size() <= 2;
    s = JoinExponential(p, p.ExpDigits.substr(p.ExpDigits.size() - 2), static_cast<std::size_t>(w));
    if (!fits) s.assign(s.size(), '*');
  } else {
    s = PadLeft(FixedText(X, Decimals), w);
  }
  if (Width < 0) {
    // Zero padding: the blanks become zeros and a sign behind them moves to the front.
    const auto digits = s.find_first_not_of(' ');
    std::fill_n(s.begin(), digits, '0');
    if (s[digits] == '-') {
      s[digits] = '0';
      s[0] = '-';
    }
  }
  return s;
}

std::string HexDigits(std::uint32_t Value, int Count) { return Digits(Value, Count, 16, 4); }
std::string OctDigits(std::uint32_t Value, int Count) { return Digits(Value, Count, 11, 3); }
std::string BinDigits(std::uint32_t Value, int Count) { return Digits(Value, Count, 32, 1); }

}  // namespace zyl
