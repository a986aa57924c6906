// Picture of the axis scales and colour scales: every tick family and label rule on one page.
// Usage: gallery_scale OUTPUT.png
#include <cstdio>
#include <functional>
#include <string>

#include "color/colorscale.hpp"
#include "platform/bitmap.hpp"
#include "platform/host.hpp"
#include "platform/picture.hpp"
#include "scale/scale.hpp"

using namespace zyl;

namespace {

constexpr double Mar15_2023 = 45000;  // 15 March 2023, 00:00

// Each Axis or Colors call builds a short-lived control on the shared test host and puts its image
// onto the 1010 by 1010 page.
struct Page {
  TTestHost host;
  TBitmap bitmap{1010, 1010};

  // One opaque scale drawn onto the page at (x, y).
  void Axis(int x, int y, int w, int h, TScaleType type, const std::string& caption,
            const std::function<void(TScale&)>& setup) {
    TScale s(nullptr, &host);
    s.SetBounds(0, 0, w, h);
    s.SetScaleType(type);
    const bool vertical = type == TScaleType::sctYL || type == TScaleType::sctYR;
    // The margins leave a strip one pixel wide for the line, at x = 10 for sctYL and at w - 11 for
    // sctYR; with w = 124 that is 124 - 10 - 113 = 1, and the rest holds ticks and labels.
    if (vertical) {
      s.SetMarginTop(30);
      s.SetMarginBottom(16);
      s.SetMarginLeft(type == TScaleType::sctYL ? 10 : w - 11);
      s.SetMarginRight(type == TScaleType::sctYL ? w - 11 : 10);
      s.SetCaptionPosX(type == TScaleType::sctYL ? -4 : 4);
      s.SetCaptionPosY(-24);
      s.SetCaptionAlignment(type == TScaleType::sctYL ? TAlignment::taLeftJustify : TAlignment::taRightJustify);
    } else {
      s.SetMarginLeft(24);
      s.SetMarginRight(24);
      // Top-edge scales get room above the line and bottom-edge scales below it.
      s.SetMarginTop(type == TScaleType::sctXT ? 18 : 4);
      s.SetMarginBottom(type == TScaleType::sctXB ? 18 : 4);
      s.SetCaptionAlignment(TAlignment::taLeftJustify);
      s.SetCaptionPosX(-20);
      s.SetCaptionPosY(type == TScaleType::sctXB ? 2 : -16);
    }
    s.SetCaption(caption);
    // setup runs after these defaults so it can override them, as above does with the caption
    // position.
    setup(s);
    // The scale draws straight onto the page canvas at (x, y) when RenderNow is called.
    s.SetTarget(&bitmap.Canvas(), x, y);
    s.RenderNow();
  }

  void Colors(int x, int y, int w, int h, const std::function<void(TColorScale&)>& setup) {
    TColorScale cs(nullptr, &host);
    cs.SetBounds(0, 0, w, h);
    cs.SetMarginTop(24);
    cs.SetCaptionPosY(5);
    cs.SetCaptionSize(9);
    setup(cs);
    // The colour scale draws into its own screen bitmap, which is then copied onto the page at (x,
    // y).
    bitmap.Canvas().Draw(x, y, cs.Screen());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  Page p;
  p.bitmap.Fill(clWhite);
  const auto X = TScaleType::sctXB;
  // Rows are 56 high on a 58 step; the 17 rows end at 4 + 16 * 58 + 56 = 988, inside the page.
  const int W = 480, H = 56, dy = 58;
  int y = 4;
  const auto row = [&](const std::string& caption, const std::function<void(TScale&)>& setup) {
    p.Axis(4, y, W, H, X, caption, setup);
    y += dy;
  };
  // Returns a setup lambda that holds the bounds by value, so it can be used after range returns.
  const auto range = [](double lo, double hi) { return [lo, hi](TScale& s) { s.SetRange(lo, hi); }; };
  // Ranges are in days, so fractions are times of day: 40 / 86400.0 is 40 seconds.
  const auto date = [](double lo, double hi, int minTicks) {
    return [=](TScale& s) {
      s.SetLabelType(TFigType::ftDateTime);
      s.SetRange(lo, hi);
      s.SetMinTicks(minTicks);
    };
  };
  row("linear 0 .. 100", range(0, 100));
  row("reversed 10 .. 0", range(10, 0));
  row("logarithmic 1 .. 5 (within a decade)", [](TScale& s) {
    s.SetRange(1, 5);
    s.SetLogarithmic(true);
  });
  row("logarithmic 1 .. 10000, MinTicks 3", [](TScale& s) {
    s.SetRange(1, 10000);
    s.SetLogarithmic(true);
  });
  row("logarithmic 0.01 .. 100, MinTicks 5", [](TScale& s) {
    s.SetRange(0.01, 100);
    s.SetLogarithmic(true);
    s.SetMinTicks(5);
  });
  row("logarithmic 1e-3 .. 1e5, DecPlaces -3 (decade exponents)", [](TScale& s) {
    s.SetRange(1e-3, 1e5);
    s.SetLogarithmic(true);
    s.SetDecPlaces(-3);
  });
  row("elapsed time 0 .. 3600 s", [](TScale& s) {
    s.SetLabelType(TFigType::ftTime);
    s.SetRange(0, 3600);
  });
  row("date/time: seconds", date(Mar15_2023 + 0.6, Mar15_2023 + 0.6 + 40 / 86400.0, 4));
  row("date/time: hours, date line once per day", date(Mar15_2023 + 0.25, Mar15_2023 + 2, 6));
  row("date/time: days", date(Mar15_2023, Mar15_2023 + 30, 3));
  row("date/time: months", date(Mar15_2023, Mar15_2023 + 420, 5));
  row("date/time: years", date(Mar15_2023, Mar15_2023 + 60 * 365.25, 5));
  // The messages go below the line: these captions sit above it.
  const auto above = [](const std::function<void(TScale&)>& f) {
    // Runs the wrapped setup first, then moves the caption above the line.
    return [f](TScale& s) {
      f(s);
      s.SetCaptionPosY(-30);
    };
  };
  row("date/time: reversed range", above(date(Mar15_2023 + 1, Mar15_2023, 4)));
  row("date/time: 0.5 s on a horizontal axis", above(date(Mar15_2023, Mar15_2023 + 0.5 / 86400, 4)));
  row("inscript \"& m\", DecPlaces 0", [](TScale& s) {
    s.SetRange(0, 25);
    s.SetDecPlaces(0);
    s.SetScaleInscript("& m");
  });
  row("user texts low|mid|high, integer steps", [](TScale& s) {
    s.SetRange(0, 4);
    s.SetMinTicks(0);
    s.SetLabelType(TFigType::ftUserText);
    s.SetUserTickText("low|mid|high");
  });
  row("exponential labels, DecPlaces -1", [](TScale& s) {
    s.SetRange(-2e7, 1e7);
    s.SetDecPlaces(-1);
  });

  // Vertical axes.
  int x = 500;
  const auto column = [&](TScaleType type, const std::string& caption, const std::function<void(TScale&)>& setup) {
    p.Axis(x, 4, type == TScaleType::sctYL ? 124 : 96, 380, type, caption, setup);
    // Columns step 2 pixels wider than the scales: 126 after a 124-wide sctYL, 98 after a 96-wide
    // sctYR.
    x += type == TScaleType::sctYL ? 126 : 98;
  };
  column(TScaleType::sctYR, "linear", range(-1, 1));
  column(TScaleType::sctYR, "log, MinTicks 5", [](TScale& s) {
    s.SetRange(1, 1000);
    s.SetLogarithmic(true);
    s.SetMinTicks(5);
  });
  // A span of one second, from 14:05:30 to 14:05:31.
  column(TScaleType::sctYL, "hundredths", date(Mar15_2023 + (14 * 3600 + 5 * 60 + 30) / 86400.0,
                                               Mar15_2023 + (14 * 3600 + 5 * 60 + 31) / 86400.0, 5));
  column(TScaleType::sctYL, "too fine", date(Mar15_2023, Mar15_2023 + 0.04 / 86400, 5));
  // The last scale takes the remaining width: after the four columns x is 948, so the width is 6 +
  // 1010 - 948 - 10 = 58.
  p.Axis(x, 4, 6 + 1010 - x - 10, 380, TScaleType::sctYL, "invalid", date(Mar15_2023 + 1, Mar15_2023, 4));

  // Colour scales.
  const int cy = 396;
  // Horizontal colour scales stack at x = 500, 80 pixels apart, next to a tall vertical one at x =
  // 810.
  p.Colors(500, cy, 300, 75, [](TColorScale& cs) { cs.SetCaption("default gradient"); });
  p.Colors(500, cy + 80, 300, 75, [](TColorScale& cs) {
    cs.SetCaption("colours -5 .. 5, extended");
    cs.SetColorLow(-5);
    cs.SetColorHigh(5);
    cs.SetExtendColors(true);
    cs.CrossHair().SetMode(TCrossHMode::chOff);
  });
  p.Colors(500, cy + 160, 300, 75, [](TColorScale& cs) {
    cs.SetCaption("colours -20 .. 20");
    cs.SetColorLow(-20);
    cs.SetColorHigh(20);
    cs.CrossHair().SetPosX(4);
  });
  p.Colors(810, cy, 190, 420, [](TColorScale& cs) {
    cs.SetOrientation(TColScaleOrientation::csoVertical);
    cs.SetMarginTop(34);
    cs.SetMarginLeft(16);
    cs.SetMarginRight(110);
    cs.SetCaption("blue-white-red, 64 steps");
    cs.SetRanges(0, 1);
    // 64 colours blending from blue through white to red.
    cs.ColorArray().FillGradient(64, {clBlue, clWhite, clRed});
    cs.CrossHair().SetPosY(0.3);
  });
  p.Colors(500, cy + 240, 300, 75, [](TColorScale& cs) {
    cs.SetCaption("partial axis 0 .. 5 of -10 .. 10");
    cs.SetColorLow(0);
    cs.SetColorHigh(5);
    cs.SetFramedColorScale(false);
    cs.CrossHair().SetMode(TCrossHMode::chOff);
  });

  // Exit code 2 for wrong usage, 1 when the PNG cannot be written, 0 otherwise.
  if (!SavePng(p.bitmap, argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
