/*
 * Implements membl-demo. ParseDemoArgs fills TDemoOptions, and a status it returns stops the
 * program before Qt starts. RunDemo then validates the training file, chooses the Qt platform and
 * creates the application. Next, either WriteSnapshot or a shown window runs ApplyDemoSteps, which
 * replays the options through the window's own handlers in a fixed order. Bad training input ends
 * with one line on stderr and status 2, and other failures give status 1.
 */
#include "app/demo.hpp"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

#include "app/csv.hpp"

namespace zyl {
namespace {

// Model names on the command line (membl's names are accepted too), as list indices.
const std::map<std::string, int> ModelNames = {{"average", 0},  {"gauss", 1},      {"wgtgauss", 1},
                                               {"majority", 2}, {"regress", 3},    {"regression", 3}};

// "X,Y" or "X,Y,TARGET": N finite numbers in C notation separated by commas, or nothing.
template <std::size_t N>
std::optional<std::array<double, N>> Numbers(const std::string& text) {
  // Each number must follow the previous one right after a single comma: 1.5,2 parses, while 1.5,
  // 2 and +1,2 and 1,2, are refused, because from_chars takes no blank or plus and leftover text
  // fails.
  std::array<double, N> v{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
    const auto [next, ec] = std::from_chars(p, end, v[i]);
    // Infinities and NaN are refused as well, since from_chars reads inf and nan.
    if (ec != std::errc() || !std::isfinite(v[i])) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return v;
}

// A display counts as present when either variable is set and non-empty.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

}  // namespace

// Options fields are filled directly by the parser. The --model, --add and --hover texts are
// converted only after a successful parse, and because their checks have already passed, the
// dereferences of Numbers below cannot fail.
std::optional<int> ParseDemoArgs(int argc, const char* const* argv, TDemoOptions& Options, std::ostream& out,
                                 std::ostream& err) {
  CLI::App app{"membl-demo: the window \"Memory Based Learner\". Without options it shows the window.\n"
               "With --snapshot it draws the window off-screen in the state the other options give and\n"
               "writes its client area (865 x 374 pixels) as a PNG file. The steps, in this order, as a\n"
               "user takes them: N presses of \"New Data\"; the training file loaded; each --add point\n"
               "appended (as the last row, as Ctrl+click does); k typed into the k box; the model\n"
               "chosen; the neighbours of the estimate at the --hover position ringed on the training\n"
               "chart with crosshairs on both plots (no tooltip). Without --snapshot the same steps\n"
               "set up the shown window.\n"
               "Gestures in the window: drop a CSV file or Ctrl+O to load one; Ctrl+click / Ctrl+right-\n"
               "click on the training chart adds a point of target 1 / 2 (own data with other targets:\n"
               "the smallest / largest target); Shift+click removes the nearest point within 6 pixels;\n"
               "Ctrl+Z undoes; the pointer over the response shows the neighbours behind its estimate;\n"
               "the k box's tooltip gives the leave-one-out figure and the best k; Ctrl+S saves the\n"
               "picture, Ctrl+C copies it, Ctrl+N = \"New Data\".",
               "membl-demo"};
  std::string model, hover;
  std::vector<std::string> adds;
  app.add_option("--snapshot", Options.Snapshot, "Write the window's picture to this PNG file instead of showing it");
  app.add_option("--new-data", Options.NewData, "Presses of \"New Data\" after the first training set")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  app.add_option("--k", Options.K, "Number of neighbours typed into the k box (the window's default is 1)")
      ->check(CLI::Range(-1000000, 1000000));
  app.add_option("--model", model, "Local model chosen from the list: average, gauss, majority, regress")
      ->check(CLI::IsMember(ModelNames));
  app.add_option("--train", Options.Train,
                 "Training data to load: CSV with a header row, x and y the first two columns, the target\n"
                 "the last (membl's reader); a bad file: one line on standard error, exit status 2");
  app.add_option("--add", adds, "X,Y,TARGET: a point appended to the training set (repeatable, in order)")
      ->check([](const std::string& v) { return Numbers<3>(v) ? std::string() : "expected X,Y,TARGET, not \"" + v + "\""; });
  app.add_option("--hover", hover, "X,Y: the world position whose neighbours are shown, as under the pointer")
      ->check([](const std::string& v) { return Numbers<2>(v) ? std::string() : "expected X,Y, not \"" + v + "\""; });
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "membl-demo: " << e.what() << " (see membl-demo --help)\n";
    return 2;
  }
  // A name maps to its list index; gauss and wgtgauss both give 1.
  if (!model.empty()) Options.Model = ModelNames.at(model);
  for (const std::string& a : adds) Options.Add.push_back(*Numbers<3>(a));
  if (!hover.empty()) Options.Hover = Numbers<2>(hover);
  return std::nullopt;
}

void ApplyDemoSteps(TFrmMain& Window, const TDemoOptions& Options) {
  // The steps follow the user's order listed in the help text, each acting on the state the
  // earlier ones left.
  for (int n = 0; n < Options.NewData; ++n) Window.SButNewData()->click();
  if (!Options.Train.empty()) Window.LoadTraining(Options.Train);
  for (const auto& [x, y, target] : Options.Add) Window.AddTrainingPoint(x, y, target);
  // An explicit k is typed in even when it is 0 or negative; without one the box is left as it is.
  if (Options.K) {
    const std::string text = std::to_string(*Options.K);
    Window.NIOk().SetText(text);
    // Integers always pass the box's syntax; should one not, the picture would silently show
    // the old k.
    if (Window.NIOk().Text() != text) throw std::runtime_error("the k box refuses \"" + text + "\"");
    // The change handler runs only once the box is known to hold exactly the typed text.
    Window.NIOkChange();
  }
  if (Options.Model) {
    // Setting the index is followed by a direct call to the change handler.
    Window.CBoxLocModel()->setCurrentIndex(*Options.Model);
    Window.CBoxLocModelChange();
  }
  // false: rings and crosshairs only, with no tooltip.
  if (Options.Hover) Window.ShowNeighbours((*Options.Hover)[0], (*Options.Hover)[1], false);
}

bool WriteSnapshot(const TDemoOptions& Options, std::ostream& err) {
  // The window is shown first, as on the interactive path, before the steps run on it.
  TFrmMain window;
  window.show();
  ApplyDemoSteps(window, Options);
  // save returns false when the PNG cannot be written, which is reported as one line on err.
  if (!window.Snapshot().save(QString::fromStdString(Options.Snapshot), "PNG")) {
    err << "membl-demo: cannot write \"" << Options.Snapshot << "\"\n";
    return false;
  }
  return true;
}

int RunDemo(int argc, char** argv) {
  TDemoOptions options;
  if (const auto status = ParseDemoArgs(argc, argv, options, std::cout, std::cerr)) return *status;
  // The layout is in fixed pixels: no scaling by the screen's resolution.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  const bool snapshot = !options.Snapshot.empty();
  if (!options.Train.empty()) {  // a bad file is reported before anything else
    try {
      // A throwaway workflow loads the file only to validate it, before any Qt setup, so a bad
      // file ends at once with status 2.
      TDemoWorkflow().LoadTrainingFile(options.Train);
    } catch (const cli::EInputError& e) {
      std::cerr << "membl-demo: " << e.what() << '\n';
      return 2;
    }
  }
  // Without a display the window cannot be shown: that ends with status 1 unless a snapshot was
  // requested, which then runs on the offscreen platform.
  if (snapshot || !HasDisplay()) {
    if (!snapshot) {
      std::cerr << "membl-demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "use --snapshot FILE.png to write the window's picture\n";
      return 1;
    }
    // The last argument 0 keeps any QT_QPA_PLATFORM already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  // A snapshot prints nothing but its own errors: the platform's notes (a missing runtime
  // folder, for instance) are dropped.
  if (snapshot)
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << msg.toStdString() << '\n';
    });
  int qargc = 1;  // Qt sees none of our options
  // Qt sees only the program name. qargc must outlive app, because QApplication keeps a reference
  // to its argc.
  QApplication app(qargc, argv);
  // Fonts are added once the application exists and before any window is built.
  AddApplicationFonts();
  try {
    if (snapshot) return WriteSnapshot(options, std::cerr) ? 0 : 1;
    TFrmMain window;
    window.show();
    ApplyDemoSteps(window, options);
    // Returns when the event loop ends, and its status becomes the exit status.
    return QApplication::exec();
  } catch (const cli::EInputError& e) {
    std::cerr << "membl-demo: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "membl-demo: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace zyl
