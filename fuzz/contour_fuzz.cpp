// The contour plot under arbitrary settings and handlers. An input sets pivot counts and resolution,
// ranges (reversed, tiny, huge, logarithmic), z values (NaN, infinities, +-1e300) and masks, iso
// settings, colour array sizes, margins and the plot mode of a small plot, then scripts calls: at the
// top level, from inside the plot's events while it refreshes or follows the mouse (OnEstimateZVal,
// OnProgress, the item event, the paint steps, the crosshair and zoom events), and posted to the
// host, which runs them while the estimation pass yields. The calls rebuild the grids, resize the
// plot and its colour arrays, move margins, positions and ranges up to the ends of their types,
// change or clear the events, assign another plot and drag the crosshair. Every run ends without a
// crash, a hang or a write outside the bitmaps (the sanitizers watch). Small bitmaps and bounded
// pivot counts keep an input short: about a millisecond on average in an optimised build without
// the sanitizers, most of it the colour surface.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/contour/contourplot.hpp"
#include "platform/host.hpp"
#include "fuzz/offset.hpp"
#include "fuzz/reader.hpp"

namespace {

using namespace zyl;

class TReader : public TScriptReader {
public:
  using TScriptReader::TScriptReader;
  // Mostly ordinary values, sometimes the awkward ones.
  double Real() {
    constexpr double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e300, -1e300, 0.0, 1e-300, -1e-12, 5e-324, 1e10};
    const std::uint8_t k = Byte();
    if (k < 20) return special[k % (sizeof special / sizeof special[0])];
    double v = 0;
    std::uint8_t b[8] = {};
    for (auto& x : b) x = Byte();
    std::memcpy(&v, b, 8);
    if (k < 48) return v;                                                         // any bit pattern
    return static_cast<double>(static_cast<std::int8_t>(b[0])) / 8.0 + k / 64.0;  // ordinary
  }
  // A pivot count as written to the plot: mostly small, sometimes beyond either clamp.
  int Pivots() {
    const std::uint8_t k = Byte();
    return k < 8 ? (k & 1 ? INT_MAX : INT_MIN) : k % 40 - 3;
  }
};

// The events of the plot that a script can act in.
enum TEventCode : std::uint8_t {
  evEstimate, evProgress, evItem, evBeforeData, evDataRendered, evBeforeCrossHair, evCrossHair, evZoomPan,
  NumEvents
};

constexpr int NumCalls = 21;
constexpr int PostCall = 17;  // posts another call to the host
constexpr int MaxHooks = 6;
constexpr int MaxHookCalls = 3;
constexpr int MaxTopCalls = 10;
constexpr int HandlerBudget = 8;  // calls made from handlers and posted, per input

struct TCall {
  std::uint8_t Code = 0, A = 0, B = 0;
  int I = 0, P = 0;
  double X = 0, Y = 0, Z = 0, W = 0;
  static TCall Read(TReader& r) {
    TCall c;
    c.Code = static_cast<std::uint8_t>(r.Small(NumCalls));
    c.A = r.Byte(), c.B = r.Byte();
    c.I = r.Coord(), c.P = r.Pivots();
    c.X = r.Real(), c.Y = r.Real(), c.Z = r.Real(), c.W = r.Real();
    return c;
  }
};

// Calls made from an event of the plot: from its First-th raising on, Times raisings in all.
struct THook {
  std::uint8_t Event = 0;
  int First = 0, Times = 1, Raised = 0;
  std::vector<TCall> Calls;
};

class TScript {
public:
  explicit TScript(TReader& r) : R(r) {}

  void Run() {
    Setup();
    const int hooks = R.Small(MaxHooks + 1);
    for (int i = 0; i < hooks; ++i) {
      THook h;
      h.Event = static_cast<std::uint8_t>(R.Small(NumEvents));
      h.First = R.Byte() * (h.Event == evEstimate ? 4 : 1) % 200, h.Times = 1 + R.Small(4);
      const int n = 1 + R.Small(MaxHookCalls);
      for (int k = 0; k < n; ++k) h.Calls.push_back(TCall::Read(R));
      FHooks.push_back(std::move(h));
    }
    InstallEvents();
    std::vector<TCall> top;
    for (int i = 0; i < MaxTopCalls && !R.Empty(); ++i) top.push_back(TCall::Read(R));
    Guarded([&] {
      FPlot.CreateHandle();
      FPlot.SuppressPaint(false);
    });
    for (const TCall& c : top) Call(c);
    Guarded([&] { FPlot.Recalculate(); });
  }

private:
  void Setup() {
    TContourPlot& p = FPlot;
    p.SuppressPaint(true);
    p.SetBounds(0, 0, 40 + R.Small(64), 30 + R.Small(48));
    p.SetMarginLeft(R.Small(60) - 10);
    p.SetMarginTop(R.Small(40) - 10);
    p.SetShadowWidth(R.Small(8));
    if (R.Byte() & 1) {
      p.SetPivotResolution(R.Small(40) * 5 - 20);
    } else {
      p.SetNumPivotsX(R.Small(40) - 3);
      p.SetNumPivotsY(R.Small(40) - 3);
    }
    double range[4];
    for (double& v : range) v = R.Real();  // read in this order whatever the compiler
    p.SetRange(range[0], range[1], range[2], range[3]);
    if (R.Byte() & 1) p.ScaleX().SetLogarithmic(true);
    if (R.Byte() & 1) p.ScaleY().SetLogarithmic(true);
    p.SetIsoLow(R.Real());
    p.SetIsoHigh(R.Real());
    p.SetIsoDist(R.Byte() & 1 ? R.Real() : 1.0 / (1 + R.Small(200)));
    p.SurfaceColors().SetSize(1 + R.Small(40) * R.Small(40));
    p.SurfaceColors().FillGradient(R.Small(5), {0xFF0000, 0xFFFFFF, 0x0000FF});
    p.SetPlotMode(static_cast<TContourPlotMode>(R.Small(5)));
    for (int k = R.Small(6); k > 0; --k) {
      const auto type = static_cast<std::uint8_t>(R.Byte());
      const double x = R.Real(), y = R.Real();
      p.AddMark(type, x, y);
    }
    // z and masks from a small table of the input, repeated over the grid.
    for (int k = 0; k < 16; ++k) {
      FZ[k] = R.Real();
      const std::uint8_t m = R.Byte();
      FMasks[k] = m < 160 ? 0 : m < 180 ? 1 : m < 200 ? 255 : m;
    }
    FKeepMask = (R.Byte() & 1) != 0;
  }

  // The plot assigned to and from, made when first used (making a plot is much of a short input's
  // time).
  TContourPlot& Other() {
    if (!FOther) {
      FOther = std::make_unique<TContourPlot>(nullptr, &FHost);
      FOther->SetNumPivotsX(7);
      FOther->SetMarginTop(30);
    }
    return *FOther;
  }

  void InstallEvents() {
    TContourPlot& p = FPlot;
    p.OnEstimateZVal = [this](TObject*, double, double, int i, int j, double& v, std::uint8_t& m) {
      v = FZ[(i * 7 + j) & 15];
      if (!FKeepMask) m = FMasks[(i + 3 * j) & 15];
      Raise(evEstimate);
    };
    p.OnProgress = [this](TObject*, int) { Raise(evProgress); };
    p.OnBeforeRenderOroviItem = [this](TObject*, TrcChartItem&, int, bool) { Raise(evItem); };
    p.OnBeforeRenderData = [this](TObject*, TCanvas&, int, int) { Raise(evBeforeData); };
    p.OnDataRendered = [this](TObject*, TCanvas&, int, int) { Raise(evDataRendered); };
    p.OnBeforeCrossHairMove = [this](TObject*, TCrossHair&, int, int, bool&) { Raise(evBeforeCrossHair); };
    p.OnCrossHairMove = [this](TObject*, TCrossHair&) { Raise(evCrossHair); };
    p.OnZoomPan = [this](TObject*) { Raise(evZoomPan); };
  }

  // Runs the calls of the first due hook of Event, while the budget lasts.
  void Raise(std::uint8_t Event) {
    for (THook& h : FHooks) {
      if (h.Event != Event || h.Raised++ < h.First || h.Raised > h.First + h.Times) continue;
      for (const TCall& c : h.Calls)
        if (FBudget-- > 0) Call(c);
      return;
    }
  }

  template <class F>
  static void Guarded(F&& f) {
    try {
      f();
    } catch (const EZYLError&) {
      // A logarithmic axis over a non-positive range refuses to paint: an ordinary failure.
    }
  }

  // SetBounds and RenderToBitmap only while the margins leave the control small.
  bool SmallGeometry() const {
    for (int m : {FPlot.MarginLeft(), FPlot.MarginRight(), FPlot.MarginTop(), FPlot.MarginBottom()})
      if (m < -200 || m > 200) return false;
    return true;
  }

  void Call(const TCall& k) {
    Guarded([&] { Dispatch(k); });
  }

  void Dispatch(const TCall& k) {
    TContourPlot& p = FPlot;
    switch (k.Code) {
      case 0: p.Recalculate(); break;
      case 1: p.Paint(); break;
      case 2:
        if (!SmallGeometry()) break;
        if (k.B & 1) (void)p.RenderToBitmap(k.A % 120, k.B % 90); else p.RenderControl();
        break;
      case 3: p.SetNumPivotsX(k.P); break;
      case 4: p.SetNumPivotsY(std::min(k.P, 40)); break;  // one long side at most: the input stays quick
      case 5: p.SetPivotResolution(std::min(k.B & 1 ? k.I : k.A - 20, 250)); break;
      case 6:
        switch (k.B % 5) {
          case 0: p.SetMarginLeft(k.I); break;
          case 1: p.SetMarginRight(k.I); break;
          case 2: p.SetMarginTop(k.I); break;
          case 3: p.SetMarginBottom(k.I); break;
          case 4: p.SetShadowWidth(k.I); break;
        }
        break;
      case 7:
        if (SmallGeometry()) p.SetBounds(k.I, 0, k.A % 120, k.B % 90);
        break;
      case 8: p.SetRange(k.X, k.Y, k.Z, k.W); break;
      case 9:
        if (k.B & 1) p.SetIsoLow(k.X);
        if (k.B & 2) p.SetIsoHigh(k.Y);
        if (k.B & 4) p.SetIsoDist(k.Z);
        break;
      case 10: p.SetPlotMode(static_cast<TContourPlotMode>(k.A % 5)); break;
      case 11:
        if (k.B & 1) {
          p.MaskColors().SetSize(k.A);
        } else {
          p.SurfaceColors().SetSize(1 + k.A * (k.B % 8));
          p.SurfaceColors().FillGradient(k.B % 5, {0x00FF00, 0x000000, 0xFF00FF});
        }
        break;
      case 12:
        if (k.B & 1) p.SurfaceColors().OnChange = nullptr;
        p.SurfaceColors().SetColor(k.A, static_cast<TColor>(k.I));
        break;
      case 13:
        switch (k.A % 4) {
          case 0: p.SuppressPaint((k.B & 1) != 0); break;
          case 1: p.SetEnabled((k.B & 1) != 0); break;
          case 2: p.SetVisible((k.B & 1) != 0); break;
          case 3: p.SetAutoRedraw((k.B & 1) != 0); break;
        }
        break;
      case 14:
        if (k.B % 3 == 0) p.ClearItems();
        else if (k.B % 3 == 1) p.AddMark(k.A, k.X, k.Y);
        else p.AddText(k.X, k.Y, std::string(k.A % 30, 'T'));
        break;
      case 15:
        if (k.B & 1) p.Assign(Other()); else Other().Assign(p);
        break;
      case 16:
        if (k.B % 3 == 0) p.OnProgress = nullptr;
        else if (k.B % 3 == 1) p.OnEstimateZVal = nullptr;
        else InstallEvents();
        break;
      case PostCall:
        FHost.Post([this, k] {
          TCall c = k;
          c.Code = static_cast<std::uint8_t>(k.A % PostCall);  // not another post
          if (FBudget-- > 0) Call(c);
        });
        break;
      case 18: {
        TCrossHair& h = p.CrossHair();
        h.SetMode(static_cast<TCrossHMode>(k.B % 6));
        h.SetPosX(k.X), h.SetPosY(k.Y);
        p.SetMouseAction(static_cast<TMouseActMode>(k.A % 19));
        TShiftState held;
        held.Include(ssLeft);
        const int dx = static_cast<int>(k.A) - 128, dy = static_cast<int>(k.B) - 128;
        const int py = Offset(0, 5LL * k.P);
        p.DispatchMouseDown(TMouseButton::mbLeft, {}, k.I, py);
        for (int s = 1; s <= 3; ++s) p.DispatchMouseMove(held, Offset(k.I, s * dx), Offset(py, s * dy));
        p.DispatchMouseUp(TMouseButton::mbLeft, {}, Offset(k.I, dx), Offset(py, dy));
        break;
      }
      case 19:
        switch (k.B % 4) {
          case 0: p.ScaleX().SetLogarithmic((k.A & 1) != 0); break;
          case 1: p.ScaleY().SetScalePos(k.I); break;
          case 2: p.ScaleX().SetRangeLow(k.X); break;
          case 3: p.ScaleY().SetRangeHigh(k.Y); break;
        }
        break;
      case 20: {
        TTextLabel& l = p.TextLabel(1 + k.A % 50);
        l.SetMode(static_cast<TTxtLblMode>(k.B % 5));
        l.SetPosX(k.X), l.SetPosY(k.Y);
        l.SetShadowDx(k.I);
        l.SetCaption("label");
        break;
      }
    }
  }

  TReader& R;
  TTestHost FHost;
  TContourPlot FPlot{nullptr, &FHost};
  std::unique_ptr<TContourPlot> FOther;
  double FZ[16] = {};
  std::uint8_t FMasks[16] = {};
  bool FKeepMask = false;
  std::vector<THook> FHooks;
  int FBudget = HandlerBudget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader r(data, size);
  TScript(r).Run();
  return 0;
}
