// Small helpers shared by the chart's source files; not part of the public interface.
#pragma once

#include <string_view>
#include <vector>

namespace zyl::rorovi_detail {

// Suppresses painting for a scope and restores the previous flag without painting.
class TPaintHold {
public:
  explicit TPaintHold(bool& Flag) : FFlag(Flag), FOld(Flag) { Flag = true; }
  ~TPaintHold() { FFlag = FOld; }
  TPaintHold(const TPaintHold&) = delete;
  TPaintHold& operator=(const TPaintHold&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

// The lines of a text, split at line feeds (a text without one is one line).
inline std::vector<std::string_view> SplitLines(std::string_view Text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = Text.find('\n', start);
    lines.push_back(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace zyl::rorovi_detail
