/*
 * Parses the membl command line and runs one of three subcommands on CSV input, writing CSV to the
 * given output stream. predict and cv both go through LoadTraining, which reads the training file
 * twice with TCsvReader into the learner's table and sets column roles and modes. CheckK then
 * bounds k by the row count, and estimates are requested in chunks of QueryChunk rows through
 * ApplyModelBatch. surface instead replays the demonstration workflow and draws a headless contour
 * plot. Bad input surfaces as EInputError, which RunMembl turns into one line on err and status 2;
 * another std::exception gives status 1.
 */
#include "app/cli/membl_cli.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/csv.hpp"
#include "app/plots.hpp"
#include "app/workflow.hpp"
#include "platform/host.hpp"
#include "base/rounding.hpp"

namespace zyl::cli {
namespace {

// Each accepted command-line name maps to the learner's enum value. The keys also serve as the
// CLI::IsMember choice lists, so an entry added here is both accepted and usable.
const std::map<std::string, TMBLLocalModel> ModelNames = {
    {"average", TMBLLocalModel::mblLMAverage}, {"wgtgauss", TMBLLocalModel::mblLMWgtGauss},
    {"majority", TMBLLocalModel::mblLMMajority}, {"regression", TMBLLocalModel::mblLMRegress}};
const std::map<std::string, TMBLDistMode> DistanceNames = {{"euclid", TMBLDistMode::mblDistEuclid},
                                                           {"manhattan", TMBLDistMode::mblDistManhattan},
                                                           {"mahalanobis", TMBLDistMode::mblDistMahalanobis}};
const std::map<std::string, TMBLScalingMode> ScalingNames = {{"unscaled", TMBLScalingMode::mblUnscaled},
                                                             {"standardized", TMBLScalingMode::mblStandardized}};
const std::map<std::string, TMBLSearch> SearchNames = {{"auto", TMBLSearch::mblSearchAuto},
                                                       {"scan", TMBLSearch::mblSearchScan},
                                                       {"index", TMBLSearch::mblSearchIndex}};

constexpr std::size_t QueryChunk = 4096;  // queries estimated per batch while streaming

// The shortest text that reads back as the same double ("1.4", not "1.3999999999999999").
std::string Num(double v) {
  char buf[32];
  // to_chars without a precision gives the shortest round-trip form; if it fails, end is replaced
  // by buf and the empty string is returned.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// Options shared by predict and cv; each string holds a key of the matching name map, already
// checked by CLI11. Only predict reads k, while cv takes its k values from its own range text.
struct TLearnerOptions {
  std::string train;
  std::vector<std::string> targets, ignore;
  int k = 3;
  std::string model = "average", distance = "euclid", scaling = "unscaled", search = "auto";
};

// The training file's columns by role (0-based file columns, which are also the learner's).
struct TColumns {
  std::vector<std::string> names;
  // inputs and targets list file columns in file order; rows is the data-row count found on the
  // first pass.
  std::vector<int> inputs, targets;
  int rows = 0;
};

// Registers the learner options on a subcommand. The membership checks reject any name outside the
// maps, so the later .at() lookups in LoadTraining cannot miss.
void AddLearnerOptions(CLI::App& cmd, TLearnerOptions& o) {
  cmd.add_option("--train", o.train, "Training data: CSV with a header row, one example per row")
      ->required();
  cmd.add_option("--target", o.targets, "Target column(s) to estimate, by name (default: the last column)");
  cmd.add_option("--ignore", o.ignore, "Column(s) of the training file to leave out (may hold any text)");
  cmd.add_option("--model", o.model, "Local model: average, wgtgauss (Gaussian-weighted average), majority, regression")
      ->check(CLI::IsMember(ModelNames))
      ->capture_default_str();
  cmd.add_option("--distance", o.distance, "Distance: euclid, manhattan, mahalanobis (computed as euclid)")
      ->check(CLI::IsMember(DistanceNames))
      ->capture_default_str();
  cmd.add_option("--scaling", o.scaling, "Input scaling: unscaled, standardized (each input by its mean and deviation)")
      ->check(CLI::IsMember(ScalingNames))
      ->capture_default_str();
  cmd.add_option("--search", o.search,
                 "Neighbour search: auto, scan (every row), index (a k-d tree; Average, Majority and Regression\n"
                 "with up to 4 inputs, otherwise the scan); the results are identical, auto picks the faster")
      ->check(CLI::IsMember(SearchNames))
      ->capture_default_str();
}

// Reads the training file into the learner: a first pass checks every used cell and counts the
// rows, the second fills the table in place, with one statistics refresh at the end.
TColumns LoadTraining(const TLearnerOptions& o, TMemBasedLearner& learner) {
  TColumns cols;
  // One role per file column: RoleInput by default, RoleTarget for targets, 0 for ignored columns.
  std::vector<std::uint8_t> role;
  {
    TCsvReader in(o.train);
    cols.names = in.Header();
    const int n = static_cast<int>(cols.names.size());
    role.assign(static_cast<std::size_t>(n), RoleInput);
    const auto find = [&](const std::string& name) {
      const int c = in.Find(name);
      if (c < 0) throw EInputError(o.train + ":1: no column named \"" + name + "\"");
      return c;
    };
    for (const std::string& name : o.targets) role[static_cast<std::size_t>(find(name))] = RoleTarget;
    // Without --target the last column is the target; for example, header x,y,z gives inputs x and
    // y and target z.
    if (o.targets.empty()) role.back() = RoleTarget;
    for (const std::string& name : o.ignore) {
      const int c = find(name);
      // Ignoring a target is refused, while ignoring a column twice or naming a target twice is
      // harmless.
      if (role[static_cast<std::size_t>(c)] == RoleTarget)
        throw EInputError(o.train + ":1: column \"" + name + "\" is both a target and ignored");
      role[static_cast<std::size_t>(c)] = 0;
    }
    for (int c = 0; c < n; ++c) {
      if (role[static_cast<std::size_t>(c)] == RoleInput) cols.inputs.push_back(c);
      if (role[static_cast<std::size_t>(c)] == RoleTarget) cols.targets.push_back(c);
    }
    if (cols.inputs.empty()) throw EInputError(o.train + ":1: no input column (every column is a target or ignored)");
    std::vector<std::string_view> cells;
    while (in.Next(cells)) {
      for (int c = 0; c < n; ++c)
        if (role[static_cast<std::size_t>(c)] != 0) (void)in.Number(cells, c);
      // Counting stops with an error at the largest int, since the row count is an int.
      if (++cols.rows == std::numeric_limits<int>::max()) in.Fail(-1, "too many rows");
    }
    if (cols.rows == 0) throw EInputError(o.train + ": no data rows");
  }
  // Second pass: the file is read again, and the cells already checked are written straight into
  // the matrix.
  TDataTable& t = learner.TrainData();
  const int n = static_cast<int>(cols.names.size());
  try {
    // An allocation failure arrives as EZYLError and is reported as an input problem, which gives
    // exit status 2.
    t.Resize(n, cols.rows);
  } catch (const EZYLError&) {
    throw EInputError(o.train + ": the table does not fit in memory");
  }
  {
    TDataTableUpdate bulk(t);
    TMatrix& m = t.DataMatrix();
    TCsvReader in(o.train);
    std::vector<std::string_view> cells;
    // File column c goes to matrix column c + 1 at index r. Cells of ignored columns are stored as
    // 0.0, and the loop stops at the row count from the first pass.
    for (int r = 0; r < cols.rows && in.Next(cells); ++r)
      for (int c = 0; c < n; ++c)
        m.ColumnData(c + 1)[r] = role[static_cast<std::size_t>(c)] != 0 ? in.Number(cells, c) : 0.0;
    if (m.OnChange) m.OnChange(&m);  // the direct writes raise nothing by themselves
  }
  // Roles and modes are set after the data, through the learner's 1-based column numbers.
  for (int c = 0; c < n; ++c) learner.SetColRole(c + 1, role[static_cast<std::size_t>(c)]);
  learner.SetLocalModel(ModelNames.at(o.model));
  learner.SetDistMode(DistanceNames.at(o.distance));
  learner.SetScalingMode(ScalingNames.at(o.scaling));
  learner.SetSearch(SearchNames.at(o.search));
  return cols;
}

// k must lie from 1 to the smaller of MaxNearestNb and rows - 1; for example, 5 training rows
// allow at most k = 4, and a single row allows no k at all.
void CheckK(int k, const TColumns& cols, const std::string& what) {
  const int kmax = std::min(MaxNearestNb, cols.rows - 1);
  if (kmax < 1) throw EInputError(what + ": needs at least two training rows");
  if (k < 1 || k > kmax)
    throw EInputError(what + ": k = " + std::to_string(k) + " is out of range 1.." + std::to_string(kmax) +
                      " (fewer than the training rows, at most 100)");
}

// --- surface -------------------------------------------------------------------------------

int Surface(int presses, const std::string& train, int k, const std::string& model, std::ostream& out) {
  // Rebuilds the window's state through TDemoWorkflow in the window's order: data generation,
  // learner, optional file, k, model.
  TDemoWorkflow flow;
  for (int n = 0; n <= presses; ++n) flow.GenerateData();  // first show, then each "New Data"
  flow.LoadLearner();
  if (!train.empty()) flow.LoadTrainingFile(train);
  flow.ChangeK(k);
  flow.ChangeLocalModel(static_cast<int>(ModelNames.at(model)));
  // The window's two plots, headless: the chart fits its ranges to the training set, the
  // response plot estimates its pivots over them when it is first drawn.
  TTestHost host;
  TROrovi chart(nullptr, &host);
  SetUpTrainingChart(chart);
  TContourPlot plot(nullptr, &host);
  SetUpResponsePlot(plot);
  // With the demonstration data the chart shows the workflow's own training data. With a file it
  // shows the learner's table, coloured with the plot's surface colours.
  if (train.empty())
    PlotTrainingData(flow.TrnData(), chart);
  else
    PlotTrainingSet(flow.MBL1().TrainData(), plot.SurfaceColors(), flow.Look(), chart, true);
  // The plot takes the chart's ranges, so the grid spans the training points' extent.
  TakeChartRanges(chart, plot);
  // Each pivot asks the workflow for an estimate at (x, y); the returned status is discarded, and
  // only the z and Mask it sets are used.
  plot.OnEstimateZVal = [&flow](TObject*, double x, double y, int, int, double& z, std::uint8_t& Mask) {
    (void)flow.EstimatePivot(x, y, z, Mask);
  };
  // Creating the handle draws the plot once, which fills ZGrid through the callback above, so the
  // grid can only be read after this call.
  plot.CreateHandle();
  const TScalePropsHoriz& sx = plot.ScaleX();
  const TScalePropsVert& sy = plot.ScaleY();
  // The whole grid is built in one string and written with a single stream call.
  std::string text = "i,j,x,y,z\n";
  // Pivots are 1-based, with i outermost along x, so rows come as (1,1), (1,2) up to (1,30), then
  // (2,1) for a 42 x 30 grid.
  for (int i = 1; i <= plot.NumPivotsX(); ++i)
    for (int j = 1; j <= plot.NumPivotsY(); ++j)
      text += std::to_string(i) + ',' + std::to_string(j) + ',' +
              Num(contour::PivotCoord(sx.RangeLow(), sx.RangeHigh(), i, plot.NumPivotsX())) + ',' +
              Num(contour::PivotCoord(sy.RangeLow(), sy.RangeHigh(), j, plot.NumPivotsY())) + ',' +
              Num(plot.ZGrid().Entry(i, j)) + '\n';
  out << text;
  return 0;
}

// --- predict -------------------------------------------------------------------------------

int Predict(TLearnerOptions& o, const std::string& queryPath, std::ostream& out) {
  TMemBasedLearner learner;
  const TColumns cols = LoadTraining(o, learner);
  // k is checked against the loaded row count before anything is read from the query file or
  // written.
  CheckK(o.k, cols, "--k");
  learner.SetNumNearestNb(o.k);
  // The query file's column of each input; checked completely before anything is written.
  std::vector<int> from;
  {
    // Query columns are matched by name, so their order and any extra columns do not matter; only
    // the matched cells are parsed.
    TCsvReader in(queryPath);
    for (const int c : cols.inputs) {
      const int q = in.Find(cols.names[static_cast<std::size_t>(c)]);
      if (q < 0) throw EInputError(queryPath + ":1: input column \"" + cols.names[static_cast<std::size_t>(c)] + "\" is missing");
      from.push_back(q);
    }
    std::vector<std::string_view> cells;
    while (in.Next(cells))
      for (const int q : from) (void)in.Number(cells, q);
  }
  // Each query is a full training-width row: inputs sit at their training column positions, and
  // every other slot is 0 until the learner fills the targets.
  const std::size_t width = cols.names.size();
  std::string text;
  for (const int c : cols.inputs) text += cols.names[static_cast<std::size_t>(c)] + ',';
  for (const int c : cols.targets) text += cols.names[static_cast<std::size_t>(c)] + ',';
  out << text << "errnum\n";
  TCsvReader in(queryPath);
  std::vector<std::string_view> cells;
  std::vector<double> queries;
  std::vector<int> errnums;
  // Streams the query file in chunks of QueryChunk rows. more turns false once Next reports the
  // end, and that last, possibly empty, chunk is still estimated and printed. For example, 5000
  // rows give chunks of 4096 and 904, while exactly 4096 rows give a full chunk followed by an
  // empty one.
  for (bool more = true; more;) {
    queries.clear();
    while (queries.size() < QueryChunk * width && (more = in.Next(cells))) {
      queries.resize(queries.size() + width, 0.0);
      double* q = queries.data() + queries.size() - width;
      // from[i] is the query column of cols.inputs[i]; both lists share the same order.
      for (std::size_t i = 0; i < from.size(); ++i) q[cols.inputs[i]] = in.Number(cells, from[i]);
    }
    errnums.resize(queries.size() / width);
    // The estimates land in the target slots of queries, with one errnum per row, and are read
    // back from there below.
    learner.ApplyModelBatch(queries, errnums);
    text.clear();
    for (std::size_t n = 0; n < errnums.size(); ++n) {
      const double* q = queries.data() + n * width;
      for (const int c : cols.inputs) text += Num(q[c]) + ',';
      for (const int c : cols.targets) text += Num(q[c]) + ',';
      text += std::to_string(errnums[n]) + '\n';
    }
    out << text;
  }
  return 0;
}

// --- cv --------------------------------------------------------------------------------------

// A progress bar on stderr, shown only on a terminal and only once a run has taken a second.
class TProgress {
public:
  // Whether stderr is a terminal is fixed at construction, and so is FStart.
  explicit TProgress(std::ostream& err) : FErr(err), FTerminal(isatty(STDERR_FILENO) != 0) {}
  void Show(double fraction) {
    if (!FTerminal) return;
    // Nothing is drawn during the first second; once the bar has been drawn, every later call
    // redraws it.
    if (!FShown && std::chrono::steady_clock::now() - FStart < std::chrono::seconds(1)) return;
    FShown = true;
    // A 40-cell bar for a fraction in 0..1: 0.25 fills 10 cells and prints 25%.
    const int filled = Trunc(fraction * 40);
    FErr << "\r[" << std::string(static_cast<std::size_t>(filled), '=') << std::string(static_cast<std::size_t>(40 - filled), ' ')
         << "] " << Trunc(fraction * 100) << "%" << std::flush;
  }
  ~TProgress() {
    // Blanks 48 columns, enough for the widest line ("[", 40 cells, "] 100%"), so later stderr
    // text starts on a clean line.
    if (FShown) FErr << "\r" << std::string(48, ' ') << "\r" << std::flush;
  }

private:
  std::ostream& FErr;
  bool FTerminal;
  bool FShown = false;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

int CrossValidate(TLearnerOptions& o, const std::string& range, std::ostream& out, std::ostream& err) {
  TMemBasedLearner learner;
  const TColumns cols = LoadTraining(o, learner);
  // The default range is 1..10, cut to rows - 1 for small files; 6 rows give 1..5.
  int from = 1, to = std::min(10, cols.rows - 1);
  if (!range.empty()) {
    // Parses K or FROM..TO. stoi's invalid_argument and out_of_range are both logic_errors, and
    // leftover text such as 3x or 2..5y is raised as the same error so one message covers all
    // three.
    const std::size_t dots = range.find("..");
    try {
      std::size_t used = 0;
      from = std::stoi(range.substr(0, dots), &used);
      if (used != range.substr(0, dots).size()) throw std::invalid_argument(range);
      // A single K becomes the range K..K.
      to = from;
      if (dots != std::string::npos) {
        const std::string hi = range.substr(dots + 2);
        to = std::stoi(hi, &used);
        if (used != hi.size()) throw std::invalid_argument(range);
      }
    } catch (const std::logic_error&) {
      throw EInputError("--k: \"" + range + "\" is not K or FROM..TO");
    }
  }
  // Both ends are checked, so every k between them is valid too.
  CheckK(from, cols, "--k");
  CheckK(to, cols, "--k");
  // Only a given range can be reversed, e.g. 5..3; the default cannot be once CheckK has passed.
  if (from > to) throw EInputError("--k: " + range + " is an empty range");

  const TDataTable& t = learner.TrainData();
  // Decided once for all k: whether the accuracy column is filled or left empty.
  const bool integral = TargetsIntegral(learner);

  const std::size_t width = cols.names.size();
  const std::size_t rows = static_cast<std::size_t>(cols.rows);
  std::vector<double> queries;
  std::vector<int> errnums, leave;
  TProgress progress(err);
  std::string text = "k,mae,rmse,accuracy\n";
  for (int k = from; k <= to; ++k) {
    learner.SetNumNearestNb(k);
    TLooSums sums;
    std::vector<double> truths(cols.targets.size()), estimates(cols.targets.size());
    // Every training row becomes one query: its inputs are copied from the table, and its 1-based
    // row number goes into leave with it, so each row is estimated from the other rows.
    for (std::size_t r0 = 0; r0 < rows; r0 += QueryChunk) {
      const std::size_t count = std::min(QueryChunk, rows - r0);
      queries.assign(count * width, 0.0);
      leave.resize(count);
      errnums.resize(count);
      for (std::size_t n = 0; n < count; ++n) {
        const int row = static_cast<int>(r0 + n + 1);
        leave[n] = row;
        for (const int c : cols.inputs) queries[n * width + static_cast<std::size_t>(c)] = t.Entry(c + 1, row);
      }
      learner.ApplyModelBatch(queries, errnums, leave);
      for (std::size_t n = 0; n < count; ++n) {
        for (std::size_t i = 0; i < cols.targets.size(); ++i) {
          const int c = cols.targets[i];
          // The truth comes from the table, and the estimate from the target slot that the batch
          // call filled.
          truths[i] = t.Entry(c + 1, leave[n]);
          estimates[i] = queries[n * width + static_cast<std::size_t>(c)];
        }
        sums.AddRow(estimates, truths);
      }
      // Progress over all k together: with k = 3 of 1..10 and half the rows done, (2 + 0.5) / 10 =
      // 0.25.
      progress.Show((static_cast<double>(k - from) + static_cast<double>(r0 + count) / static_cast<double>(rows)) /
                    static_cast<double>(to - from + 1));
    }
    const TLooFigure f = sums.Figure(k, rows, cols.targets.size());
    // When the targets are not all integers, the accuracy cell stays empty.
    text += std::to_string(k) + ',' + Num(f.Mae) + ',' + Num(f.Rmse) + ',' + (integral ? Num(f.Accuracy) : std::string()) + '\n';
  }
  // Output is held back until every k is done, so a failure on the way leaves out untouched.
  out << text;
  return 0;
}

}  // namespace

// Parses the command line and runs the one subcommand given. Returns 0 after success or help, 2
// after a parse error or bad input, and 1 after any other std::exception.
int RunMembl(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"membl: the memory-based learner without a window.\n"
               "Estimates by k nearest neighbours with a local model; reads CSV files with a header row\n"
               "and writes CSV to standard output. Bad input: one line on standard error, exit status 2.",
               "membl"};
  app.require_subcommand(1);

  // surface has its own options: k may be 0..1000 and is not checked against the rows, because
  // such a k gives grey, estimate-free pivots rather than an error.
  int presses = 0, surfaceK = 1;
  std::string surfaceModel = "average", surfaceTrain;
  CLI::App* surface = app.add_subcommand(
      "surface", "The window's response grid: 42 x 30 pivots over the training chart's range,\n"
                 "as i,j,x,y,z (i outer along x, j inner along y). Pivots where the learner gives no\n"
                 "estimate (k not below the training rows) print z = 0; the window shows them grey");
  surface->add_option("--new-data", presses, "Presses of \"New Data\" after the first training set (0 = the first set)")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  surface->add_option("--train", surfaceTrain,
                      "Own training data in place of the demonstration's, as the window loads it: CSV with a\n"
                      "header row, x and y the first two columns, the target the last; the grid spans the\n"
                      "points' extent widened by 5 per cent on each side (a single value by 1 first)");
  surface->add_option("--k", surfaceK, "Number of neighbours as typed into the k box, 0..1000 (the learner keeps 1..100;\n"
                                       "a k not below the training rows gives no estimate: z = 0, grey in the window)")
      ->check(CLI::Range(0, 1000))
      ->capture_default_str();
  surface->add_option("--model", surfaceModel, "Local model: average, wgtgauss, majority, regression")
      ->check(CLI::IsMember(ModelNames))
      ->capture_default_str();

  // po and co keep predict's and cv's settings apart, since both subcommands register the same
  // option names.
  TLearnerOptions po, co;
  std::string query, kRange;
  CLI::App* predict = app.add_subcommand(
      "predict", "Estimates the target columns for every row of a query file. Output: the query's input\n"
                 "columns, one estimate per target and errnum (0; -1 = rank-deficient local regression)");
  AddLearnerOptions(*predict, po);
  predict->add_option("--query", query, "Query points: CSV with a header naming every input column (other columns are ignored)")
      ->required();
  predict->add_option("--k", po.k, "Number of neighbours, 1..100 and fewer than the training rows")->capture_default_str();

  CLI::App* cv = app.add_subcommand(
      "cv", "Leave-one-out evaluation: each training row is estimated from all the others.\n"
            "Output per k: k,mae,rmse,accuracy (accuracy only when every target value is an integer:\n"
            "the share of rows whose rounded estimates all equal their targets)");
  AddLearnerOptions(*cv, co);
  cv->add_option("--k", kRange, "K or FROM..TO (default 1..10, at most the training rows - 1)");

  for (CLI::App* cmd : {surface, predict, cv}) cmd->callback([] {});
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // --help given after a subcommand prints that subcommand's help instead of the program's.
    out << (app.get_subcommands().empty() ? app.help() : app.get_subcommands().front()->help());
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "membl: " << e.what() << " (see membl --help)\n";
    return 2;
  }
  try {
    // Because exactly one subcommand is required, cv is the only case left after these two.
    if (surface->parsed()) return Surface(presses, surfaceTrain, surfaceK, surfaceModel, out);
    if (predict->parsed()) return Predict(po, query, out);
    return CrossValidate(co, kRange, out, err);
  } catch (const EInputError& e) {
    err << "membl: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    err << "membl: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace zyl::cli
