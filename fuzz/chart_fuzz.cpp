// The chart under arbitrary item lists, settings and handlers. An input fills both lists of a small
// chart with items of every kind, coordinate mode and attribute (NaN, infinities, +-1e300 and huge
// pixel values among the coordinates), then scripts calls: at the top level, and from inside the
// chart's events while it paints or follows the mouse (item and text events, the paint steps, the
// axes' tick events, the mouse events). The calls change the lists, the sharing with two more
// charts (which are also assigned, destroyed and made again), margins, positions and ranges up to
// the ends of their types, bounds, the events themselves, and drive the mouse. Every run ends
// without a crash, a hang or a write outside the bitmaps (the sanitizers watch). Small bitmaps and
// bounded counts keep an input short: half a millisecond on average in an optimised build without
// the sanitizers, most of it axes repainted by calls from the tick events.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/rorovi.hpp"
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
                                  1e300, -1e300, 1e-300, 0.0, 2147483648.0, -1e9, 1.7e308, 1e10, 5e-324};
    const std::uint8_t k = Byte();
    if (k < 24) return special[k % 12];
    if (k < 32) {
      double v;
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    return (static_cast<int>(Byte()) - 128) * 0.25 + (k - 32);
  }
};

// The events of the main chart that a script can act in.
enum TEventCode : std::uint8_t {
  evItem, evText, evBeforeData, evDataRendered, evScalesRendered, evTick, evTickLabel, evZoomPan,
  evMouseMove, evBeforeCrossHair, evCrossHair, evTextLabel, evRubberBand, evSelectRect, NumEvents
};

constexpr int NumCalls = 25;
constexpr int MaxItems = 40;
constexpr int MaxHooks = 6;
constexpr int MaxHookCalls = 3;
constexpr int MaxTopCalls = 12;
constexpr int HandlerBudget = 8;  // calls made from handlers, per input

// One call with its arguments, read before anything runs.
struct TCall {
  std::uint8_t Code = 0, A = 0, B = 0;
  int I = 0, J = 0;
  double X = 0, Y = 0, Z = 0, W = 0;
  static TCall Read(TReader& r) {
    TCall c;
    c.Code = static_cast<std::uint8_t>(r.Small(NumCalls));
    c.A = r.Byte(), c.B = r.Byte();
    c.I = r.Coord(), c.J = r.Coord();
    c.X = r.Real(), c.Y = r.Real(), c.Z = r.Real(), c.W = r.Real();
    return c;
  }
};

// Calls made from an event of the main chart: from its First-th raising on, Times raisings in all.
struct THook {
  std::uint8_t Event = 0;
  int First = 0, Times = 1, Raised = 0;
  std::uint8_t Edit = 0;  // item and text events: how the handler changes the copy it is given
  double X = 0, Y = 0;
  std::vector<TCall> Calls;
};

class TScript {
public:
  explicit TScript(TReader& r) : R(r) {}

  void Run() {
    Setup();
    const int items = R.Small(MaxItems + 1);
    for (int i = 0; i < items && !R.Empty(); ++i) AddItem(*Chart(0));
    const int hooks = R.Small(MaxHooks + 1);
    for (int i = 0; i < hooks; ++i) {
      THook h;
      h.Event = static_cast<std::uint8_t>(R.Small(NumEvents));
      h.First = R.Small(24), h.Times = 1 + R.Small(4);
      h.Edit = R.Byte();
      h.X = R.Real(), h.Y = R.Real();
      const int n = 1 + R.Small(MaxHookCalls);
      for (int k = 0; k < n; ++k) h.Calls.push_back(TCall::Read(R));
      FHooks.push_back(std::move(h));
    }
    InstallEvents(*Chart(0));
    std::vector<TCall> top;
    for (int i = 0; i < MaxTopCalls && !R.Empty(); ++i) top.push_back(TCall::Read(R));
    Guarded([&] { Chart(0)->SuppressPaint(false); });
    for (const TCall& c : top) Call(c, false);
    Guarded([&] { Chart(0)->Paint(); });
  }

private:
  // Chart i, made when first used (making a chart is most of a short input's time).
  TROrovi* Chart(int i) {
    auto& slot = FCharts[static_cast<std::size_t>(i)];
    if (!slot) slot = std::make_unique<TROrovi>(nullptr, &FHost);
    return slot.get();
  }

  void Setup() {
    TROrovi& c = *Chart(0);
    c.SuppressPaint(true);
    c.SetBounds(0, 0, 48 + R.Small(64), 36 + R.Small(48));
    c.CreateHandle();
    c.SuppressPaint(true);
    const std::uint8_t others = R.Byte();
    // Every setter repaints under AutoRedraw, which made most of an input's time; off unless asked
    // for (Paint calls and call 18 paint as well).
    c.SetAutoRedraw((others & 16) != 0);
    c.SetAvoidDuplicateMarks((R.Byte() & 1) != 0);
    c.SetMinDupMarkDist(R.Small(4));
    c.SetGridStyle(static_cast<GridStyleType>(R.Small(8)));
    c.SetGridDx(R.Small(5) - 3);
    c.SetGridDy(R.Real());
    c.SetShadowWidth(R.Small(12));
    c.BackGroundImg().SetAreaMode(static_cast<TBGAreaMode>(R.Small(11)));
    c.BackGroundImg().SetAreaLeft(R.Real());
    c.CrossHair(1).SetMode(static_cast<TCrossHMode>(R.Small(6)));
    c.CrossHair(1).SetPosX(R.Real());
    c.TextLabel(1).SetMode(static_cast<TTxtLblMode>(R.Small(5)));
    c.TextLabel(1).SetAttachToData(static_cast<TTxtLblAttachMode>(R.Small(4)));
    c.TextLabel(1).SetCaption("label\ntwo");
    for (int i = 1; i <= 2; ++i) {
      if ((others >> i & 1) == 0) continue;
      if (others & 8) Chart(i)->CreateHandle();
      for (int k = R.Small(8); k > 0; --k) {
        const auto type = static_cast<std::uint8_t>(R.Byte());
        const double x = R.Real(), y = R.Real();  // read in this order whatever the compiler
        Chart(i)->AddMark(type, x, y);
      }
    }
  }

  void AddItem(TROrovi& c) {
    TrcChartItem it;
    it.ItemKind = static_cast<std::uint8_t>(R.Small(26));
    it.CoordMode = static_cast<std::uint8_t>(R.Small(7));
    it.X1 = R.Real(), it.Y1 = R.Real(), it.X2 = R.Real(), it.Y2 = R.Real();
    it.LineColor = static_cast<TColor>(R.Int());
    it.BrushColor = static_cast<TColor>(R.Int());
    it.PenStyle = static_cast<TPenStyle>(R.Small(8));
    it.LineWidthOrText = R.Byte() % 2 ? R.Int() : R.Small(4);
    it.Class = R.Byte();
    it.Layer = R.Small(18);
    it.OutlineOnly = static_cast<std::uint8_t>(R.Small(3));
    it.EdgeStyle = static_cast<std::uint8_t>(R.Small(7));
    it.ShortText.Length = R.Byte();  // may claim more than 17 characters
    std::memset(it.ShortText.Chars, 'a' + R.Small(26), sizeof it.ShortText.Chars);
    it.Param1 = R.Byte() % 2 ? R.Int() : R.Byte();
    it.Param2 = R.Byte() % 2 ? R.Int() : R.Byte();
    it.MarkType = R.Byte() % 2 ? R.Int() : R.Byte();
    c.SetAnnotationMode((R.Byte() & 1) != 0);
    c.AddItem(it);
    if (R.Byte() == 0) {
      const double x = R.Real(), y = R.Real();
      const std::string text(20 + static_cast<std::size_t>(R.Small(40)), 'x');
      Guarded([&] { c.AddText(x, y, text); });
    }
  }

  // The handlers of the main chart, one per event, each running the hooks of its event.
  void InstallEvents(TROrovi& c) {
    c.OnBeforeRenderOroviItem = [this](TObject*, TrcChartItem& it, int, bool) {
      if (const THook* h = Raise(evItem); h != nullptr && (h->Edit & 1)) {
        it.X1 = h->X, it.Y1 = h->Y;
        it.ItemKind = static_cast<std::uint8_t>(h->Edit % 26);
        it.Layer = h->Edit % 18;
        it.LineWidthOrText = h->Edit >> 5;
      }
    };
    c.OnBeforeRenderText = [this](TObject*, std::string& text, int, bool) {
      if (const THook* h = Raise(evText); h != nullptr && (h->Edit & 1)) text = std::string(h->Edit, 'W') + "\n\n";
    };
    c.OnBeforeRenderData = [this](TObject*, TCanvas&, int, int) { Raise(evBeforeData); };
    c.OnDataRendered = [this](TObject*, TCanvas&, int, int) { Raise(evDataRendered); };
    c.OnScalesRendered = [this](TObject*, TCanvas&, int, int) { Raise(evScalesRendered); };
    c.OnScaleTickDrawn = [this](TObject*, TCanvas&, TScaleType, double, int, int) { Raise(evTick); };
    c.OnBeforeTickLabel = [this](TObject*, TScaleType, double, std::string& label) {
      if (const THook* h = Raise(evTickLabel); h != nullptr && (h->Edit & 1)) label = std::string(h->Edit, '8');
    };
    c.OnZoomPan = [this](TObject*) { Raise(evZoomPan); };
    c.OnMouseMoveInChart = [this](TObject*, bool, TShiftState, double, double) { Raise(evMouseMove); };
    c.OnBeforeCrossHairMove = [this](TObject*, TCrossHair&, int, int, bool& allow) {
      if (const THook* h = Raise(evBeforeCrossHair); h != nullptr) allow = (h->Edit & 1) != 0;
    };
    c.OnCrossHairMove = [this](TObject*, TCrossHair&) { Raise(evCrossHair); };
    c.OnTextLabelMove = [this](TObject*, TTextLabel&) { Raise(evTextLabel); };
    c.OnRubberBand = [this](TObject*, int, double, double, double, double) { Raise(evRubberBand); };
    c.OnSelectRect = [this](TObject*, int, double, double, double, double) { Raise(evSelectRect); };
  }

  // Runs the calls of the first due hook of Event (if any, and while the budget lasts).
  const THook* Raise(std::uint8_t Event) {
    for (THook& h : FHooks) {
      if (h.Event != Event || h.Raised++ < h.First || h.Raised > h.First + h.Times) continue;
      // The hook's calls may raise events again: the copy keeps them while the list of hooks
      // stays as it is (it never changes once read).
      for (const TCall& c : h.Calls)
        if (FBudget-- > 0) Call(c, true);
      return &h;
    }
    return nullptr;
  }

  template <class F>
  static void Guarded(F&& f) {
    try {
      f();
    } catch (const EZYLError&) {
      // Refused joins, a full long-text table and logarithmic ranges are ordinary failures.
    }
  }

  // A size for SetBounds and RenderToBitmap: small, and only while the margins leave it small (a
  // control keeps room for its margins, so huge margins would ask for huge bitmaps).
  bool SmallGeometry(TROrovi& c) const {
    for (int m : {c.MarginLeft(), c.MarginRight(), c.MarginTop(), c.MarginBottom()})
      if (m < -200 || m > 200) return false;
    return true;
  }

  void Call(const TCall& k, bool FromHandler) {
    Guarded([&] { Dispatch(k, FromHandler); });
  }

  void Dispatch(const TCall& k, bool FromHandler) {
    TROrovi& c = *Chart(0);
    // Calls on other charts only where they take part.
    const bool others = k.Code == 6 || k.Code == 7 || (k.A & 0x40) != 0;
    TROrovi* a = others ? Chart(k.A % 3) : &c;
    switch (k.Code) {
      case 0: a->Paint(); break;
      case 1: c.RenderControl(); break;
      case 2: a->ClearItems(); break;
      case 3: a->ClearAnnotations(); break;
      case 4:
        a->SetAnnotationMode((k.B & 0x80) != 0);
        a->AddMark(k.B, k.X, k.Y, static_cast<std::uint8_t>(k.B % 6));
        break;
      case 5:
        a->AddText(k.X, k.Y, std::string(k.B % 40, 't') + (k.B & 1 ? "\nline" : ""), static_cast<std::uint8_t>(k.A % 6));
        break;
      case 6: a->SetUseDataOf(k.B % 4 == 3 ? nullptr : Chart(k.B % 3)); break;
      case 7: a->Assign(*Chart(k.B % 3)); break;
      case 8:  // destroying a chart is not done from inside an event
        if (!FromHandler) FCharts[static_cast<std::size_t>(1 + k.A % 2)].reset();
        break;
      case 9:
        switch (k.B % 5) {
          case 0: c.SetMarginLeft(k.I); break;
          case 1: c.SetMarginRight(k.I); break;
          case 2: c.SetMarginTop(k.I); break;
          case 3: c.SetMarginBottom(k.I); break;
          case 4: c.SetShadowWidth(k.I); break;
        }
        break;
      case 10:
        if (!SmallGeometry(c)) break;
        if (k.B & 1) (void)c.RenderToBitmap(k.A % 160, k.B % 120);
        else c.SetBounds(k.I, k.J, k.A % 160, k.B % 120);
        break;
      case 11: c.SetRange(k.A % 17, k.X, k.Y, k.Z, k.W); break;
      case 12: {
        TScaleProps& s = k.B & 0x80 ? static_cast<TScaleProps&>(c.ScaleY(k.A % 17)) : c.ScaleX(k.A % 17);
        switch (k.B % 8) {
          case 0: s.SetLogarithmic((k.A & 1) != 0); break;
          case 1: s.SetScalePos(k.I); break;
          case 2: s.SetCaptionPosX(k.I), s.SetCaption("axis"); break;
          case 3: s.SetMinRange(k.X); break;
          case 4: s.SetRangeLow(k.X); break;
          case 5: s.SetRangeHigh(k.X); break;
          case 6: s.SetVisible((k.A & 1) != 0); break;
          case 7: s.SetLabelType(static_cast<TFigType>(k.A % 5)); break;
        }
        break;
      }
      case 13: {
        TCrossHair& h = c.CrossHair(1 + k.A % 4);
        h.SetMode(static_cast<TCrossHMode>(k.B % 6));
        h.SetPosX(k.X), h.SetPosY(k.Y);
        h.SetLineWid(k.J);
        h.SetLayer(k.B % 17);
        break;
      }
      case 14: {
        TTextLabel& l = c.TextLabel(1 + k.A % 50);
        l.SetMode(static_cast<TTxtLblMode>(k.B % 5));
        l.SetAttachToData(static_cast<TTxtLblAttachMode>(k.B / 5 % 4));
        l.SetPosX(k.X), l.SetPosY(k.Y);
        l.SetShadowDx(k.I), l.SetShadowDy(k.J);
        l.SetCaption(std::string(k.A % 20, 'L'));
        break;
      }
      case 15:
        c.SetCaption(std::string(k.A % 30, 'W'));
        c.SetCaptionPosX(k.I), c.SetCaptionPosY(k.J);
        c.SetCaptionAnchorHoriz(static_cast<TCaptionAnchorHoriz>(k.B % 5));
        c.SetCaptionAnchorVert(static_cast<TCaptionAnchorVert>(k.B / 5 % 5));
        break;
      case 16: a->AutoRange(k.B % 17, k.X); break;
      case 17:
        if (k.A & 1) c.JointLayers().SetXControlledBy(k.A % 18, k.B % 18);
        else c.JointLayers().SetYControlledBy(k.A % 18, k.B % 18);
        break;
      case 18:
        switch (k.A % 3) {
          case 0: c.SuppressPaint((k.B & 1) != 0); break;
          case 1: c.SetAutoRedraw((k.B & 1) != 0); break;
          case 2: c.SetVisible((k.B & 1) != 0); break;
        }
        break;
      case 19:  // an event cleared, or all set again
        if (k.A % NumEvents == 0) InstallEvents(c);
        else if (k.A % NumEvents == 1) c.OnBeforeRenderOroviItem = nullptr;
        else if (k.A % NumEvents == 2) c.OnBeforeRenderText = nullptr;
        else if (k.A % NumEvents == 3) c.OnZoomPan = nullptr;
        else c.OnBeforeCrossHairMove = nullptr;
        break;
      case 20: Mouse(c, k); break;
      case 21:
        c.SetGridStyle(static_cast<GridStyleType>(k.A % 8));
        c.SetGridDx(k.X), c.SetGridDy(k.Y);
        c.SetIsometric((k.B & 1) != 0);
        if (k.B & 2) c.SetStandardLayout(static_cast<TrcLayout>(k.A % 7));
        c.BackGroundImg().SetAreaMode(static_cast<TBGAreaMode>(k.B % 11));
        c.BackGroundImg().SetAreaRight(k.Z);
        break;
      case 22:
        if (k.A & 1) c.RangeHistoryBack();
        if (k.A & 2) c.ArmRectPick();
        if (k.A & 4) c.CancelRectPick();
        if (k.A & 8) c.SetRangeLimits(k.X, k.Y, k.Z, k.W);
        if (k.A & 16) c.PushRangeHistory();
        break;
      case 23:
        c.SetLayerVisible(1 + k.A % 16, (k.B & 1) != 0);
        c.SetClassVisible(k.A, (k.B & 2) != 0);
        c.SetDataOnTop((k.B & 4) != 0);
        c.SetShowAnnotations((k.B & 8) != 0);
        c.SetAnnotTextOnTop((k.B & 16) != 0);
        c.SetAvoidDuplicateMarks((k.B & 32) != 0);
        break;
      case 24: {
        std::vector<double> x(k.A % 64), y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = k.X + k.Z * static_cast<double>(i), y[i] = k.Y - k.W * static_cast<double>(i % 7);
        if (k.B & 1) a->AddPolyline(x, y); else a->AddMarks(k.B, x, y);
        break;
      }
    }
  }

  // A mouse action and a gesture: press, moves, release (or a wheel notch, a double click, a key).
  void Mouse(TROrovi& c, const TCall& k) {
    c.SetMouseAction(static_cast<TMouseActMode>(k.A % 19));
    c.SetMouseWheelZoom((k.A & 0x80) != 0);
    c.ScaleX(1).SetMouseAction(static_cast<TMouseActMode>(k.B % 19));
    const auto button = static_cast<TMouseButton>(k.B % 3);
    TShiftState held;
    held.Include(button == TMouseButton::mbLeft ? ssLeft : button == TMouseButton::mbRight ? ssRight : ssMiddle);
    const int x = k.I, y = k.J;
    const int dx = static_cast<int>(k.A) - 128, dy = static_cast<int>(k.B) - 128;
    switch (k.B / 3 % 4) {
      case 0:
      case 1:
        c.DispatchMouseDown(button, {}, x, y);
        for (int s = 1; s <= 3; ++s) c.DispatchMouseMove(held, Offset(x, k.B / 3 % 4 == 0 ? s * dx : dx), Offset(y, s * dy / 2));
        c.DispatchMouseUp(button, {}, Offset(x, dx), Offset(y, dy));
        break;
      case 2: c.DispatchMouseWheel({}, dy, x, y); break;
      case 3:
        c.DispatchDblClick(button, {}, x, y);
        c.DispatchKeyDown(VK_BACK, {});
        c.DispatchMouseLeave();
        break;
    }
  }

  TReader& R;
  TTestHost FHost;
  std::array<std::unique_ptr<TROrovi>, 3> FCharts;
  std::vector<THook> FHooks;
  int FBudget = HandlerBudget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader r(data, size);
  TScript(r).Run();
  return 0;
}
