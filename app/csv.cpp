/*
 * Implements TCsvReader. The constructor opens the file and takes its first non-blank line as the
 * header, and Next then returns each later non-blank line split at commas. The cells are views
 * into the reader's line buffer, so they stay valid only until the next call to Next. Number
 * parses a single cell on demand. Every error goes through Fail, which names the file, the line
 * counted from the start of the file, and an optional 1-based column.
 */
#include "app/csv.hpp"

#include <charconv>
#include <cmath>
#include <unordered_set>

namespace zyl::cli {
namespace {

std::string_view Trim(std::string_view s) {
  // Carriage returns count as blanks, so files with CRLF line ends read the same as LF files.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  // Only an enclosing pair of double quotes is removed; a lone quote stays part of the name.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

TCsvReader::TCsvReader(const std::string& path) : FPath(path), FIn(path) {
  if (!FIn) throw EInputError(path + ": cannot open the file");
  std::vector<std::string_view> cells;
  // Blank lines before the header are skipped but still counted, so reported line numbers match
  // the file.
  while (std::getline(FIn, FBuffer)) {
    ++FLine;
    if (!Trim(FBuffer).empty()) break;
  }
  if (Trim(FBuffer).empty()) throw EInputError(path + ": no header row");
  Split(cells);
  std::unordered_set<std::string> seen;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    std::string name(Unquote(cells[c]));
    if (name.empty()) Fail(static_cast<int>(c), "empty column name");
    if (!seen.insert(name).second) Fail(static_cast<int>(c), "repeated column name \"" + name + "\"");
    FHeader.push_back(std::move(name));
  }
}

int TCsvReader::Find(std::string_view name) const {
  for (std::size_t c = 0; c < FHeader.size(); ++c)
    if (FHeader[c] == name) return static_cast<int>(c);
  return -1;
}

void TCsvReader::Split(std::vector<std::string_view>& cells) {
  cells.clear();
  std::string_view rest(FBuffer);
  for (;;) {
    // An empty line would give one empty cell, and a trailing comma gives an extra empty cell.
    const std::size_t comma = rest.find(',');
    cells.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

bool TCsvReader::Next(std::vector<std::string_view>& cells) {
  while (std::getline(FIn, FBuffer)) {
    ++FLine;
    if (Trim(FBuffer).empty()) continue;
    Split(cells);
    if (cells.size() != FHeader.size())
      Fail(-1, "row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(FHeader.size()));
    return true;
  }
  // bad() separates a read failure from the normal end of the file.
  if (FIn.bad()) Fail(-1, "read error");
  return false;
}

double TCsvReader::Number(const std::vector<std::string_view>& cells, int column) const {
  std::string_view s = cells[static_cast<std::size_t>(column)];
  if (s.empty()) Fail(column, "empty cell");
  // from_chars accepts a leading minus but not a plus, so one plus is stripped first: +5 and -5
  // parse, while +-5 and ++5 are refused.
  std::string_view digits = s.front() == '+' ? s.substr(1) : s;
  if (digits.size() != s.size() && !digits.empty() && (digits.front() == '-' || digits.front() == '+'))
    Fail(column, "not a number \"" + std::string(s) + "\"");  // one sign at most
  double v = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  const bool whole = end == digits.data() + digits.size();
  // A well-formed but too large number, e.g. 1e999, is reported as out of range rather than as not
  // a number.
  if (ec == std::errc::result_out_of_range && whole)
    Fail(column, "number out of range \"" + std::string(s) + "\"");
  if (ec != std::errc() || !whole) Fail(column, "not a number \"" + std::string(s) + "\"");
  // from_chars reads inf and nan, and these are refused here.
  if (!std::isfinite(v)) Fail(column, "non-finite number \"" + std::string(s) + "\"");
  return v;
}

void TCsvReader::Fail(int column, const std::string& what) const {
  std::string where = FPath + ":" + std::to_string(FLine);
  if (column >= 0) where += ":" + std::to_string(column + 1);
  throw EInputError(where + ": " + what);
}

}  // namespace zyl::cli
