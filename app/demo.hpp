// The program membl-demo: its command line, and the steps that put the window into the state the
// command line asks for (as a user would reach it) and write its picture.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/mainform.hpp"

namespace zyl {

struct TDemoOptions {
  std::string Snapshot;       // empty: show the window
  int NewData = 0;            // presses of "New Data" after the first show
  std::optional<int> K;       // typed into the k box
  std::optional<int> Model;   // list index chosen from the local-model list
  std::string Train;          // training file loaded after the presses ("" = none)
  std::vector<std::array<double, 3>> Add;    // points (x, y, target) added in order after the load
  std::optional<std::array<double, 2>> Hover;  // world position whose neighbours are shown last
};

// Reads the command line into Options. Returns the exit status when the program is to stop at
// once: 0 after --help (the help on out), 2 after a bad argument (one line on err).
[[nodiscard]] std::optional<int> ParseDemoArgs(int argc, const char* const* argv, TDemoOptions& Options,
                                               std::ostream& out, std::ostream& err);

// On a shown window, each through the window's own handlers: Options.NewData clicks of "New
// Data", the training file loaded, the points added in order, k typed into the k box, the model
// chosen from the list, the neighbours shown at the hover position. Raises cli::EInputError for
// a bad training file and std::runtime_error when the k box does not take the text of K.
void ApplyDemoSteps(TFrmMain& Window, const TDemoOptions& Options);

// Shows the window on the current (offscreen) platform, applies the steps and writes the client
// area to Options.Snapshot as PNG. Returns false (with one line on err) when the file cannot be
// written.
[[nodiscard]] bool WriteSnapshot(const TDemoOptions& Options, std::ostream& err);

// The whole program: parses the command line, prepares the platform (offscreen for a snapshot
// or when there is no display) and shows the window or writes its picture. Returns the exit
// status.
[[nodiscard]] int RunDemo(int argc, char** argv);

}  // namespace zyl
