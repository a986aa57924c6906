// docs/membl-explore.png: the window on a user's own data, written by membl-demo's own snapshot:
// two interleaved half-moons read from a CSV file, two points added, k = 7, and the neighbours
// behind the estimate at one position ringed, with crosshairs on both plots.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/demo.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string csv = (std::filesystem::temp_directory_path() / "moons.csv").string();
  {
    std::ofstream out(csv);
    out << "x,y,class\n";
    // 60 points per moon along half circles, each moved off its arc by a fixed wobble.
    for (int i = 0; i < 120; ++i) {
      const int moon = i % 2;
      const double t = 3.14159265358979 * (i / 2) / 59.0;
      const double wobble = 0.12 * std::sin(i * 12.9898) + 0.08 * std::cos(i * 4.1414);
      const double x = moon == 0 ? std::cos(t) : 1.0 - std::cos(t);
      const double y = moon == 0 ? std::sin(t) : 0.5 - std::sin(t);
      char line[96];
      std::snprintf(line, sizeof line, "%.4f,%.4f,%d\n", x + wobble, y - wobble * 0.7, moon + 1);
      out << line;
    }
  }
  std::vector<std::string> args = {"membl-demo", "--snapshot", argv[1], "--train", csv, "--add", "0.2,-0.15,2",
                                   "--add", "1.9,0.85,1", "--k", "7", "--hover", "0.45,0.3"};
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  const int status = zyl::RunDemo(static_cast<int>(args.size()), argp.data());
  std::filesystem::remove(csv);
  return status;
}
