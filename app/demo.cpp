#include "app/demo.hpp"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>

namespace zyl {
namespace {

// Model names on the command line (membl's names are accepted too), as list indices.
const std::map<std::string, int> ModelNames = {{"average", 0},  {"gauss", 1},      {"wgtgauss", 1},
                                               {"majority", 2}, {"regress", 3},    {"regression", 3}};

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

}  // namespace

std::optional<int> ParseDemoArgs(int argc, const char* const* argv, TDemoOptions& Options, std::ostream& out,
                                 std::ostream& err) {
  CLI::App app{"membl-demo: the window \"Memory Based Learner\". Without options it shows the window.\n"
               "With --snapshot it draws the window off-screen in the state the other options give\n"
               "(N presses of \"New Data\", then k typed into the k box, then the model chosen) and\n"
               "writes its client area (865 x 374 pixels) as a PNG file.",
               "membl-demo"};
  std::string model;
  app.add_option("--snapshot", Options.Snapshot, "Write the window's picture to this PNG file instead of showing it");
  app.add_option("--new-data", Options.NewData, "Presses of \"New Data\" after the first training set")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  app.add_option("--k", Options.K, "Number of neighbours typed into the k box (the window's default is 1)")
      ->check(CLI::Range(-1000000, 1000000));
  app.add_option("--model", model, "Local model chosen from the list: average, gauss, majority, regress")
      ->check(CLI::IsMember(ModelNames));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "membl-demo: " << e.what() << " (see membl-demo --help)\n";
    return 2;
  }
  if (!model.empty()) Options.Model = ModelNames.at(model);
  return std::nullopt;
}

void ApplyDemoSteps(TFrmMain& Window, const TDemoOptions& Options) {
  for (int n = 0; n < Options.NewData; ++n) Window.SButNewData()->click();
  if (Options.K) {
    const std::string text = std::to_string(*Options.K);
    Window.NIOk().SetText(text);
    // Integers always pass the box's syntax; should one not, the picture would silently show
    // the old k.
    if (Window.NIOk().Text() != text) throw std::runtime_error("the k box refuses \"" + text + "\"");
    Window.NIOkChange();
  }
  if (Options.Model) {
    Window.CBoxLocModel()->setCurrentIndex(*Options.Model);
    Window.CBoxLocModelChange();
  }
}

bool WriteSnapshot(const TDemoOptions& Options, std::ostream& err) {
  TFrmMain window;
  window.show();
  ApplyDemoSteps(window, Options);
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
  if (snapshot || !HasDisplay()) {
    if (!snapshot) {
      std::cerr << "membl-demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "use --snapshot FILE.png to write the window's picture\n";
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  // A snapshot prints nothing but its own errors: the platform's notes (a missing runtime
  // folder, for instance) are dropped.
  if (snapshot)
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << msg.toStdString() << '\n';
    });
  int qargc = 1;  // Qt sees none of our options
  QApplication app(qargc, argv);
  AddApplicationFonts();
  try {
    if (snapshot) return WriteSnapshot(options, std::cerr) ? 0 : 1;
    TFrmMain window;
    window.show();
    ApplyDemoSteps(window, options);
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::cerr << "membl-demo: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace zyl
