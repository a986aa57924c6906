// The chart on arbitrary item lists: both lists filled with items of every kind, coordinate mode
// and attribute (NaN, infinities, +-1e300 and huge pixel values among the coordinates), range
// fitting, joins and logarithmic switches, then a paint of a small chart. Every run ends without
// a crash, a hang or a write outside the bitmaps (the sanitizers watch).
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "chart/rorovi.hpp"
#include "platform/host.hpp"

namespace {

using namespace zyl;

class TReader {
public:
  TReader(const std::uint8_t* d, std::size_t n) : FData(d), FSize(n) {}
  [[nodiscard]] bool Empty() const { return FPos >= FSize; }
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Mostly ordinary values, sometimes the awkward ones.
  double Real() {
    constexpr double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e300, -1e300, 1e-300, 0.0, 2147483648.0, -1e9, 1.7e308};
    const std::uint8_t k = Byte();
    if (k < 16) return special[k % 10];
    if (k < 32) {
      double v;
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    return (static_cast<int>(Byte()) - 128) * 0.25 + (k - 32);
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader r(data, size);
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.SetBounds(0, 0, 160 + r.Byte() % 64, 120 + r.Byte() % 64);
  c.SetAvoidDuplicateMarks((r.Byte() & 1) != 0);
  c.SetMinDupMarkDist(r.Byte() % 4);
  c.SetGridStyle(static_cast<GridStyleType>(r.Byte() % 8));
  c.SetGridDx(static_cast<int>(r.Byte() % 5) - 3);
  c.SetGridDy(r.Real());
  c.SetShadowWidth(r.Byte() % 40);
  c.SetCaption(std::string(r.Byte() % 80, 'W'));
  c.BackGroundImg().SetAreaMode(static_cast<TBGAreaMode>(r.Byte() % 11));
  c.BackGroundImg().SetAreaLeft(r.Real());
  c.BackGroundImg().SetAreaTop(r.Real());
  c.CrossHair(1).SetMode(static_cast<TCrossHMode>(r.Byte() % 6));
  c.CrossHair(1).SetPosX(r.Real());
  c.CrossHair(1).SetLineWid(r.Byte());
  c.TextLabel(1).SetMode(static_cast<TTxtLblMode>(r.Byte() % 5));
  c.TextLabel(1).SetAttachToData(static_cast<TTxtLblAttachMode>(r.Byte() % 4));
  c.TextLabel(1).SetPosX(r.Real());
  c.TextLabel(1).SetCaption("label\ntwo");

  const int items = r.Byte() * 4;
  for (int i = 0; i < items && !r.Empty(); ++i) {
    TrcChartItem it;
    it.ItemKind = static_cast<std::uint8_t>(r.Byte() % 26);
    it.CoordMode = static_cast<std::uint8_t>(r.Byte() % 7);
    it.X1 = r.Real(), it.Y1 = r.Real(), it.X2 = r.Real(), it.Y2 = r.Real();
    it.LineColor = static_cast<TColor>(r.Int());
    it.BrushColor = static_cast<TColor>(r.Int());
    it.PenStyle = static_cast<TPenStyle>(r.Byte() % 8);
    it.LineWidthOrText = r.Byte() % 2 ? r.Int() : r.Byte() % 4;
    it.Class = r.Byte();
    it.Layer = r.Byte() % 18;
    it.OutlineOnly = r.Byte() % 3;
    it.EdgeStyle = r.Byte() % 7;
    it.ShortText.Length = r.Byte();  // may claim more than 17 characters
    std::memset(it.ShortText.Chars, 'a' + r.Byte() % 26, sizeof it.ShortText.Chars);
    it.Param1 = r.Byte() % 2 ? r.Int() : r.Byte();
    it.Param2 = r.Byte() % 2 ? r.Int() : r.Byte();
    it.MarkType = r.Byte() % 2 ? r.Int() : r.Byte();
    c.SetAnnotationMode((r.Byte() & 1) != 0);
    c.AddItem(it);
    if (r.Byte() == 0) {
      try {
        c.AddText(r.Real(), r.Real(), std::string(20 + r.Byte() % 40, 'x'));
      } catch (const EZYLROroviError&) {
        // the 51st long text of a list
      }
    }
  }

  const std::uint8_t ops = r.Byte() % 16;
  for (int i = 0; i < ops && !r.Empty(); ++i) {
    try {
      switch (r.Byte() % 6) {
        case 0: c.AutoRange(r.Byte() % 17, r.Real()); break;
        case 1: c.JointLayers().SetXControlledBy(r.Byte() % 18, r.Byte() % 18); break;
        case 2: c.JointLayers().SetYControlledBy(r.Byte() % 18, r.Byte() % 18); break;
        case 3: c.ScaleX(r.Byte() % 17).SetLogarithmic((r.Byte() & 1) != 0); break;
        case 4: c.ScaleY(r.Byte() % 17).SetLogarithmic((r.Byte() & 1) != 0); break;
        case 5: c.SetRange(r.Byte() % 17, r.Real(), r.Real(), r.Real(), r.Real()); break;
      }
    } catch (const EZYLROroviError&) {
      // Join refusals, a full long-text table and logarithmic ranges are ordinary failures.
    }
  }
  try {
    c.SuppressPaint(false);
  } catch (const EZYLROroviError&) {
  }
  return 0;
}
