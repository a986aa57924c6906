/*
 * Tests the notify, copy and default rules of the cross-hair, date-time label and text label
 * classes, plus fonts, colours and component error messages. An EventCounter handler counts
 * OnChange calls, showing which setters fire. TCrossHair clamps its layer, TTextLabel drops layers
 * out of range, and TDTLabel skips some unchanged values. Assign copies values and the handler
 * without firing, and throws EAssignError across classes.
 */
#include <gtest/gtest.h>

#include "base/zylbase.hpp"

namespace zyl {
namespace {

// The handler captures this, so the counter must outlive every object it is assigned to.
struct EventCounter {
  int count = 0;
  TObject* sender = nullptr;
  TNotifyEvent handler() {
    return [this](TObject* s) { ++count; sender = s; };
  }
};

TEST(CrossHair, LayerClampsAndAlwaysNotifies) {
  TCrossHair ch;
  EventCounter ev;
  ch.OnChange = ev.handler();
  // Inputs below 1 store 1 and inputs above 16 store 16: 0 gives 1, 40 gives 16, -5 gives 1. Each
  // of the five calls fires once.
  const struct { int in, stored; } cases[] = {{0, 1}, {40, 16}, {-5, 1}, {7, 7}, {16, 16}};
  for (auto c : cases) {
    ch.SetLayer(c.in);
    EXPECT_EQ(ch.Layer(), c.stored) << c.in;
  }
  EXPECT_EQ(ev.count, 5);
  EXPECT_EQ(ev.sender, &ch);
}

TEST(CrossHair, NewHoldsZeros) {
  TCrossHair ch;
  EXPECT_EQ(ch.PosX(), 0.0);
  EXPECT_EQ(ch.Color(), clBlack);
  EXPECT_EQ(ch.Layer(), 0);
  EXPECT_EQ(ch.Mode(), TCrossHMode::chOff);
  EXPECT_EQ(ch.LineType(), TPenStyle::psSolid);
  EXPECT_EQ(ch.LineWid(), 0);
}

TEST(CrossHair, AssignCopiesValuesAndHandlerWithoutEvent) {
  TCrossHair a, b;
  EventCounter ev;
  a.SetPosX(1.5);
  a.SetPosY(-2.0);
  a.SetColor(clRed);
  a.SetLayer(3);
  a.SetMode(TCrossHMode::chBoth);
  a.SetLineType(TPenStyle::psDot);
  a.SetLineWid(2);
  a.OnChange = ev.handler();
  // The handler comes along with the values but fires nothing. The later SetPosX shows that sender
  // then points at b.
  b.Assign(a);
  EXPECT_EQ(ev.count, 0);
  EXPECT_EQ(b.PosX(), 1.5);
  EXPECT_EQ(b.PosY(), -2.0);
  EXPECT_EQ(b.Color(), clRed);
  EXPECT_EQ(b.Layer(), 3);
  EXPECT_EQ(b.Mode(), TCrossHMode::chBoth);
  EXPECT_EQ(b.LineType(), TPenStyle::psDot);
  EXPECT_EQ(b.LineWid(), 2);
  b.SetPosX(0.0);  // the copied handler now listens to b
  EXPECT_EQ(ev.count, 1);
  EXPECT_EQ(ev.sender, &b);
}

TEST(Assign, AcrossClassesRaisesAssignError) {
  TCrossHair ch;
  TDTLabel dt;
  TTextLabel tl;
  EXPECT_THROW(ch.Assign(dt), EAssignError);
  EXPECT_THROW(dt.Assign(tl), EAssignError);
  EXPECT_THROW(tl.Assign(ch), EAssignError);
}

TEST(DTLabel, ChangeOnlySettersSkipEqualValues) {
  TDTLabel dt;
  EventCounter ev;
  dt.OnChange = ev.handler();
  dt.SetDateSeparator('/');
  dt.SetDateSeparator('/');
  EXPECT_EQ(ev.count, 1);
  // Unlike SetDateSeparator, both calls fire, so the count goes from 1 to 3.
  dt.SetDateOrder(TDateOrder::doDDMMYY);
  dt.SetDateOrder(TDateOrder::doDDMMYY);
  EXPECT_EQ(ev.count, 3);
  dt.SetTimeFormat(TTimeFormat::tfHHMMSS);  // always notifies, even unchanged
  EXPECT_EQ(ev.count, 4);
  // None of these four calls fires, so the count stays 4.
  dt.SetTimeSeparator('\0');
  dt.SetYearLength(TYearLength::ylNone);
  dt.SetMonthName(false);
  dt.SetDateForTime(TDateForTime::dtNone);
  EXPECT_EQ(ev.count, 4);
  dt.SetMonthName(true);
  EXPECT_EQ(ev.count, 5);
}

TEST(TextLabel, Defaults) {
  TTextLabel tl;
  EXPECT_EQ(tl.PosX(), 100.0);
  EXPECT_EQ(tl.PosY(), 10.0);
  EXPECT_EQ(tl.Layer(), 1);
  EXPECT_EQ(tl.ColorBkg(), 0xC0C0C0u);
  EXPECT_EQ(tl.ColorShadow(), 0x808080u);
  EXPECT_EQ(tl.Alignment(), TAlignment::taCenter);
  EXPECT_EQ(tl.VerticalAlignment(), TVerticalAlignment::vaBottom);
  EXPECT_EQ(tl.Mode(), TTxtLblMode::tlsimple);
  EXPECT_TRUE(tl.Visible());
  EXPECT_TRUE(tl.Caption().empty());
}

TEST(TextLabel, LayerOutsideRangeIsIgnoredSilently) {
  TTextLabel tl;
  EventCounter ev;
  tl.OnChange = ev.handler();
  // Layers outside 1..16 are dropped with no event, where TCrossHair would clamp them.
  tl.SetLayer(17);
  tl.SetLayer(0);
  EXPECT_EQ(tl.Layer(), 1);
  EXPECT_EQ(ev.count, 0);
  tl.SetLayer(16);
  EXPECT_EQ(tl.Layer(), 16);
  EXPECT_EQ(ev.count, 1);
}

TEST(TextLabel, CaptionBlanksControlCharactersButKeepsLineFeeds) {
  TTextLabel tl;
  // Tab, NUL, CR and 0x1F each become one space while LF stays. The length-3 string keeps its
  // embedded NUL.
  const struct { std::string in, stored; } cases[] = {
      {"a\tb", "a b"}, {"one\ntwo", "one\ntwo"}, {std::string("x\0y", 3), "x y"}, {"\r\n\x1f", " \n "}};
  for (const auto& c : cases) {
    tl.SetCaption(c.in);
    EXPECT_EQ(tl.Caption(), c.stored);
  }
}

TEST(TextLabel, FontIsCopiedAndAssignCopiesEverything) {
  TTextLabel a, b;
  TFont f;
  f.Name = "DejaVu Sans";
  f.Height = 15;
  f.Style = {TFontStyle::fsBold};
  a.SetFont(f);
  f.Height = 20;  // the label keeps its own copy
  EXPECT_EQ(a.Font().Height, 15);
  a.SetCaption("hello");
  a.SetShadowDx(3);
  EventCounter ev;
  a.OnChange = ev.handler();
  b.Assign(a);
  EXPECT_EQ(ev.count, 0);
  EXPECT_EQ(b.Font(), a.Font());
  EXPECT_EQ(b.Caption(), "hello");
  EXPECT_EQ(b.ShadowDx(), 3);
  b.SetVisible(false);
  EXPECT_EQ(ev.count, 1);
}

TEST(ComponentMessage, QuotesTheName) {
  TComponent c;
  c.SetName("TrnData");
  // The name is quoted and the suffix follows as given. RaiseComponentError throws the named
  // exception type with the same text.
  EXPECT_EQ(ComponentMessage(c, ": not enough memory on heap"),
            "Component \"TrnData\": not enough memory on heap");
  try {
    RaiseComponentError<EZYLMatrixError>(c, ": x");
    FAIL() << "no exception";
  } catch (const EZYLMatrixError& e) {
    EXPECT_STREQ(e.what(), "Component \"TrnData\": x");
  }
}

TEST(Font, SizeInPointsAtScreenResolution) {
  TFont f;
  f.SetSize(8);
  // Height holds the pixel value and Size reads 8 back from height 11.
  EXPECT_EQ(f.Height, 11);
  EXPECT_EQ(f.Size(), 8);
  f.SetSize(9);
  EXPECT_EQ(f.Height, 12);
}

TEST(Colors, SystemColoursResolveWhenDrawn) {
  EXPECT_EQ(ResolveColor(clBtnFace), 0xF0F0F0u);
  EXPECT_EQ(ResolveColor(clGrayText), 0x6D6D6Du);
  EXPECT_EQ(ResolveColor(clBtnShadow), 0xA0A0A0u);
  // clRed resolves to 0x0000FF, so colours keep red in the low byte. ColorToPixel moves red to the
  // high byte, and PixelToColor undoes it.
  EXPECT_EQ(ResolveColor(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToPixel(clRed), 0x00FF0000u);
  EXPECT_EQ(ColorToPixel(clBlue), 0x000000FFu);
  EXPECT_EQ(PixelToColor(ColorToPixel(0x123456)), 0x123456u);
}

}  // namespace
}  // namespace zyl
