// TContourPlot: pivot grid, estimation pass, properties, refresh cycle and re-entry.
#include "chart/contour/contourplot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.hpp"

namespace zyl {
namespace {

// The demonstration's response plot: 417 x 305 pixels, margins 50, 20, 20, 40 (347 x 245 plot
// area), shown on a test host.
struct PlotFixture : ::testing::Test {
  // Declared before the plot so that it is destroyed after it: the plot keeps this host's address,
  // and tests read its ProcessMessagesCalls count and queue callbacks with Post that run in the
  // plot's yields.
  TTestHost host;
  // Built at its construction size of 280 x 200; the pivot counts picked here stay in force after
  // SetUp changes the bounds.
  std::unique_ptr<TContourPlot> plot = std::make_unique<TContourPlot>(nullptr, &host);
  // Raised by the handlers installed in SetUp and zeroed by Reset, so a test can count what a
  // single call did.
  int estimates = 0, before = 0, rendered = 0;
  std::vector<int> progress;

  // The handlers are installed before CreateHandle, so the first refresh it triggers is counted:
  // 42 x 28 estimates, one render and the first progress reports.
  void SetUp() override {
    plot->SetBounds(0, 0, 417, 305);
    plot->OnEstimateZVal = [this](TObject*, double x, double y, int, int, double& z, std::uint8_t&) {
      ++estimates;
      // With both axes running -5.2..5.2, z ranges from -10.4 at pivot (1, 1) to 10.4 at the
      // opposite corner.
      z = x + y;
    };
    plot->OnBeforeRenderData = [this](TObject*, TCanvas&, int, int) { ++before; };
    plot->OnDataRendered = [this](TObject*, TCanvas&, int, int) { ++rendered; };
    plot->OnProgress = [this](TObject*, int p) { progress.push_back(p); };
    plot->CreateHandle();
  }
  // Uses the comma operator so that all counters and the progress list are cleared in one
  // statement.
  void Reset() { estimates = before = rendered = 0, progress.clear(); }
};

TEST_F(PlotFixture, FirstPaintEstimatesEveryPivotOnce) {
  EXPECT_EQ(plot->NumPivotsX(), 42);  // 280 x 200 at construction: plot area 210 x 140, div 5
  EXPECT_EQ(plot->NumPivotsY(), 28);
  EXPECT_EQ(estimates, 42 * 28);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(rendered, 1);
  EXPECT_FALSE(plot->Stale());
  // The largest z is 5.2 + 5.2 at the last pivot of both axes, which shows that the pivots reach
  // the range ends exactly.
  EXPECT_DOUBLE_EQ(plot->LargestZ(), 10.4);
  EXPECT_DOUBLE_EQ(plot->SmallestZ(), -10.4);
}

TEST_F(PlotFixture, PivotsLieOnTheRangeEnds) {
  std::vector<std::pair<int, double>> seen;
  // Pivot indices start at 1. Only row 1 is recorded, so each column appears once.
  plot->OnEstimateZVal = [&](TObject*, double x, double, int i, int j, double&, std::uint8_t&) {
    if (j == 1) seen.emplace_back(i, x);
  };
  // Writing the count re-estimates at once. With two pivots the columns fall exactly on the low
  // and high ends of the x range.
  plot->SetNumPivotsX(2);
  EXPECT_EQ(seen, (std::vector<std::pair<int, double>>{{1, -5.2}, {2, 5.2}}));
}

TEST_F(PlotFixture, PivotCountsClampAndResolutionFollowsThePlotArea) {
  struct {
    int write;
    int x;
  } const counts[] = {{1, 2}, {-7, 2}, {2, 2}, {1000, 1000}, {5000, 1000}};
  for (const auto& c : counts) {
    plot->SetNumPivotsX(c.write);
    EXPECT_EQ(plot->NumPivotsX(), c.x) << c.write;
  }
  plot->SetNumPivotsX(41);
  plot->SetNumPivotsY(29);
  // 205 gives 41 steps of 5 along x, so 42 pivots. Along y it gives round(41 x 245 / 347) =
  // round(28.95) = 29 steps, so 30 pivots. This overrides the 41 and 29 just written, and the
  // resolution reads back as 210.
  plot->SetPivotResolution(205);  // 347 x 245 plot area
  EXPECT_EQ(plot->NumPivotsX(), 42);
  EXPECT_EQ(plot->NumPivotsY(), 30);
  EXPECT_EQ(plot->PivotResolution(), 210);
  plot->SetPivotResolution(99999);  // 5000: 1001 along x, not clamped
  EXPECT_EQ(plot->NumPivotsX(), 1001);
  // The grid is rebuilt to the new count, even beyond the 1000 that SetNumPivotsX would allow.
  EXPECT_EQ(plot->ZGrid().NrOfColumns(), 1001);
  plot->SetPivotResolution(1);  // 10
  EXPECT_EQ(plot->NumPivotsX(), 3);
  EXPECT_EQ(plot->NumPivotsY(), 2);  // round(2 * 245 / 347) + 1 = 2
}

TEST_F(PlotFixture, ResolutionWithoutPlotAreaStillGivesUsableCounts) {
  // 417 - 300 - 300 leaves a negative width. The counts must still be at least 2, and both grids
  // must match them.
  plot->SetMarginLeft(300);
  plot->SetMarginRight(300);  // no width
  for (int r : {10, 205, 5000}) {
    plot->SetPivotResolution(r);
    EXPECT_GE(plot->NumPivotsX(), 2);
    EXPECT_GE(plot->NumPivotsY(), 2);
    EXPECT_EQ(plot->ZGrid().NrOfColumns(), plot->NumPivotsX());
    EXPECT_EQ(plot->MaskGrid().NrOfRows(), plot->NumPivotsY());
  }
}

TEST_F(PlotFixture, ResolutionOnAPlotAreaTurnedInsideOutGivesUsableCounts) {
  plot->SetMarginLeft(418);
  plot->SetMarginTop(400);  // plot area -21 x -135: each side counts as one pixel
  for (int r : {10, 205, 5000}) {
    plot->SetPivotResolution(r);
    // With both sides taken as one pixel, the y/x ratio is 1. For example, 205 gives 41 steps and
    // 42 pivots on each axis.
    EXPECT_EQ(plot->NumPivotsX(), r / 5 + 1);
    EXPECT_EQ(plot->NumPivotsY(), r / 5 + 1);
  }
}

TEST_F(PlotFixture, ProgressReportsEveryColumnOrEverySecond) {
  // This write already runs a full refresh; Reset discards its counts so that only the next write
  // is measured.
  plot->SetNumPivotsY(30);
  Reset();
  const int yields = host.ProcessMessagesCalls;
  plot->SetNumPivotsX(42);
  // 42 columns x 30 rows.
  EXPECT_EQ(estimates, 1260);
  std::vector<int> estimation(progress.begin(), progress.begin() + 42);
  std::vector<int> want;
  // Estimation reports round(100 x column / 42) after each column, for example 100 / 42 = 2.38
  // becomes 2 and 200 / 42 = 4.76 becomes 5.
  for (int i = 1; i <= 42; ++i) want.push_back(static_cast<int>(std::nearbyint(100.0 * i / 42)));
  EXPECT_EQ(estimation, want);
  EXPECT_EQ(want[0], 2);
  EXPECT_EQ(want[1], 5);
  EXPECT_EQ(want[2], 7);
  EXPECT_EQ(want[3], 10);
  // Estimation, the surface pass and the mask pass each send 42 reports. The surface pass covers
  // 70..85 and the mask pass covers 85..100.
  ASSERT_EQ(progress.size(), 3u * 42);
  EXPECT_EQ(progress[42], 70);   // surface pass: 70 + round(15 / 42)
  EXPECT_EQ(progress[83], 85);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(host.ProcessMessagesCalls - yields, 42);  // one yield per reported column

  Reset();
  // With 250 columns a report is sent only every second column, so there are 125 per pass and 375
  // in all.
  plot->SetNumPivotsX(250);
  ASSERT_EQ(progress.size(), 3u * 125);
  EXPECT_EQ(progress[0], 1);    // column 2: round(0.8)
  EXPECT_EQ(progress[124], 100);
}

TEST_F(PlotFixture, MasksSurvivePassesUntilTheGridIsRebuilt) {
  std::vector<int> seen;
  plot->OnEstimateZVal = [&](TObject*, double, double, int i, int j, double&, std::uint8_t& m) {
    if (i == 3 && j == 4) {
      // Records the mask value the handler is given before it overwrites it.
      seen.push_back(m);
      m = 5;
    }
  };
  plot->Recalculate();
  plot->Recalculate();
  plot->SetNumPivotsY(plot->NumPivotsY());  // every write rebuilds
  // 0 on the first pass, then the 5 written in that pass, which survived into the second pass.
  // After the rebuild it is back to 0.
  EXPECT_EQ(seen, (std::vector<int>{0, 5, 0}));
  EXPECT_EQ(plot->MaskGrid().GetCell(3, 4), 5);
  // Column 0 lies outside the 1-based grid.
  EXPECT_EQ(plot->MaskGrid().GetCell(0, 4), 1);  // outside reads hidden
}

TEST_F(PlotFixture, IsoLimitsPushEachOtherApart) {
  plot->SetIsoLow(0.5);
  plot->SetIsoHigh(2.5);
  // A low of 3 above the high of 2.5 pushes the high up to 4.0 instead of refusing the write.
  plot->SetIsoLow(3);
  EXPECT_EQ(plot->IsoHigh(), 4.0);
  plot->SetIsoLow(0.5);
  plot->SetIsoHigh(2.5);
  // A high below the low of 0.5 pushes the low down to -1.0.
  plot->SetIsoHigh(0);
  EXPECT_EQ(plot->IsoLow(), -1.0);
  Reset();
  plot->SetIsoHigh(0);  // unchanged: nothing happens
  // A NaN write is ignored: the low stays -1.0 and nothing is re-estimated.
  plot->SetIsoLow(std::nan(""));
  EXPECT_EQ(estimates, 0);
  EXPECT_EQ(plot->IsoLow(), -1.0);
  plot->SetIsoDist(0.25);
  // Changing the iso distance re-estimates every pivot once.
  EXPECT_EQ(estimates, plot->NumPivotsX() * plot->NumPivotsY());
}

TEST_F(PlotFixture, RepaintWithoutChangeOnlyShowsTheLastRendering) {
  const TBitmap first = plot->ChartBitmap();
  Reset();
  // A paint with nothing changed estimates nothing and skips OnBeforeRenderData, but
  // OnDataRendered still fires once while the stored rendering is shown again.
  plot->Paint();
  EXPECT_EQ(estimates, 0);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(rendered, 1);
  EXPECT_EQ(plot->ChartBitmap(), first);
}

TEST_F(PlotFixture, EnabledTakesEffectAtTheNextEstimation) {
  Reset();
  // Turning estimation off repaints at once but does not clear the data; the clearing comes with
  // the next Recalculate.
  plot->SetEnabled(false);
  EXPECT_EQ(estimates, 0);
  EXPECT_EQ(rendered, 1);  // repainted the old surface
  plot->Recalculate();
  EXPECT_EQ(estimates, 0);
  // A pass with estimation off zeroes the extremes and the grid without calling the handler.
  EXPECT_EQ(plot->LargestZ(), 0.0);
  EXPECT_EQ(plot->SmallestZ(), 0.0);
  EXPECT_EQ(plot->ZGrid().Entry(1, 1), 0.0);
  plot->SetEnabled(true);
  plot->Recalculate();
  // Pivot (1, 1) is x = y = -5.2, so z = -10.4.
  EXPECT_DOUBLE_EQ(plot->ZGrid().Entry(1, 1), -10.4);
}

// The plot's Enabled only switches the estimation off: the control still takes the mouse.
TEST_F(PlotFixture, EstimationSwitchedOffStillTakesTheMouse) {
  plot->SetEnabled(false);
  EXPECT_FALSE(plot->Enabled());
  // The plot's own Enabled hides the control's; the cast reads the control's flag, which stays
  // true.
  EXPECT_TRUE(static_cast<const TCustomControl&>(*plot).Enabled());
  plot->SetMouseAction(TMouseActMode::maPan);
  TShiftState left;
  left.Include(ssLeft);
  plot->DispatchMouseDown(mbLeft, left, 200, 150);
  plot->DispatchMouseMove(left, 200, 150);
  plot->DispatchMouseMove(left, 250, 150);
  plot->DispatchMouseUp(mbLeft, {}, 250, 150);
  // A 50-pixel drag to the right must shift the x range down, so its high end falls below 5.2.
  EXPECT_LT(plot->ScaleX().RangeHigh(), 5.2);  // dragged to the right: the range moved left
}

TEST_F(PlotFixture, CrosshairDragShowsTheStoredRendering) {
  plot->CrossHair().SetMode(TCrossHMode::chVert);
  // On the x range -5.2..5.2, 0 lies mid-way across the 347 columns starting at margin 50: 50 +
  // 173.5 rounds to 224.
  plot->CrossHair().SetPosX(0);  // control column 224
  plot->SetMouseAction(TMouseActMode::maDragCrossH);
  Reset();
  TShiftState left;
  left.Include(ssLeft);
  plot->DispatchMouseDown(mbLeft, left, 224, 150);
  for (int x : {224, 240, 256, 272, 288}) plot->DispatchMouseMove(left, x, 150);
  // The first move to 224 equals the press position and changes nothing. The four moves after it
  // redraw the crosshair over the stored rendering without a new estimation.
  plot->DispatchMouseUp(mbLeft, {}, 288, 150);
  EXPECT_EQ(estimates, 0);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(rendered, 4);  // each move after the first showed the plot again
  double x = 0, y = 0;
  plot->PixelToWorld(1, 288, 150, x, y);
  // After the release the crosshair sits at the world x of the last pixel column, 288.
  EXPECT_DOUBLE_EQ(plot->CrossHair().PosX(), x);
}

TEST_F(PlotFixture, HandlerExceptionEndsThePassAndLeavesItStale) {
  plot->OnEstimateZVal = [](TObject*, double, double, int i, int, double& z, std::uint8_t&) {
    // Columns are estimated one after another, so columns 1..4 are complete when column 5 throws.
    if (i == 5) throw std::runtime_error("estimate failed");
    z = 7;
  };
  // The exception leaves Recalculate, and the plot stays marked stale.
  EXPECT_THROW(plot->Recalculate(), std::runtime_error);
  EXPECT_TRUE(plot->Stale());
  EXPECT_EQ(plot->ZGrid().Entry(4, 1), 7.0);
  EXPECT_NE(plot->ZGrid().Entry(6, 1), 7.0);  // the rest keep their old values
  plot->OnEstimateZVal = nullptr;
  // With no handler left, the next paint completes a pass and clears the stale mark.
  plot->Paint();
  EXPECT_FALSE(plot->Stale());
}

TEST_F(PlotFixture, RefreshAskedForDuringThePassRunsOnceAfterIt) {
  int depth = 0, maxDepth = 0, passes = 0;
  std::vector<double> firstX;
  plot->OnEstimateZVal = [&](TObject*, double x, double, int i, int j, double&, std::uint8_t&) {
    // Pivot (1, 1) starts each pass, so this counts passes and records the x where each one began.
    if (i == 1 && j == 1) ++passes, firstX.push_back(x);
    // depth counts open refreshes between OnBeforeRenderData and OnDataRendered; a value above 1
    // here would mean a nested refresh.
    maxDepth = std::max(maxDepth, depth);
  };
  plot->OnBeforeRenderData = [&](TObject*, TCanvas&, int, int) { ++depth; };
  plot->OnDataRendered = [&](TObject*, TCanvas&, int, int) { --depth; };
  // Input arriving in the middle of the pass: a pan and a recalculation.
  host.Post([&] { plot->SetRange(-1, -1, 1, 1); });
  // Both posted callbacks run in a yield of the first pass. Together they cause exactly one extra
  // pass, which uses the new range -1..1.
  host.Post([&] { plot->Recalculate(); });
  plot->Recalculate();
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(maxDepth, 1);  // never nested
  EXPECT_EQ(firstX, (std::vector<double>{-5.2, -1.0}));
  EXPECT_FALSE(plot->Stale());
}

TEST_F(PlotFixture, GridRebuiltDuringThePassIsEstimatedAfresh) {
  int calls = 0;
  plot->OnEstimateZVal = [&](TObject*, double, double, int, int, double& z, std::uint8_t&) {
    ++calls;
    z = 1;
  };
  host.Post([&] { plot->SetNumPivotsY(7); });
  // Posting does not run the callback yet, so the count starts from zero.
  calls = 0;
  plot->Recalculate();
  // The rebuild arrives in the first yield, before any pivot: that pass stops, and the new grid
  // is estimated whole afterwards.
  EXPECT_EQ(calls, 42 * 7);
  EXPECT_EQ(plot->ZGrid().NrOfRows(), 7);
  // The last pivot of the rebuilt 42 x 7 grid is estimated, so the new grid was covered
  // completely.
  EXPECT_EQ(plot->ZGrid().Entry(42, 7), 1.0);
  EXPECT_FALSE(plot->Stale());
}

TEST_F(PlotFixture, SuppressPaintHoldsEveryRefreshAndClearingRefreshes) {
  plot->SuppressPaint(true);
  Reset();
  plot->Recalculate();
  // A mode change and a range change are held as well as the recalculation.
  plot->SetPlotMode(TContourPlotMode::cpmDots);
  plot->SetRange(0, 0, 1, 1);
  EXPECT_EQ(estimates, 0);
  // Clearing the suppression runs the held changes as one refresh: one render and one full
  // estimation.
  plot->SuppressPaint(false);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(estimates, 42 * 28);
}

TEST_F(PlotFixture, MappingMatchesTheChartsWorldToPixel) {
  plot->SetRange(-3.0, 0.25, 7.5, 4.0);
  plot->SetMarginLeft(37);
  for (bool log : {false, true}) {
    plot->ScaleY().SetLogarithmic(log);
    plot->ScaleX().SetLogarithmic(false);
    // Recomputes the scale factors after the logarithmic switch so that the chart's mapping
    // matches the one taken from the bitmap.
    plot->CalcScaleFactors();
    const contour::TPlotMapping m = plot->PlotMapping(plot->ChartBitmap());
    // Includes values outside the range and, on a logarithmic axis, zero and a negative y, for
    // which both mappings must still agree.
    for (double x : {-3.0, -2.999, 0.0, 1.2345, 7.5, 100.0, 1e300})
      for (double y : {0.25, 0.3, 1.0, 3.99, 4.0, -1.0, 0.0}) {
        int px = 0, py = 0;
        plot->WorldToPixel(1, x, y, px, py);
        // The mapping counts pixels from the plot area's corner, while WorldToPixel counts from
        // the control's, so the margins are subtracted.
        EXPECT_EQ(m.Column(x), px - 37) << x;
        EXPECT_EQ(m.Row(y), py - plot->MarginTop()) << y << (log ? " log" : "");
      }
  }
}

TEST_F(PlotFixture, AttachedColorScaleFollowsAndIsForgotten) {
  auto scale = std::make_unique<TColorScale>(nullptr, &host);
  // Once attached, the scale follows the plot's surface colours and iso limits as they change.
  plot->SetAttachedColorScale(scale.get());
  plot->SurfaceColors().SetSize(4);
  plot->SurfaceColors().FillGradient(0, {0xFF0000, 0x0000FF});
  plot->SetIsoLow(0.5);
  plot->SetIsoHigh(2.5);
  EXPECT_EQ(scale->ColorArray().GetColor(1), plot->SurfaceColors().GetColor(1));
  // Colour indices start at 1; entry 4 is the last colour of the two-colour gradient.
  EXPECT_EQ(scale->ColorArray().GetColor(4), 0x0000FFu);
  EXPECT_EQ(scale->ColorLow(), 0.5);
  EXPECT_EQ(scale->ColorHigh(), 2.5);
  scale.reset();
  // Destroying the scale detaches it from the plot.
  EXPECT_EQ(plot->AttachedColorScale(), nullptr);
  plot->SetIsoLow(0.0);  // no scale to update: nothing happens to freed memory
}

TEST_F(PlotFixture, MaskColorsStartWithTheBasicColours) {
  const TColorArray& m = plot->MaskColors();
  // One colour for each nonzero mask value, 1..255.
  EXPECT_EQ(m.Size(), 255);
  EXPECT_EQ(m.GetColor(2), 0x000000u);
  EXPECT_EQ(m.GetColor(11), 0x0000FFu);  // red
  EXPECT_EQ(m.GetColor(14), 0xFF0000u);  // blue
  EXPECT_EQ(m.GetColor(17), 0xFFFFFFu);
  EXPECT_EQ(m.GetColor(255), 0xFFFFFFu);
}

TEST_F(PlotFixture, AssignCopiesGridSettingsAndEventsButNotEnabled) {
  plot->SetIsoLow(0.5);
  plot->SetIsoHigh(2.5);
  plot->SetPlotMode(TContourPlotMode::cpmColorSurfNoIp);
  plot->SetNumPivotsX(5);
  TContourPlot copy(nullptr, &host);
  // Enabled is not copied, so the copy keeps the false written here.
  copy.SetEnabled(false);
  copy.Assign(*plot);
  EXPECT_EQ(copy.NumPivotsX(), 5);
  // Assign also resizes the copy's grids and copies their entries, as the next lines show.
  EXPECT_EQ(copy.ZGrid().NrOfColumns(), 5);
  EXPECT_EQ(copy.IsoLow(), 0.5);
  EXPECT_EQ(copy.IsoHigh(), 2.5);
  EXPECT_EQ(copy.PlotMode(), TContourPlotMode::cpmColorSurfNoIp);
  EXPECT_EQ(copy.ZGrid().Entry(5, 28), plot->ZGrid().Entry(5, 28));
  // The copy shares the handler, so the copy also runs the estimation.
  EXPECT_TRUE(static_cast<bool>(copy.OnEstimateZVal));
  EXPECT_FALSE(copy.Enabled());
}

TEST_F(PlotFixture, MasksShowHoleClassColourAndInversionInThePlotBitmap) {
  // This pass still runs the fixture's handler; the handler below is first used by the rebuild to
  // 5 columns.
  plot->SetNumPivotsY(4);
  plot->OnEstimateZVal = [](TObject*, double, double, int i, int j, double& z, std::uint8_t& m) {
    z = 0.0;  // entry 500 of 1000
    if (i == 3 && j == 2) m = 1;
    if (i == 2 && j == 3) m = 14;
    if (i == 4 && j == 3) m = 255;
  };
  plot->SetNumPivotsX(5);
  const TBitmap& b = plot->ChartBitmap();
  const contour::TPlotMapping m = plot->PlotMapping(b);
  auto at = [&](int i, int j) {
    // The world position of pivot (i, j): x steps are 10.4 / 4 = 2.6 wide and y steps are 10.4 / 3
    // wide on the 5 x 4 grid.
    const double x = -5.2 + 2.6 * (i - 1), y = -5.2 + 10.4 / 3 * (j - 1);
    return b.ScanLine(m.Row(y))[m.Column(x)];
  };
  const std::uint32_t surface = ColorToPixel(plot->SurfaceColors().GetColor(500));
  EXPECT_EQ(at(2, 2), surface);
  EXPECT_EQ(at(3, 2), ColorToPixel(plot->ChartColor()));  // hidden: the background shows
  EXPECT_EQ(at(2, 3), ColorToPixel(0xFF0000));             // MaskColors entry 14, blue
  EXPECT_EQ(at(4, 3), surface ^ 0xFFFFFFu);                // highlighted: inverted
  // The frame colour appears at two opposite corners of the chart bitmap.
  EXPECT_EQ(b.ScanLine(0)[0], ColorToPixel(plot->ChartFrameColor()));
  EXPECT_EQ(b.ScanLine(b.Height() - 1)[b.Width() - 1], ColorToPixel(plot->ChartFrameColor()));
}

TEST_F(PlotFixture, RangesChangedByTheChartReEstimate) {
  Reset();
  // Goes through the chart's own range setter with layer 1. The new ranges -1..3 and -2..4 give a
  // largest z of 3 + 4 = 7.
  plot->TCustomROrovi::SetRange(1, -1.0, -2.0, 3.0, 4.0);  // as a mouse pan or zoom does
  EXPECT_EQ(estimates, 42 * 28);
  EXPECT_DOUBLE_EQ(plot->LargestZ(), 7.0);
  Reset();
  plot->Paint();
  EXPECT_EQ(estimates, 0);
}

TEST_F(PlotFixture, SnapshotRenderingKeepsTheSurface) {
  const TBitmap shown = plot->ControlBitmap();
  Reset();
  // A snapshot at the control's own size reuses the stored surface and must match the shown bitmap
  // exactly.
  const TBitmap& snapshot = plot->RenderToBitmap(417, 305);
  EXPECT_EQ(estimates, 0);
  EXPECT_EQ(snapshot, shown);
}

// ---- handlers that change the plot while it refreshes ------------------------------------------

// Where the handler acts, once: at pivot (10, 5) of the estimation pass, at a progress report of
// the estimation (50), of the surface pass (71) or of the mask pass (86), or at the third chart
// item drawn over the surface.
enum class TPhase { Estimate, EstimateProgress, Surface, Mask, Item };

struct TPlotHandlerCase {
  // Also the generated test name, so it holds only letters.
  const char* Name;
  TPhase Phase;
  // The second plot, with 9 pivots along x, serves as the source for Assign.
  std::function<void(TContourPlot& p, TContourPlot& other)> Act;
  bool Final;  // the refresh ends with the picture of the state the handler left
};

class PlotHandlers : public ::testing::TestWithParam<TPlotHandlerCase> {};

TEST_P(PlotHandlers, RefreshStopsAndRunsAgainOnTheNewState) {
  const TPlotHandlerCase& tc = GetParam();
  // Each case has its own host and plots, so a case that changes the plot affects no other case.
  TTestHost host;
  TContourPlot p(nullptr, &host), other(nullptr, &host);
  p.SetBounds(0, 0, 417, 305);
  other.SetNumPivotsX(9);
  bool acted = false, estimated = false;
  // acted ensures the action runs only once, even though the refresh is run again after it.
  auto act = [&] {
    if (!acted) acted = true, tc.Act(p, other);
  };
  // Held on the heap by each handler and read after acting: a handler freed while it runs is seen.
  const std::string tag(64, 'h');
  p.OnEstimateZVal = [&, tag](TObject*, double x, double y, int i, int j, double& z, std::uint8_t& m) {
    z = x * y / 10;
    // Masks 14 and 255 are set on a sparse pattern of pivots so that the mask pass has cells to
    // draw.
    m = i % 9 == 0 && j % 5 == 0 ? 14 : i % 11 == 0 && j % 7 == 0 ? 255 : 0;  // mask pass at work
    if (tc.Phase == TPhase::Estimate && i == 10 && j == 5) act();
    EXPECT_EQ(tag.size(), 64u);
  };
  p.OnProgress = [&, tag](TObject*, int pc) {
    // A report of 100 closes estimation. Before it only the estimation phase may act; after it
    // only the surface and mask phases may, at 71 in the 70..85 surface range or 86 in the 85..100
    // mask range.
    if (pc == 100) estimated = true;
    const int at = tc.Phase == TPhase::EstimateProgress ? 50 : tc.Phase == TPhase::Surface ? 71 : 86;
    if (tc.Phase != TPhase::Item && tc.Phase != TPhase::Estimate && pc == at &&
        estimated == (tc.Phase != TPhase::EstimateProgress))
      act();
    EXPECT_EQ(tag.size(), 64u);
  };
  // Five marks give items drawn over the surface, so the item phase has an item at index 2.
  for (int k = 0; k < 5; ++k) p.AddMark(4, k - 2.0, k - 2.0);
  p.OnBeforeRenderOroviItem = [&, tag](TObject*, TrcChartItem&, int i, bool) {
    if (tc.Phase == TPhase::Item && i == 2) act();
    EXPECT_EQ(tag.size(), 64u);
  };
  p.CreateHandle();
  p.Recalculate();
  // Fails the case if the handler was never reached in its phase.
  ASSERT_TRUE(acted);
  // The suppressed-rebuild case leaves paint held; clearing it lets the held refresh run.
  if (p.PaintSuppressed()) p.SuppressPaint(false);
  EXPECT_FALSE(p.Stale());
  // The refresh that ran last must be complete and shown on the screen.
  EXPECT_TRUE(p.Screen() == p.ControlBitmap());
  const TBitmap shown = p.ControlBitmap();
  p.Recalculate();
  // A second refresh on the same state must give the same picture, which means the first refresh
  // already ended on the state the handler left.
  if (tc.Final) {
    EXPECT_TRUE(shown == p.ControlBitmap());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlotHandlers,
    ::testing::Values(
        TPlotHandlerCase{"MarginInTheSurfacePass", TPhase::Surface, [](TContourPlot& p, TContourPlot&) { p.SetMarginTop(200); }, true},
        TPlotHandlerCase{"PivotsInTheSurfacePass", TPhase::Surface, [](TContourPlot& p, TContourPlot&) { p.SetNumPivotsX(7); }, true},
        TPlotHandlerCase{"ColoursInTheSurfacePass", TPhase::Surface,
                         [](TContourPlot& p, TContourPlot&) { p.SurfaceColors().SetSize(100000); }, true},
        TPlotHandlerCase{"UnhookedColoursInTheSurfacePass", TPhase::Surface,
                         [](TContourPlot& p, TContourPlot&) {
                           // Without OnChange the size change does not reach the plot, so no new
                           // refresh follows it; this is why the case is not Final.
                           p.SurfaceColors().OnChange = nullptr;
                           p.SurfaceColors().SetSize(3);
                         },
                         false},
        TPlotHandlerCase{"BoundsInTheSurfacePass", TPhase::Surface, [](TContourPlot& p, TContourPlot&) { p.SetBounds(0, 0, 300, 220); }, true},
        TPlotHandlerCase{"SuppressedRebuildInTheSurfacePass", TPhase::Surface,
                         [](TContourPlot& p, TContourPlot&) {
                           // The rebuild is held by the suppression until the test clears it.
                           p.SuppressPaint(true);
                           p.SetNumPivotsX(5);
                         },
                         true},
        TPlotHandlerCase{"ProgressClearedByItself", TPhase::Surface, [](TContourPlot& p, TContourPlot&) { p.OnProgress = nullptr; }, true},
        TPlotHandlerCase{"MarginInTheMaskPass", TPhase::Mask, [](TContourPlot& p, TContourPlot&) { p.SetMarginTop(200); }, true},
        TPlotHandlerCase{"PivotsInTheMaskPass", TPhase::Mask, [](TContourPlot& p, TContourPlot&) { p.SetNumPivotsY(9); }, true},
        TPlotHandlerCase{"AssignInTheMaskPass", TPhase::Mask, [](TContourPlot& p, TContourPlot& o) { p.Assign(o); }, true},
        TPlotHandlerCase{"ModeInTheMaskPass", TPhase::Mask,
                         [](TContourPlot& p, TContourPlot&) { p.SetPlotMode(TContourPlotMode::cpmDots); }, true},
        TPlotHandlerCase{"MarginInAnEstimate", TPhase::Estimate, [](TContourPlot& p, TContourPlot&) { p.SetMarginTop(200); }, true},
        TPlotHandlerCase{"BoundsInTheEstimationProgress", TPhase::EstimateProgress,
                         [](TContourPlot& p, TContourPlot&) { p.SetBounds(0, 0, 300, 220); }, true},
        TPlotHandlerCase{"ClearItemsFromAnItem", TPhase::Item, [](TContourPlot& p, TContourPlot&) { p.ClearItems(); }, true},
        TPlotHandlerCase{"PivotsFromAnItem", TPhase::Item, [](TContourPlot& p, TContourPlot&) { p.SetNumPivotsX(7); }, true}),
    [](const ::testing::TestParamInfo<TPlotHandlerCase>& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace zyl
