// Writes a picture of the chart in its typical uses: gallery_chart <output.png>.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/workflow.hpp"
#include "chart/rorovi.hpp"
#include "data/math1.hpp"
#include "platform/jpeg_writer.hpp"
#include "platform/host.hpp"
#include "platform/picture.hpp"

using namespace zyl;

namespace {

// Grid step in pixels: main always places panel i at column i % 5 and row i / 5 using these
// constants, even when a Panel's own W or H differs.
constexpr int PanelW = 300, PanelH = 220;

// One gallery cell. main sets Caption on a fresh chart before calling Setup, so a Setup may still
// overwrite the caption, and the chart is then rendered at W x H.
struct Panel {
  std::string Caption;
  std::function<void(TROrovi&)> Setup;
  int W = PanelW, H = PanelH;
};

// Sets layer 1 only; the argument order is low x, low y, high x, high y.
void Range(TROrovi& c, double xl, double yl, double xh, double yh) { c.SetRange(1, xl, yl, xh, yh); }

// The demonstration's first training set, plotted as the window does.
void TrainingData(TROrovi& c) {
  RunStartupSequence();
  TDemoWorkflow flow;
  flow.GenerateData();
  c.SetCaption("Training Data");
  // Clears the chart's items so that only the training rows are plotted.
  c.ClearItems();
  const TDataTable& t = flow.TrnData();
  for (int i = 1; i <= t.NrOfRows(); ++i) {
    // Rows whose attribute is exactly 1 take ClassColors[0], and every other attribute value takes
    // ClassColors[1].
    c.SetDataColor(ClassColors[static_cast<std::size_t>(t.RowAttrib(i) == 1 ? 0 : 1)]);
    // Entry takes the column first and the row second, so each mark is placed at (column 1, column
    // 2) of row i.
    c.AddMark(26, t.Entry(1, i), t.Entry(2, i));
  }
  c.AutoRange(0, 5);
}

void WorldKinds(TROrovi& c) {
  Range(c, 0, 0, 10, 10);
  c.SetDataColor(clNavy);
  // Eight mark kinds, 1, 4, 7, ... 22 (t * 3 + 1), spaced 0.5 apart along y = 9.5 from x 0.5 to 4.
  for (int t = 0; t < 8; ++t) c.AddMark(static_cast<std::uint8_t>(t * 3 + 1), 0.5 + t * 0.5, 9.5);
  c.SetDataColor(clRed);
  c.AddLine(0.5, 8.5, 3, 7.5);
  c.SetDataColor(clGreen);
  c.AddMoveTo(4, 8.5);
  // A zigzag in 0.4 steps from x 4.4 to 7.2: odd i drop to y 7.7 and even i return to 8.5.
  for (int i = 1; i <= 8; ++i) c.AddDrawTo(4 + i * 0.4, 8.5 - (i % 2) * 0.8);
  c.SetDataColor(clBlack);
  c.SetFillColor(clYellow);
  c.AddRect(0.5, 5, 2, 6.8);
  c.AddRect(2.4, 5, 3.6, 6.8, true);
  c.AddFillRect(4, 5, 5.2, 6.8, clAqua, 2, clWhite, clGray);
  c.AddFillRect(5.6, 5, 6.8, 6.8, clAqua, 5, clWhite, clGray);
  c.SetFillColor(0x80C0FF);
  c.AddBar3D(7.5, 5, 8.5, 6.5, 45, 10);
  c.AddEllipse(1.2, 3.2, 0.8, 0.9);
  c.AddEllipse(3.2, 3.2, 0.8, 0.9, true);
  c.SetFillColor(clRed);
  c.SetDataColor(clMaroon);
  c.AddArrow(4.5, 2.5, 6.5, 4, 10);
  c.AddArrow(4.5, 2, 6.5, 2, 10, false, true);
  c.AddArrow(7, 2.5, 7, 4.2, 10, true);
  c.AddArrow(8, 4.2, 8, 2.5, 10);
  c.SetDataColor(clPurple);
  c.AddPixelBox(9.2, 3.3, 6, 4);
  c.AddErrorBar(1, 1, 0.6, 0.3, true, 26);
  c.AddErrorBar(2.5, 1, 0.6, 0.3, false, 14);
  c.SetDataColor(clTeal);
  c.AddOffsetLine(3.5, 0.5, 5, 1.5, 0, -8);
  c.AddArc(6, 1, 0.7, 0.7, 0, 3.14159 * 1.5);
  c.AddVector(7.5, 1, 20, -15);
  c.AddCross(9, 1, 0.5, 0.5);
  c.SetDataColor(clGray);
  // The two full-width reference lines are dotted, and the pen is set back to solid afterwards.
  c.SetPenStyle(TPenStyle::psDot);
  c.AddVertLine(9.8);
  c.AddHorizLine(4.6);
  c.SetPenStyle(TPenStyle::psSolid);
}

void PixelModes(TROrovi& c) {
  Range(c, 0, 0, 10, 10);
  c.SetDataColor(clBlue);
  // Each item uses a different coordinate mode, so the panel compares pixel and world placement of
  // the same kinds of item.
  c.AddMark(26, 10, 10, cmPixel);
  c.AddLine(10, 20, 100, 20, cmPixel);
  c.AddLine(1, 8, 100, 40, cmWorldPixel);
  c.AddLine(10, 60, 9, 8, cmPixelWorld);
  c.AddLine(10, 7, 100, 6, cmPixelX);
  c.AddLine(1, 100, 5, 120, cmPixelY);
  c.SetFillColor(clLime);
  c.AddRect(120, 10, 160, 40, false, cmPixel);
  c.AddArrow(170, 20, 220, 20, 8, false, false, cmPixel);
  c.AddVertLine(230, cmPixel);
  c.AddHorizLine(140, cmPixel);
  c.AddCross(200, 90, 15, 10, cmPixel);
  c.AddCross(3, 3, 15, 10, cmWorldPixel);
  c.AddText(120, 70, "pixel text", cmPixel);
  c.AddMoveTo(20, 150, cmPixel);
  // The relative draws trace a 30 x 20 box that ends back at (20, 150), because the steps +30,
  // +20, -30, -20 cancel. A relative move of 40 then starts an unconnected diagonal.
  c.AddDrawRel(30, 0);
  c.AddDrawRel(0, 20);
  c.AddDrawRel(-30, 0);
  c.AddDrawRel(0, -20);
  c.AddMoveRel(40, 0);
  c.AddDrawRel(20, 20);
}

void Texts(TROrovi& c) {
  Range(c, 0, 0, 10, 10);
  c.SetDataColor(clRed);
  // The red line at x = 5 is the shared anchor, so each alignment is shown against the same x.
  c.AddVertLine(5);
  c.SetDataColor(clBlack);
  c.SetTextAlignment(TAlignment::taLeftJustify);
  c.AddText(5, 9, "left");
  c.SetTextAlignment(TAlignment::taRightJustify);
  c.AddText(5, 7.5, "right");
  c.SetTextAlignment(TAlignment::taCenter);
  c.AddText(5, 6, "centre");
  // The multi-line texts get a solid yellow background, and the style is switched back to clear
  // before the offset text.
  c.SetTextBkStyle(TTextBkg::tbSolid);
  c.SetFillColor(clYellow);
  c.SetTextAlignment(TAlignment::taRightJustify);
  c.AddText(5, 3.5, "two lines\nflush right");
  c.SetTextAlignment(TAlignment::taCenter);
  c.AddText(5, 1.2, "centred\nthree\nlines of text");
  c.SetTextBkStyle(TTextBkg::tbClear);
  c.AddTextOffset(1, 1, 0, -12, "offset");
  // The mark at (1, 1) shows the anchor from which the "offset" text is shifted.
  c.AddMark(1, 1, 1);
}

void LogGrid(TROrovi& c) {
  // The comma operator runs both setters, so x spans 1..1000 and y spans 0.01..100.
  c.Scale1X().SetRangeLow(1), c.Scale1X().SetRangeHigh(1000);
  c.Scale1Y().SetRangeLow(0.01), c.Scale1Y().SetRangeHigh(100);
  c.Scale1X().SetLogarithmic(true);
  c.Scale1Y().SetLogarithmic(true);
  c.SetGridStyle(GridStyleType::gsLines);
  c.SetGridColor(0xD0D0D0);
  c.SetGridDx(-2);
  c.SetGridDy(-1);
  c.SetDataColor(clRed);
  c.AddMoveTo(1, 0.01);
  for (int i = 1; i <= 30; ++i) {
    // x = 10^(i/10) runs from about 1.26 to 1000 over i = 1..30, and y simplifies to 0.1·x², which
    // reaches the top of the y range (100) near x ≈ 31.6.
    const double x = std::pow(10.0, i / 10.0);
    c.AddDrawTo(x, 0.01 * x * x / 100 * 1000);
  }
}

void Cloud(TROrovi& c, bool thin) {
  // A fixed seed makes every run draw the same cloud, so the plain and thinned panels show
  // identical data.
  std::mt19937 g(7);
  std::normal_distribution<double> n(0, 1);
  std::vector<double> x(20000), y(20000);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = n(g), y[i] = n(g);
  c.SetDataColor(clNavy);
  c.AddMarks(1, x, y);
  c.AutoRange(1, 2);
  // The two cloud panels differ only in this switch. Both use a minimum duplicate distance of 2.
  c.SetAvoidDuplicateMarks(thin);
  c.SetMinDupMarkDist(2);
}

// Builds the panels in drawing order. jpeg is the path of the background image, and the image
// panels capture it by value.
std::vector<Panel> Panels(const std::string& jpeg) {
  std::vector<Panel> p = {
      {"Training Data", TrainingData},
      {"kinds, world", WorldKinds},
      {"coordinate modes", PixelModes},
      {"texts", Texts},
      {"log axes, grid -2 / -1", LogGrid},
  };
  // The names label panels by position: panel l uses static_cast<TrcLayout>(l) for l = 0..6, so
  // this list must follow the enum's order.
  const char* layouts[] = {"X1Bottom_Y1Left", "X1Bottom_Y2Left", "X1Bottom_Y3Left", "X1Bottom_Y4Left",
                           "X1Bottom_Y2Both", "X2Bottom_Y2Left", "X2Both_Y2Both"};
  for (int l = 0; l < 7; ++l)
    p.push_back({std::string("layout ") + layouts[l], [l](TROrovi& c) {
                   c.SetStandardLayout(static_cast<TrcLayout>(l));
                   for (int n = 1; n <= 4; ++n) {
                     c.ScaleX(n).SetCaption("x" + std::to_string(n));
                     c.ScaleY(n).SetCaption("y" + std::to_string(n));
                     // Each layer gets its own range so its axes are told apart, e.g. layer 3
                     // shows 0..30 by 0..300.
                     c.SetRange(n, 0, 0, n * 10.0, n * 100.0);
                   }
                 }});
  const char* grids[] = {"gsPoints", "gsVertLines", "gsHorizLines", "gsLines", "gsHorizDotLines", "gsVertDotLines",
                         "gsDotLines"};
  // The grid styles are cast from 1..7, so the name for style g is grids[g - 1].
  for (int g = 1; g <= 7; ++g)
    p.push_back({grids[g - 1], [g](TROrovi& c) {
                   c.SetGridStyle(static_cast<GridStyleType>(g));
                   c.SetGridColor(clGray);
                   Range(c, -3, -2, 7, 8);
                 }});
  const char* areas[] = {"bamLeft", "bamRight", "bamTop", "bamBottom", "bamVStripe", "bamHStripe",
                         "bamRect", "bamRectInv", "bamVStripeInv", "bamHStripeInv"};
  // Area modes 1..10 follow the same indexing as the grid styles, areas[a - 1].
  for (int a = 1; a <= 10; ++a)
    p.push_back({areas[a - 1], [a](TROrovi& c) {
                   Range(c, -3, -3, 3, 3);
                   c.BackGroundImg().SetAreaMode(static_cast<TBGAreaMode>(a));
                 }});
  p.push_back({"image bfStretch", [jpeg](TROrovi& c) {
                 c.BackGroundImg().SetIncludePath(true);
                 c.BackGroundImg().SetName(jpeg);
                 c.BackGroundImg().SetFillMode(TBkgFill::bfStretch);
               }});
  p.push_back({"image bfTile", [jpeg](TROrovi& c) {
                 c.BackGroundImg().SetIncludePath(true);
                 c.BackGroundImg().SetName(jpeg);
                 c.BackGroundImg().SetFillMode(TBkgFill::bfTile);
               }});
  p.push_back({"shadow ssFlying", [](TROrovi& c) { c.SetShadowWidth(8); }});
  p.push_back({"shadow ssBox", [](TROrovi& c) {
                 c.SetShadowWidth(8);
                 c.SetShadowStyle(TShadowStyle::ssBox);
               }});
  p.push_back({"text labels", [](TROrovi& c) {
                 Range(c, 0, 0, 10, 10);
                 const TTxtLblMode modes[] = {TTxtLblMode::tlsimple, TTxtLblMode::tlBox, TTxtLblMode::tlUnderline,
                                              TTxtLblMode::tlShadow};
                 const char* names[] = {"tlsimple", "tlBox", "tlUnderline", "tlShadow\ntwo lines"};
                 for (int i = 0; i < 4; ++i) {
                   // The labels are numbered from 1 and placed on a 2 x 2 grid: (2.5, 7), (7.5,
                   // 7), (2.5, 2.5), (7.5, 2.5).
                   TTextLabel& l = c.TextLabel(i + 1);
                   l.SetMode(modes[i]);
                   l.SetCaption(names[i]);
                   l.SetAttachToData(TTxtLblAttachMode::tlamBoth);
                   l.SetPosX(2.5 + (i % 2) * 5);
                   l.SetPosY(7 - (i / 2) * 4.5);
                   l.SetColorBkg(clYellow);
                   l.SetShadowDx(3);
                   l.SetShadowDy(3);
                 }
               }});
  p.push_back({"crosshairs", [](TROrovi& c) {
                 Range(c, 0, 0, 10, 10);
                 const TCrossHMode modes[] = {TCrossHMode::chBoth, TCrossHMode::chVert, TCrossHMode::chCrossBox,
                                              TCrossHMode::chBox};
                 for (int i = 1; i <= 4; ++i) {
                   TCrossHair& h = c.CrossHair(i);
                   h.SetMode(modes[i - 1]);
                   // The crosshairs sit on the diagonal at (2, 2) to (8, 8) on layer 1. Only the
                   // first one is drawn solid.
                   h.SetPosX(2 * i);
                   h.SetPosY(2 * i);
                   h.SetLayer(1);
                   h.SetLineType(i == 1 ? TPenStyle::psSolid : TPenStyle::psDashDotDot);
                 }
               }});
  p.push_back({"20000 marks", [](TROrovi& c) { Cloud(c, false); }});
  p.push_back({"thinned (MinDupMarkDist 2)", [](TROrovi& c) { Cloud(c, true); }});
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  // One argument renders the whole gallery. A second argument is a panel index that renders just
  // that panel.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: gallery_chart <output.png> [panel index]\n");
    return 2;
  }
  // A background picture for the image panels.
  TBitmap pic(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      pic.Canvas().SetPixel(x, y, static_cast<TColor>((x * 6) | ((y * 8) << 8) | (0xA0 << 16)));
  pic.Canvas().Pen.Color = clWhite;
  pic.Canvas().Ellipse(5, 5, 35, 25);
  // The picture goes to a temporary JPEG because the image panels load their background by file
  // name. A failed open is ignored and rendering goes on.
  const std::string jpeg = (std::filesystem::temp_directory_path() / "gallery_chart_bg.jpg").string();
  const std::vector<std::uint8_t> bytes = test::EncodeJpeg(pic);
  if (FILE* f = std::fopen(jpeg.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::vector<Panel> panels = Panels(jpeg);
  // A lone panel replaces the list. at throws for an index out of range, and stoi throws for a
  // non-number.
  if (argc == 3) panels = {panels.at(static_cast<std::size_t>(std::stoi(argv[2])))};
  constexpr int Cols = 5;
  // Rounds up: the 37 panels give (37 + 4) / 5 = 8 rows, a 1500 x 1760 page.
  const int rows = (static_cast<int>(panels.size()) + Cols - 1) / Cols;
  TBitmap out(Cols * PanelW, rows * PanelH);
  out.Fill(clWhite);
  TTestHost host;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    // Each panel gets a fresh chart, so no setting carries over from the panel before.
    TROrovi c(nullptr, &host);
    c.SetCaption(panels[i].Caption);
    panels[i].Setup(c);
    // b refers into c's own bitmap, so it is copied onto the page before c is destroyed at the end
    // of the iteration.
    const TBitmap& b = c.RenderToBitmap(panels[i].W, panels[i].H);
    out.Canvas().Draw(static_cast<int>(i % Cols) * PanelW, static_cast<int>(i / Cols) * PanelH, b);
  }
  // Deleted only after every panel has rendered, since the image panels read the file while
  // rendering.
  std::remove(jpeg.c_str());
  if (!SavePng(out, argv[1])) {
    std::fprintf(stderr, "gallery_chart: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
