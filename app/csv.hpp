// A small reader for numeric CSV files with a header row, as membl and the window read them:
// cells separated by commas, surrounding blanks ignored, names optionally in double quotes
// (without commas inside), numbers in C notation. Every problem is an EInputError naming file,
// line and column.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zyl::cli {

class EInputError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TCsvReader {
public:
  // Opens the file and reads its header; raises EInputError when the file cannot be read, is
  // empty, or has an empty or repeated column name.
  explicit TCsvReader(const std::string& path);

  [[nodiscard]] const std::vector<std::string>& Header() const { return FHeader; }
  [[nodiscard]] const std::string& Path() const { return FPath; }
  // 0-based column of name, or -1.
  [[nodiscard]] int Find(std::string_view name) const;

  // Reads the next data row (blank lines are skipped) into cells, one per header column; false
  // at the end of the file. Raises EInputError for a row of another length.
  bool Next(std::vector<std::string_view>& cells);
  // The number in cell column (0-based) of the current row; raises EInputError when it is not
  // a finite number.
  [[nodiscard]] double Number(const std::vector<std::string_view>& cells, int column) const;

  [[nodiscard]] long long Line() const { return FLine; }
  // "file:line:column: what" for the current row (column 0-based; -1 leaves it out).
  [[noreturn]] void Fail(int column, const std::string& what) const;

private:
  void Split(std::vector<std::string_view>& cells);
  std::string FPath;
  std::ifstream FIn;
  std::string FBuffer;
  std::vector<std::string> FHeader;
  long long FLine = 0;
};

}  // namespace zyl::cli
