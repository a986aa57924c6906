// The program membl-demo: its command line, and the steps that put the window into the state the
// command line asks for (as a user would reach it) and write its picture.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/mainform.hpp"

namespace zyl {

struct TDemoOptions {
  std::string Snapshot;       // empty: show the window
  int NewData = 0;            // presses of "New Data" after the first show
  std::optional<int> K;       // typed into the k box
  std::optional<int> Model;   // list index chosen from the local-model list
};

// Reads the command line into Options. Returns the exit status when the program is to stop at
// once: 0 after --help (the help on out), 2 after a bad argument (one line on err).
[[nodiscard]] std::optional<int> ParseDemoArgs(int argc, const char* const* argv, TDemoOptions& Options,
                                               std::ostream& out, std::ostream& err);

// On a shown window: Options.NewData clicks of "New Data", then k typed into the k box, then the
// model chosen from the list, each through the window's own handlers. Raises
// std::runtime_error when the k box does not take the text of K.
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
