// The membl command: the demonstration's response grid, and the learner on the user's own CSV
// files (prediction and leave-one-out evaluation). Results go to out as CSV; a problem with the
// input is one line on err and exit status 2, with nothing written to out.
#pragma once

#include <ostream>

namespace zyl::cli {

int RunMembl(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace zyl::cli
