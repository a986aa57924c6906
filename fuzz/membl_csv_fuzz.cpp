// membl's CSV reader on arbitrary bytes: either a table of finite numbers, or an EInputError
// naming the file and the line (and the column, for a cell); never another exception, a crash
// or a hang.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/csv.hpp"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zyl::cli::EInputError;
  using zyl::cli::TCsvReader;
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("membl_csv_fuzz_" + std::to_string(getpid()) + ".csv")).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  try {
    TCsvReader in(path);
    const std::size_t cols = in.Header().size();
    if (cols == 0) __builtin_trap();
    for (const std::string& name : in.Header())
      if (name.empty() || in.Find(name) < 0) __builtin_trap();
    std::vector<std::string_view> cells;
    while (in.Next(cells)) {
      if (cells.size() != cols) __builtin_trap();
      for (std::size_t c = 0; c < cols; ++c) {
        try {
          if (!std::isfinite(in.Number(cells, static_cast<int>(c)))) __builtin_trap();
        } catch (const EInputError& e) {  // a bad cell: file, line and column
          const std::string where = path + ":" + std::to_string(in.Line()) + ":" + std::to_string(c + 1) + ": ";
          if (!StartsWith(e.what(), where)) __builtin_trap();
        }
      }
    }
  } catch (const EInputError& e) {  // the header or a row: file, then the line where there is one
    if (!StartsWith(e.what(), path + ":")) __builtin_trap();
  }
  return 0;
}
