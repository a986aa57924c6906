/*
 * Runs the membl command-line entry point in the same process, with an argv built from string
 * vectors, and captures its exit status, stdout and stderr. It checks the surface, predict and cv
 * subcommands against the same computations done through TDemoWorkflow. Inputs are CSV files
 * written to the gtest temp directory. Runs that depend on random draws call RunStartupSequence
 * first, so each one sees the sequence of a fresh process. Every error case must end with status
 * 2, an empty stdout and exactly one line on stderr.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/membl_cli.hpp"
#include "app/workflow.hpp"
#include "data/math1.hpp"

namespace zyl::cli {
namespace {

// Holds the outcome of one RunMembl call: its return value and all text written to the two
// streams.
struct Result {
  int status;
  std::string out, err;
};

// Puts the program name first, as in a real argv. The c_str pointers stay valid because args is
// not changed after argv is built and lives until RunMembl returns.
Result Membl(std::vector<std::string> args) {
  args.insert(args.begin(), "membl");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunMembl(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The temporary ofstream is closed at the end of the statement, so the file is complete before its
// path is used. The fixed "membl_" prefix lets error messages be matched as TempDir() + "membl_" +
// name.
std::string File(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "membl_" + name;
  std::ofstream(path) << text;
  return path;
}

// getline produces no empty element after a trailing newline, so a header plus n rows gives n + 1
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(MemblCli, SurfaceIsTheWindowsGrid) {
  RunStartupSequence();
  const Result r = Membl({"surface", "--k", "5", "--model", "wgtgauss"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  // A header plus 1260 pivots. The last line's "42,30," prefix shows the grid is 42 by 30, and 42
  // × 30 = 1260.
  ASSERT_EQ(lines.size(), 1261u);
  EXPECT_EQ(lines[0], "i,j,x,y,z");
  // The same grid through the workflow (a fresh start-up sequence, like a new process).
  RunStartupSequence();
  TDemoWorkflow flow;
  flow.GenerateData();
  flow.LoadLearner();
  flow.ChangeK(5);
  // Index 1 is the wgtgauss model, the same mapping that LeaveOneOutEveryKIsCvOfEachK uses.
  flow.ChangeLocalModel(1);
  const auto grid = ResponseSurface(flow, TrainingDataRange(flow.TrnData()), false);
  // Each number reads back exactly.
  double x = 0, y = 0, z = 0;
  // sscanf returns 3 only if the literal "42,30," matches, so this check also pins the indices of
  // the last pivot.
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "42,30,%lf,%lf,%lf", &x, &y, &z), 3) << lines.back();
  // Exact equality requires the CLI to print enough digits for each double to read back bit for
  // bit.
  EXPECT_EQ(x, grid.back().x);
  EXPECT_EQ(y, grid.back().y);
  EXPECT_EQ(z, grid.back().z);
  // The second pivot keeps i = 1 and has j = 2, so j varies fastest within each i.
  EXPECT_EQ(lines[2].substr(0, 4), "1,2,");

  // The restart makes the second run differ from the first only by --new-data.
  RunStartupSequence();
  const Result next = Membl({"surface", "--k", "5", "--model", "wgtgauss", "--new-data", "1"});
  EXPECT_NE(next.out, r.out);
  RunStartupSequence();
  // Every data line must end in ",0", so with k = 250 no pivot gets an estimate other than 0. The
  // header is the only line that starts with 'i'.
  for (const std::string& l : Lines(Membl({"surface", "--k", "250"}).out)) {
    if (l[0] == 'i') continue;
    ASSERT_EQ(l.substr(l.rfind(',')), ",0");
  }
}

// Six rows in two clusters: rows near the origin have cls 1 and rows near (5, 5) have cls 2. The
// spaces around y must not stop the column from being found by name. The label column holds text,
// so every run must ignore it.
const char* Train =
    "x, y ,label,cls\n"
    "0,0,a,1\n1,0,b,1\n0,1,c,1\n5,5,d,2\n6,5,e,2\n5,6,f,2\n";

TEST(MemblCli, PredictByColumnName) {
  const std::string train = File("train.csv", Train);
  const std::string query = File("query.csv", "id,y,x\n7,0.5,0.2\n8,5.5,5.5\n");
  // The query's columns come in another order and include an extra id column. The output shows the
  // inputs in training order, then the target and errnum. With k = 3, the query (0.2, 0.5) takes
  // the three cls-1 rows and gets an average of 1.
  const Result r = Membl({"predict", "--train", train, "--query", query, "--ignore", "label", "--k", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x,y,cls,errnum\n0.2,0.5,1,0\n5.5,5.5,2,0\n");
  // Numbers are written in the shortest form that reads back to the same double: 1.4 (the
  // average of 1, 1, 1, 2, 2), not 1.3999999999999999.
  const Result five = Membl({"predict", "--train", train, "--query", query, "--ignore", "label", "--k", "5"});
  EXPECT_EQ(Lines(five.out)[1], "0.2,0.5,1.4,0");
  // Regression with y as the target: x and cls are inputs.
  const Result reg = Membl({"predict", "--train", train, "--query", File("q2.csv", "x,cls\n0,1\n"), "--target", "y",
                          "--ignore", "label", "--k", "2", "--model", "regression"});
  // The target can be any named column. Here y is estimated from x and cls.
  ASSERT_EQ(reg.status, 0) << reg.err;
  // The header lists the query's inputs first, then the chosen target, then errnum.
  EXPECT_EQ(Lines(reg.out)[0], "x,cls,y,errnum");
}

// Every search gives the same output, for a table large enough that auto takes the index.
TEST(MemblCli, SearchModesAgree) {
  // Builds 700 rows: x is an integer in 0..19, y is a multiple of 0.5, and the class alternates 1,
  // 2 with the row's parity. Seed 7 makes the table the same on every run.
  std::string text = "x,y,cls\n";
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> grid(0, 19);  // many equal distances
  for (int r = 0; r < 700; ++r)
    text += std::to_string(grid(gen)) + "," + std::to_string(grid(gen) * 0.5) + "," + std::to_string(1 + r % 2) + "\n";
  const std::string train = File("big.csv", text);
  const std::string query = File("bigq.csv", "x,y\n3,4\n10.5,2\n-1,30\n");
  // Each command runs once per search mode. The scan output is the reference, so ties among equal
  // distances must be broken the same way by every mode.
  for (const char* command : {"predict", "cv"}) {
    std::vector<std::string> args = {command, "--train", train, "--k", "5", "--model", "majority"};
    // Only predict takes a query file; cv works on the training rows alone.
    if (std::string(command) == "predict") args.insert(args.end(), {"--query", query});
    std::string first;
    for (const char* search : {"scan", "index", "auto"}) {
      std::vector<std::string> a = args;
      a.insert(a.end(), {"--search", search});
      const Result r = Membl(a);
      ASSERT_EQ(r.status, 0) << r.err;
      if (first.empty()) first = r.out;
      EXPECT_EQ(r.out, first) << command << " --search " << search;
    }
  }
  // An unknown search name is a usage error, with exit status 2.
  EXPECT_EQ(Membl({"cv", "--train", train, "--search", "tree"}).status, 2);
}

TEST(MemblCli, CrossValidation) {
  const std::string train = File("cv.csv", Train);
  // "1..2" asks for each k from 1 to 2, one output row per k.
  const Result r = Membl({"cv", "--train", train, "--ignore", "label", "--k", "1..2"});
  ASSERT_EQ(r.status, 0) << r.err;
  // k = 1: every row's nearest other row has its class.
  EXPECT_EQ(r.out, "k,mae,rmse,accuracy\n1,0,0,1\n2,0,0,1\n");
  // Leave-one-out with k = 1 on inputs a = 0, 1, 2 and targets b = a + 0.5. Each held-out row's
  // nearest neighbour is one unit away in a, so its target is off by exactly 1. That gives MAE 1
  // and RMSE 1.
  const Result real = Membl({"cv", "--train", File("cv2.csv", "a,b\n0,0.5\n1,1.5\n2,2.5\n"), "--k", "1"});
  ASSERT_EQ(real.status, 0) << real.err;
  EXPECT_EQ(Lines(real.out)[1], "1,1,1,");  // targets not integral: no accuracy
}

// 17 significant digits are enough for any double to read back exactly, so the file carries the
// demo values unchanged.
std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The demo's first set and a real-valued variant of it as CSV files.
std::string DemoSetFile(const std::string& name, bool real) {
  // Restarting makes the file hold the first demo set, the same set a fresh start draws.
  RunStartupSequence();
  TDemoWorkflow flow;
  flow.GenerateData();
  const TDataTable& t = flow.TrnData();
  std::string text = "x,y,target\n";
  // TDataTable rows and columns are numbered from 1, as in every access here.
  for (int r = 1; r <= t.NrOfRows(); ++r) {
    // The class variant writes each row's attribute as the target. The real variant writes 0.25 x
    // − 0.5 y, so its targets are not integral.
    const double target = real ? t.Entry(1, r) * 0.25 - t.Entry(2, r) * 0.5 : t.RowAttrib(r);
    text += Num(t.Entry(1, r)) + "," + Num(t.Entry(2, r)) + "," + Num(target) + "\n";
  }
  return File(name, text);
}

// The leave-one-out figures of every k from one search per row are `membl cv`'s, to the last
// digit, for every model, for class targets (accuracy) and real ones (RMSE); the best k is the
// first of the highest accuracy (lowest RMSE).
TEST(MemblCli, LeaveOneOutEveryKIsCvOfEachK) {
  for (const bool real : {false, true}) {
    const std::string train = DemoSetFile(real ? "demo_real.csv" : "demo_classes.csv", real);
    // The file is loaded once; only the local model changes from one loop pass to the next.
    TDemoWorkflow flow;
    flow.LoadTrainingFile(train);
    for (const char* model : {"average", "wgtgauss", "majority", "regression"}) {
      SCOPED_TRACE(std::string(model) + (real ? " real" : " classes"));
      // k runs up to 99, one less than the demo set's 100 rows, which is the most a leave-one-out
      // search can use.
      const Result r = Membl({"cv", "--train", train, "--model", model, "--k", "1..99"});
      ASSERT_EQ(r.status, 0) << r.err;
      // Maps the CLI model names to the workflow's model indices 0 to 3.
      flow.ChangeLocalModel(static_cast<int>(std::string(model) == "average"    ? 0
                                             : std::string(model) == "wgtgauss" ? 1
                                             : std::string(model) == "majority" ? 2
                                                                                : 3));
      const TBestK best = LeaveOneOutEveryK(flow.MBL1());
      ASSERT_EQ(best.PerK.size(), 99u);
      EXPECT_EQ(best.Integral, !real);
      const std::vector<std::string> lines = Lines(r.out);
      // One header line plus one line for each k from 1 to 99.
      ASSERT_EQ(lines.size(), 100u);
      int expectBest = 0;
      double bestValue = 0.0;
      for (int k = 1; k <= 99; ++k) {
        int kk = 0;
        double mae = 0, rmse = 0, acc = -1;
        const int n = std::sscanf(lines[static_cast<std::size_t>(k)].c_str(), "%d,%lf,%lf,%lf", &kk, &mae, &rmse, &acc);
        // Real targets leave the accuracy field empty, so sscanf stops after three conversions.
        ASSERT_EQ(n, real ? 3 : 4) << lines[static_cast<std::size_t>(k)];
        const TLooFigure& f = best.PerK[static_cast<std::size_t>(k - 1)];
        ASSERT_EQ(f.K, k);
        // Exact equality: each printed figure must parse back to the very double computed by
        // LeaveOneOutEveryK.
        EXPECT_EQ(f.Mae, mae) << k;
        EXPECT_EQ(f.Rmse, rmse) << k;
        if (!real) {
          EXPECT_EQ(f.Accuracy, acc) << k;
        }
        // Negating RMSE makes a larger value better in both cases. The strict > keeps the first k
        // on ties: equal accuracy at k = 3 and k = 7 picks 3.
        const double value = real ? -rmse : acc;
        if (expectBest == 0 || value > bestValue) expectBest = k, bestValue = value;
      }
      EXPECT_EQ(best.Best, expectBest);
    }
  }
}

// `surface --train` is the response of the own set over its own range: the chart-free
// reference range and surface of the same set give every x, y and z.
TEST(MemblCli, SurfaceOfOwnData) {
  // Five rows with a real-valued target t, which is read from the last column.
  const std::string train = File("own_surface.csv", "x,y,t\n0,0,0.5\n4,1,3\n2,6,-1\n5,5,2\n1,3,7\n");
  const Result r = Membl({"surface", "--train", train, "--k", "2", "--model", "wgtgauss"});
  ASSERT_EQ(r.status, 0) << r.err;
  TDemoWorkflow flow;
  flow.LoadTrainingFile(train);
  flow.ChangeK(2);
  flow.ChangeLocalModel(1);
  // Copies the learner's own x and y values into a 2 × 5 table, so the reference range comes from
  // exactly the loaded points.
  TDataTable xy;
  xy.Resize(2, 5);
  for (int i = 1; i <= 5; ++i)
    for (int c = 1; c <= 2; ++c) xy.SetEntry(c, i, flow.MBL1().TrainData().Entry(c, i));
  const std::vector<TSurfacePoint> grid = ResponseSurface(flow, TrainingDataRange(xy), false);
  const std::vector<std::string> lines = Lines(r.out);
  // One header line plus one line per pivot, each compared field by field.
  ASSERT_EQ(lines.size(), grid.size() + 1);
  for (std::size_t n = 0; n < grid.size(); ++n) {
    int i = 0, j = 0;
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(lines[n + 1].c_str(), "%d,%d,%lf,%lf,%lf", &i, &j, &x, &y, &z), 5) << lines[n + 1];
    EXPECT_EQ(i, grid[n].i);
    EXPECT_EQ(j, grid[n].j);
    EXPECT_EQ(x, grid[n].x) << lines[n + 1];
    EXPECT_EQ(y, grid[n].y) << lines[n + 1];
    EXPECT_EQ(z, grid[n].z) << lines[n + 1];
  }
  // Row 3 has two cells against a header of three.
  const Result bad = Membl({"surface", "--train", File("own_bad.csv", "x,y,t\n0,0,1\n1,1\n")});
  EXPECT_EQ(bad.status, 2);
  // The message starts with "membl: " and carries the full path and the line number, but no column
  // number.
  EXPECT_EQ(bad.err, "membl: " + ::testing::TempDir() + "membl_own_bad.csv:3: row has 2 cells, the header 3\n");
  EXPECT_EQ(bad.out, "");
}

// Bad input: exit status 2, one line naming file, line and column, nothing on stdout.
TEST(MemblCli, BadInput) {
  const std::string train = File("ok.csv", Train);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string q = File("q.csv", "x,y\n1,2\n");
  // Each message is matched as a substring, so paths with the temp-dir prefix still match.
  // "frobnicate" has an empty message and is checked only for its status and single line. The k
  // limit 5 is the six rows minus the one that leave-one-out holds back.
  const Case cases[] = {
      {{"predict", "--train", "/nonexistent/t.csv", "--query", q}, "/nonexistent/t.csv: cannot open the file"},
      {{"cv", "--train", File("empty.csv", "\n\n")}, "empty.csv: no header row"},
      {{"cv", "--train", File("nonnum.csv", "a,b\n1,2\n3,x7\n")}, "nonnum.csv:3:2: not a number \"x7\""},
      {{"cv", "--train", File("inf.csv", "a,b\n1,2\ninf,1\n")}, "inf.csv:3:1: non-finite number \"inf\""},
      {{"cv", "--train", File("signs.csv", "a,b\n1,2\n+-5,1\n")}, "signs.csv:3:1: not a number \"+-5\""},
      {{"cv", "--train", File("ragged.csv", "a,b\n1,2\n3\n")}, "ragged.csv:3: row has 1 cells, the header 2"},
      {{"cv", "--train", File("blank.csv", "a,b\n1,\n")}, "blank.csv:2:2: empty cell"},
      {{"cv", "--train", File("dup.csv", "a,a\n1,2\n")}, "dup.csv:1:2: repeated column name \"a\""},
      {{"cv", "--train", train, "--target", "z"}, "ok.csv:1: no column named \"z\""},
      {{"cv", "--train", train, "--ignore", "x", "--ignore", "y", "--ignore", "label"}, "no input column"},
      {{"cv", "--train", train}, "not a number \"a\""},  // the text column must be ignored
      {{"cv", "--train", train, "--ignore", "label", "--k", "6"}, "--k: k = 6 is out of range 1..5"},
      {{"cv", "--train", train, "--ignore", "label", "--k", "3..x"}, "is not K or FROM..TO"},
      {{"predict", "--train", train, "--ignore", "label", "--query", File("qbad.csv", "x\n1\n")},
       "qbad.csv:1: input column \"y\" is missing"},
      {{"predict", "--train", train, "--ignore", "label", "--query", File("qnan.csv", "x,y\n1,2\n1,nan\n")},
       "qnan.csv:3:2: non-finite number"},
      {{"surface", "--new-data", "-1"}, "--new-data"},
      {{"surface", "--k", "1001"}, "--k"},
      {{"surface", "--model", "best"}, "--model"},
      {{"frobnicate"}, ""},
  };
  for (const Case& c : cases) {
    const Result r = Membl(c.args);
    // Tags a failure with the case's last argument.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The first newline must be the final character, so stderr holds exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// The top-level help must name each subcommand, and each subcommand's help must name its options.
// The exit status of surface --help is not checked.
TEST(MemblCli, HelpNamesEveryOption) {
  const Result top = Membl({"--help"});
  EXPECT_EQ(top.status, 0);
  for (const char* word : {"surface", "predict", "cv"}) EXPECT_NE(top.out.find(word), std::string::npos) << word;
  const Result predict = Membl({"predict", "--help"});
  EXPECT_EQ(predict.status, 0);
  for (const char* word : {"--train", "--query", "--target", "--ignore", "--k", "--model", "--distance", "--scaling", "--search"})
    EXPECT_NE(predict.out.find(word), std::string::npos) << word;
  const Result surface = Membl({"surface", "--help"});
  for (const char* word : {"--new-data", "--k", "--model"}) EXPECT_NE(surface.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace zyl::cli
