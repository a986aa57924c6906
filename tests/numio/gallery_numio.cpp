// Writes a picture of TNumIO2 in its typical states: gallery_numio <output.png>.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "numio/numio2.hpp"
#include "platform/picture.hpp"

using namespace zyl;

namespace {

// One cell of the gallery: the caption printed left of the control, and the function that puts a
// fresh control into the state to be shown.
struct Sample {
  std::string Caption;
  std::function<void(TNumIO2&)> Setup;
};

// The format is set first so that the value is written as text in that format.
void Format(TNumIO2& c, TInFormat f, double v) {
  c.SetInputFormat(f);
  c.SetValue(v);
}

// The frame loop below indexes this by the numeric value of TFrameStyle, so the names must stay in
// the enumeration's order.
const char* const FrameNames[] = {"fsNone",   "fsSimple",   "fsLowered",
                                  "fsRaised", "fsEmbossed", "fsEngraved"};

// Builds 16 fixed samples, then 3 alignment and 6 frame-style samples: 25 in all, in the order
// they fill the page row by row.
std::vector<Sample> Samples() {
  std::vector<Sample> s = {
      {"k box: itInt, 0..1000, buttons",
       [](TNumIO2& c) {
         c.SetLeftText("k = ");
         c.SetButVisible(true);
         Format(c, TInFormat::itInt, 5);
       }},
      {"out of range: 1500 in 0..1000",
       [](TNumIO2& c) {
         c.SetButVisible(true);
         Format(c, TInFormat::itInt, 1500);
       }},
      {"itExp", [](TNumIO2& c) { Format(c, TInFormat::itExp, 12345.678); }},
      {"itFloat", [](TNumIO2& c) { Format(c, TInFormat::itFloat, 3.14159); }},
      {"itFixPoint, 3 decimals",
       [](TNumIO2& c) {
         c.SetFixPointDecPlaces(3);
         Format(c, TInFormat::itFixPoint, 2.5);
       }},
      {"itHex", [](TNumIO2& c) { Format(c, TInFormat::itHex, 255); }},
      {"itOct", [](TNumIO2& c) { Format(c, TInFormat::itOct, 8); }},
      {"itBin (wide box)",
       [](TNumIO2& c) {
         c.SetWidth(260);
         c.SetTextBoxWidth(215);
         Format(c, TInFormat::itBin, 5);
       }},
      {"itDynamic $FF",
       [](TNumIO2& c) {
         // SetValue in itDynamic writes a plain decimal, so the text is set directly to show the $
         // prefix.
         c.SetInputFormat(TInFormat::itDynamic);
         c.SetText("$FF");
       }},
      {"gauge, 300 in 0..1000",
       [](TNumIO2& c) {
         // A taller control raises the limit the control puts on the gauge's height, so the bar is
         // visible.
         c.SetHeight(40);
         c.SetGaugeVisible(true);
         Format(c, TInFormat::itInt, 300);
       }},
      {"gauge, out of range",
       [](TNumIO2& c) {
         c.SetHeight(40);
         c.SetGaugeVisible(true);
         // -20 lies below RangeLow 0, the gauge counterpart of the 1500 sample above.
         Format(c, TInFormat::itInt, -20);
       }},
      {"freeze box unchecked",
       [](TNumIO2& c) {
         c.SetWidth(200);
         c.SetFreezeBoxLeft(4);
         c.SetFreezeBoxVisible(true);
         Format(c, TInFormat::itFloat, 42);
       }},
      {"freeze box checked",
       [](TNumIO2& c) {
         c.SetWidth(200);
         c.SetFreezeBoxLeft(4);
         c.SetFreezeBoxVisible(true);
         c.SetFreezeBoxChecked(true);
         Format(c, TInFormat::itFloat, 42);
       }},
      {"disabled, captions embossed",
       [](TNumIO2& c) {
         c.SetWidth(200);
         c.SetLeftText("x =");
         c.SetRightText("mm");
         c.SetButVisible(true);
         Format(c, TInFormat::itFloat, 7.25);
         c.SetEnabled(false);
       }},
      {"captions left/right",
       [](TNumIO2& c) {
         c.SetWidth(200);
         c.SetLeftText("x =");
         c.SetRightText("mm");
         Format(c, TInFormat::itFloat, 7.25);
       }},
      {"focused: caret and selection",
       [](TNumIO2& c) {
         Format(c, TInFormat::itFloat, 123.45);
         // Focus comes before the selection 1..4, so the picture shows both the caret and the
         // selection as drawn while focused.
         c.SetFocus();
         c.SetSelStart(1);
         c.SetSelEnd(4);
       }},
  };
  // Paired with TAlignment values 0..2 by position, so the order must match the enumeration.
  const char* const alignNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
  for (int a = 0; a < 3; ++a)
    s.push_back({std::string("alignment ") + alignNames[a], [a](TNumIO2& c) {
                   c.SetAlignment(static_cast<TAlignment>(a));
                   Format(c, TInFormat::itFloat, 9.5);
                 }});
  for (int f = 0; f < 6; ++f)
    s.push_back({std::string("frame ") + FrameNames[f], [f](TNumIO2& c) {
                   c.SetFrameStyle(static_cast<TFrameStyle>(f));
                   c.SetGaugeFrameStyle(static_cast<TFrameStyle>(f));
                   c.SetHeight(40);
                   c.SetGaugeVisible(true);
                   c.SetFreezeBoxLeft(4);
                   c.SetWidth(200);
                   c.SetFreezeBoxVisible(true);
                   Format(c, TInFormat::itFloat, 600);
                 }});
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gallery_numio <output.png>\n");
    return 2;
  }
  TTestHost host;
  const std::vector<Sample> samples = Samples();
  constexpr int Columns = 2, CellWidth = 470, LabelWidth = 190, RowHeight = 48;
  // Ceiling division: 25 samples in 2 columns give 13 rows, so the page is 940 by 632 pixels.
  const int rows = (static_cast<int>(samples.size()) + Columns - 1) / Columns;
  TBitmap page(Columns * CellWidth, rows * RowHeight + 8);
  page.Fill(ResolveColor(clBtnFace));
  TCanvas& pc = page.Canvas();
  pc.Brush.Style = TBrushStyle::bsClear;
  pc.Font.Color = clBlack;

  // Every control is held here until main returns, which is after the page has been saved.
  std::vector<std::unique_ptr<TNumIO2>> controls;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    auto c = std::make_unique<TNumIO2>(nullptr, &host);
    c->CreateHandle();
    samples[i].Setup(*c);
    // Paint renders the control into its Screen bitmap, which is then drawn onto the page.
    c->Paint();
    // Cell origin with an 8-pixel margin; sample 3, for example, goes to column 1, row 1, at (478,
    // 56).
    const int x = static_cast<int>(i % Columns) * CellWidth + 8;
    const int y = static_cast<int>(i / Columns) * RowHeight + 8;
    // The caption is centred on the control's height: a 28-pixel control with text 16 pixels high
    // puts it 6 pixels below the cell top.
    pc.TextOut(x, y + (c->Height() - pc.TextHeight("E")) / 2, samples[i].Caption);
    pc.Draw(x + LabelWidth, y, c->Screen());
    controls.push_back(std::move(c));
  }
  // Exit code 1 when the file cannot be written, 2 for wrong usage, 0 otherwise.
  if (!SavePng(page, argv[1])) {
    std::fprintf(stderr, "gallery_numio: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
