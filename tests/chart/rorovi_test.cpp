/*
 * Tests the TROrovi chart control across several areas: its item lists, sharing one data list
 * among charts, handlers that change the chart while it paints, world-to-pixel mapping, the
 * extended-precision axis map, axis ranges, range fitting, joined layers and painting down to
 * single pixels. Most paint tests use SmallChart, whose whole control is chart area at one world
 * unit per pixel. They read pixels back from ChartBitmap, ControlBitmap or Screen. Other tests
 * compare the picture with a reference drawn straight onto a TBitmap, or with a second chart that
 * an empty item handler sends through RenderItem. Each chart reports to a TTestHost, whose
 * Messages and Presents the sharing and suppression tests check.
 */
#include "chart/rorovi.hpp"
#include "chart/rorovi_detail.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/workflow.hpp"
#include "base/marks.hpp"
#include "data/math1.hpp"
#include "platform/host.hpp"
#include "platform/picture.hpp"
#include "platform/pixel_rows.hpp"

namespace zyl {
namespace {

using test::Picture;
using test::Rows;

// A chart without margins on a black chart area of 80 x 20 pixels whose world coordinates are
// its pixels: x 0..80 left to right, y 0..20 bottom to top (pixel row 20 - y).
struct SmallChart {
  // The host is declared before the chart, so it is built first and outlives the chart that keeps
  // its address.
  TTestHost host;
  TROrovi c{nullptr, &host};
  // Zero margins and hidden scales make the whole W x H control chart area. SetRange on layer 1
  // over 0..W and 0..H gives one world unit per pixel, so world (x, y) lands on pixel (x, H - y).
  // For the default 80 x 20, world (0, 0) is pixel (0, 20).
  explicit SmallChart(int W = 80, int H = 20) {
    c.SetMarginLeft(0);
    c.SetMarginRight(0);
    c.SetMarginTop(0);
    c.SetMarginBottom(0);
    c.SetBounds(0, 0, W, H);
    // A black chart and frame make every non-black pixel ink from an item; At relies on this by
    // reading a zero pixel as clBlack.
    c.SetChartColor(clBlack);
    c.SetChartFrameColor(clBlack);
    c.Scale1X().SetVisible(false);
    c.Scale1Y().SetVisible(false);
    c.SetRange(1, 0, 0, W, H);
    // Items added afterwards take this colour, so ink from an item added with the defaults reads
    // as clWhite.
    c.SetDataColor(clWhite);
  }
  // Before a window handle exists, painting is suppressed (see
  // NothingPaintsBeforeTheWindowExists), so the first call paints by releasing the suppression.
  // Later calls paint directly, and either way the returned chart bitmap is up to date.
  const TBitmap& Paint() {
    if (c.PaintSuppressed())
      c.SuppressPaint(false);  // paints
    else
      c.Paint();
    return c.ChartBitmap();
  }
  // x is the column and y the scan-line row; a raw zero is reported as clBlack without conversion,
  // any other value goes through PixelToColor.
  [[nodiscard]] TColor At(int x, int y) const { return c.ChartBitmap().ScanLine(y)[x] == 0 ? clBlack : PixelToColor(c.ChartBitmap().ScanLine(y)[x]); }
};

// ================================================================================================
// Item lists
// ================================================================================================

TEST(ChartItems, CapacityGrowsInStepsOfAllocSize) {
  // The default allocation step is 1000: 1000 marks fill the capacity exactly, and the 1001st
  // grows it by one step to 2000.
  TROrovi c;
  for (int i = 0; i < 1000; ++i) c.AddMark(1, i, i);
  EXPECT_EQ(c.DataCapacity(), 1000);
  c.AddMark(1, 0, 0);
  EXPECT_EQ(c.DataCount(), 1001);
  EXPECT_EQ(c.DataCapacity(), 2000);

  TROrovi one;
  // With a step of 1 the capacity follows the count one item at a time.
  one.SetAllocSize(1);
  for (int i = 1; i <= 5; ++i) {
    one.AddMark(1, 0, 0);
    EXPECT_EQ(one.DataCapacity(), i);
  }
  // Both 0 and 1000001 are refused, so the step stays at 1.
  one.SetAllocSize(0);
  one.SetAllocSize(1000001);
  EXPECT_EQ(one.AllocSize(), 1);
}

TEST(ChartItems, AddMarkTakesTheCurrentAttributes) {
  TROrovi c;
  // Each mark copies the attributes current at the time of the call. A class of 255 is refused and
  // a layer of 17 ignored, so the stored item keeps class 7 and layer 3.
  c.SetDataColor(clRed);
  c.SetPenStyle(TPenStyle::psDot);
  c.SetLineWidth(3);
  c.SetClassDefault(7);
  c.SetClassDefault(255);  // refused
  c.SetDataLayer(3);
  c.SetDataLayer(17);  // ignored
  c.AddMark(26, 1.5, -2.5);
  const TrcChartItem it = c.DataItem(0);
  EXPECT_EQ(it.ItemKind, ikMark);
  EXPECT_EQ(it.X1, 1.5);
  EXPECT_EQ(it.Y1, -2.5);
  EXPECT_EQ(it.LineColor, clRed);
  EXPECT_EQ(it.PenStyle, TPenStyle::psDot);
  EXPECT_EQ(it.LineWidthOrText, 3);
  EXPECT_EQ(it.Class, 7);
  EXPECT_EQ(it.Layer, 3);
  EXPECT_EQ(it.MarkType, 26);
  EXPECT_EQ(it.CoordMode, cmWorld);
  // A mark uses only its first point, so X2 stays zero.
  EXPECT_EQ(it.X2, 0.0);
  EXPECT_EQ(c.KindCount(ikMark), 1);

  // In annotation mode items go to the annotation list, and the data list and its per-kind
  // counters are left untouched.
  c.SetAnnotationMode(true);
  c.AddLine(0, 0, 1, 1);
  EXPECT_EQ(c.AnnotCount(), 1);
  EXPECT_EQ(c.DataCount(), 1);
  EXPECT_EQ(c.KindCount(ikLine), 0);  // counters cover the data list only
}

TEST(ChartItems, TextsLongerThan17CharactersGoToTheListTable) {
  // A text of up to 17 characters is stored in the item itself, with LineWidthOrText 0. Longer
  // ones go to the list's long-text table, and LineWidthOrText holds their 1-based index there.
  TROrovi c;
  c.AddText(0, 0, "seventeen chars!!");
  EXPECT_EQ(c.DataItem(0).LineWidthOrText, 0);
  EXPECT_EQ(c.DataItem(0).ShortText.View(), "seventeen chars!!");
  // After this loop the data list holds 1 short text and MaxLongTexts long ones, the last at index
  // 50.
  for (int i = 1; i <= MaxLongTexts; ++i) {
    c.AddText(0, 0, "a text of eighteen!");
    EXPECT_EQ(c.DataItem(i).LineWidthOrText, i);
  }
  EXPECT_EQ(c.DataList().LongTexts.Text(50), "a text of eighteen!");
  // One more long text throws, and its item is not appended, so the count stays 1 + 50 = 51.
  try {
    c.AddText(0, 0, "the fifty-first long text");
    FAIL();
  } catch (const EZYLROroviError& e) {
    EXPECT_STREQ(e.what(), "ROrovi: Too many long texts (max. 50 per list)");
  }
  EXPECT_EQ(c.DataCount(), 51);  // nothing appended by the refused text
}

TEST(ChartItems, ClearItemsEmptiesDataAndTraceButKeepsAnnotations) {
  // ClearItems empties the data list, releases its capacity and zeroes the kind counters; the mark
  // added in annotation mode stays.
  TROrovi c;
  c.AddMark(1, 0, 0);
  c.AddLine(0, 0, 1, 1);
  c.SetAnnotationMode(true);
  c.AddMark(1, 0, 0);
  c.ClearItems();
  EXPECT_EQ(c.DataCount(), 0);
  EXPECT_EQ(c.DataCapacity(), 0);
  EXPECT_EQ(c.KindCount(ikMark), 0);
  EXPECT_EQ(c.KindCount(ikLine), 0);
  EXPECT_EQ(c.AnnotCount(), 1);
}

TEST(ChartItems, SettersClampOrIgnore) {
  TROrovi c;
  // The minimum distance between duplicate marks is clamped to 1..3, and the shadow width to at
  // most 32.
  c.SetMinDupMarkDist(0);
  EXPECT_EQ(c.MinDupMarkDist(), 1);
  c.SetMinDupMarkDist(9);
  EXPECT_EQ(c.MinDupMarkDist(), 3);
  c.SetShadowWidth(40);
  EXPECT_EQ(c.ShadowWidth(), 32);
  // A caption trim of 2 is raised to 5 while 0 is kept; a negative grid step on this linear
  // default axis reads back as 0.
  c.SetCaptionTrim(2);
  EXPECT_EQ(c.CaptionTrim(), 5);
  c.SetCaptionTrim(0);
  EXPECT_EQ(c.CaptionTrim(), 0);
  c.SetGridDx(-4);
  EXPECT_EQ(c.GridDx(), 0.0);
}

// ================================================================================================
// Data sharing
// ================================================================================================

TEST(ChartSharing, AGroupShowsOneList) {
  // All three charts report to one host, whose Messages stay empty while every share in the first
  // part of this test is accepted.
  TTestHost host;
  TROrovi src(nullptr, &host), a(nullptr, &host), b(nullptr, &host);
  src.AddMark(1, 1, 1);
  // Attaching makes a show the source's list. Items added through either chart land in that one
  // list and count in the source's kind counters.
  a.SetUseDataOf(&src);
  EXPECT_EQ(a.UseDataOf(), &src);
  EXPECT_EQ(src.ShareCount(), 1);
  EXPECT_EQ(a.DataCount(), 1);
  a.AddMark(1, 2, 2);  // seen by the source
  EXPECT_EQ(src.DataCount(), 2);
  EXPECT_EQ(src.KindCount(ikMark), 2);
  // Pointing at a sharer resolves to that sharer's source, so b joins src's group rather than
  // forming a chain.
  b.SetUseDataOf(&a);  // one level of indirection: b attaches to the source
  EXPECT_EQ(b.UseDataOf(), &src);
  EXPECT_EQ(src.ShareCount(), 2);
  // ClearItems through any member empties the shared list, so every member of the group then sees
  // zero items.
  b.ClearItems();  // empties the whole group
  EXPECT_EQ(src.DataCount(), 0);
  EXPECT_EQ(a.DataCount(), 0);
  EXPECT_TRUE(host.Messages.empty());

  // Leaving keeps the list a showed, empty at this point. The source's sharer slots close up, so b
  // moves to slot 1, and later additions to the group no longer reach a.
  a.SetUseDataOf(nullptr);  // leaves the group, keeping what it shows
  EXPECT_EQ(src.ShareCount(), 1);
  EXPECT_EQ(src.Sharer(1), &b);
  src.AddMark(1, 0, 0);
  EXPECT_EQ(a.DataCount(), 0);
  EXPECT_EQ(b.DataCount(), 1);
}

TEST(ChartSharing, RefusalsShowTheirMessageAndChangeNothing) {
  // Four sharers fill the group; each refusal below posts its message to the host and leaves every
  // link as it was.
  TTestHost host;
  TROrovi src(nullptr, &host);
  std::vector<std::unique_ptr<TROrovi>> sharers;
  for (int i = 0; i < 5; ++i) sharers.push_back(std::make_unique<TROrovi>(nullptr, &host));
  for (int i = 0; i < 4; ++i) sharers[static_cast<std::size_t>(i)]->SetUseDataOf(&src);
  // Three refusals follow, posting their messages in this order. The fifth sharer is refused, src
  // cannot share with itself, and a chart whose own list is shown by others cannot attach to
  // another list.
  sharers[4]->SetUseDataOf(&src);
  src.SetUseDataOf(&src);
  src.SetUseDataOf(sharers[4].get());
  EXPECT_EQ(host.Messages, (std::vector<std::string>{"ROrovi: Max. number of data shares exceeded",
                                                     "ROrovi: Cannot share data with myself",
                                                     "ROrovi: Cannot use foreign data. Other ROrovis are using my own data."}));
  EXPECT_EQ(sharers[4]->UseDataOf(), nullptr);
  EXPECT_EQ(src.UseDataOf(), nullptr);
  EXPECT_EQ(src.ShareCount(), 4);
}

TEST(ChartSharing, ADestroyedChartLeavesNoReference) {
  // Destroying a sharer removes it from its source's slots. Destroying the source detaches its
  // sharers, which keep the list and can go on adding to it.
  TTestHost host;
  auto src = std::make_unique<TROrovi>(nullptr, &host);
  TROrovi keep(nullptr, &host);
  {
    TROrovi gone(nullptr, &host);
    gone.SetUseDataOf(src.get());
    keep.SetUseDataOf(src.get());
    EXPECT_EQ(src->ShareCount(), 2);
  }
  // The destroyed chart's slot is gone, and keep moves up to slot 1.
  EXPECT_EQ(src->ShareCount(), 1);
  EXPECT_EQ(src->Sharer(1), &keep);
  src->AddMark(1, 0, 0);
  src.reset();
  EXPECT_EQ(keep.UseDataOf(), nullptr);
  EXPECT_EQ(keep.DataCount(), 1);  // the list outlives its source
  keep.AddMark(1, 0, 0);
  EXPECT_EQ(keep.DataCount(), 2);
}

TEST(ChartSharing, ChartsThatLeaveAGroupKeepTheirItemsAndChangeNoOtherList) {
  // Once the source is gone, each former sharer holds an independent list. Clearing and adding
  // through b leaves c with its one item of type 1, and adding through c leaves b with its one
  // item of type 3.
  TTestHost host;
  auto src = std::make_unique<TROrovi>(nullptr, &host);
  TROrovi a(nullptr, &host), b(nullptr, &host), c(nullptr, &host);
  src->AddMark(1, 1, 1);
  for (TROrovi* s : {&a, &b, &c}) s->SetUseDataOf(src.get());
  // a leaves before the source is destroyed, so its items and src's stay apart from then on.
  a.SetUseDataOf(nullptr);
  a.AddMark(2, 2, 2);
  EXPECT_EQ(src->DataCount(), 1);
  EXPECT_EQ(a.DataCount(), 2);
  src.reset();  // b and c lose their source: each keeps its own list from now on
  EXPECT_EQ(b.UseDataOf(), nullptr);
  b.ClearItems();
  b.AddMark(3, 3, 3);
  EXPECT_EQ(c.DataCount(), 1);
  EXPECT_EQ(c.DataItem(0).MarkType, 1);
  c.AddMark(4, 4, 4);
  EXPECT_EQ(b.DataCount(), 1);
  EXPECT_EQ(b.DataItem(0).MarkType, 3);
  EXPECT_EQ(a.DataCount(), 2);
}

TEST(ChartSharing, AssignToASharerLeavesItsGroupAndChangesNoOtherList) {
  // Assigning into a sharer first takes it out of its group, then copies from's three items into a
  // list of its own. The source and the remaining sharer b keep the source's one item.
  TTestHost host;
  TROrovi src(nullptr, &host), a(nullptr, &host), b(nullptr, &host), from(nullptr, &host);
  src.AddMark(1, 1, 1);
  for (int i = 0; i < 3; ++i) from.AddMark(2, i, i);
  a.SetUseDataOf(&src);
  b.SetUseDataOf(&src);
  a.Assign(from);
  EXPECT_EQ(a.UseDataOf(), nullptr);
  EXPECT_EQ(src.ShareCount(), 1);
  EXPECT_EQ(src.Sharer(1), &b);
  EXPECT_EQ(a.DataCount(), 3);
  EXPECT_EQ(src.DataCount(), 1);
  EXPECT_EQ(b.DataCount(), 1);
  a.AddMark(3, 0, 0);
  EXPECT_EQ(from.DataCount(), 3);
  // The source owns the group's list: its group shows the copy, and from keeps its own.
  src.Assign(from);
  // Assigning into the source copies into the group's list. b then shows from's three items, an
  // add through b reaches src, and from keeps its own three.
  EXPECT_EQ(src.ShareCount(), 1);
  EXPECT_EQ(b.DataCount(), 3);
  b.AddMark(3, 0, 0);
  EXPECT_EQ(src.DataCount(), 4);
  EXPECT_EQ(from.DataCount(), 3);
}

TEST(ChartSharing, RePointingToAMemberOfAGroupFollowsTheSourceRules) {
  TTestHost host;
  TROrovi src(nullptr, &host);
  std::vector<std::unique_ptr<TROrovi>> s;
  for (int i = 0; i < 4; ++i) s.push_back(std::make_unique<TROrovi>(nullptr, &host));
  for (int i = 0; i < 3; ++i) s[static_cast<std::size_t>(i)]->SetUseDataOf(&src);
  // Below four sharers the chart leaves the source and joins it again, at the end.
  s[0]->SetUseDataOf(s[1].get());
  // With three sharers, re-pointing s[0] to s[1] resolves to src and posts nothing. It also moves
  // s[0] to the end, so the slots now read s[1], s[2], s[0].
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(s[0]->UseDataOf(), &src);
  EXPECT_EQ(src.Sharer(1), s[1].get());
  EXPECT_EQ(src.Sharer(3), s[0].get());
  // s[3] brings the group to its maximum of four sharers.
  s[3]->SetUseDataOf(&src);
  s[0]->SetUseDataOf(s[2].get());  // a full group refuses, also to one of its own
  // The refusal applies even though s[0] is already a member: it keeps slot 3 and the count stays
  // 4.
  EXPECT_EQ(host.Messages, std::vector<std::string>{"ROrovi: Max. number of data shares exceeded"});
  EXPECT_EQ(src.ShareCount(), 4);
  EXPECT_EQ(src.Sharer(3), s[0].get());
}

#if defined(__SANITIZE_ADDRESS__)
}  // namespace
}  // namespace zyl
// The sanitizer runtime's allocation hooks (declared here: GCC installs no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace zyl {
namespace {
// Counting is switched on only around the measured call, so allocations made elsewhere are not
// counted. Both values are atomic, so hooks running in other threads read and write them without a
// data race.
std::atomic<bool> gCountAllocations{false};
std::atomic<std::size_t> gAllocatedBytes{0};
void CountMalloc(const volatile void*, std::size_t n) {
  if (gCountAllocations) gAllocatedBytes += n;
}
// Frees are not subtracted, so the result is the gross number of bytes allocated.
void CountFree(const volatile void*) {}
#endif

// Bytes allocated while f runs; -1 where the allocator cannot tell (builds without ASan).
template <class F>
long long AllocatedDuring(F&& f) {
#if defined(__SANITIZE_ADDRESS__)
  // The static runs the installation once per process. A zero result is treated as hooks not
  // installed, and -1 is then returned without running f.
  static const int installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree);
  if (installed == 0) return -1;
  // The total is reset, and counting stays on only while f runs.
  gAllocatedBytes = 0;
  gCountAllocations = true;
  f();
  gCountAllocations = false;
  return static_cast<long long>(gAllocatedBytes.load());
#else
  // Without the sanitizer f still runs, so the caller's side effects happen in every build.
  f();
  return -1;
#endif
}

TEST(ChartSharing, ChartsLeavingOnDestructionCopyNoList) {
  TTestHost host;
  auto src = std::make_unique<TROrovi>(nullptr, &host);
  auto a = std::make_unique<TROrovi>(nullptr, &host);
  TROrovi b(nullptr, &host);
  // Destroying a sharer, and then the source, of a 100000-item list must each allocate under
  // 100000 bytes, far less than one copy of the list. The remaining sharer b keeps all the items.
  for (int i = 0; i < 100000; ++i) src->AddMark(1, 1.0, 1.0);  // about 10 MB of items
  a->SetUseDataOf(src.get());
  b.SetUseDataOf(src.get());
  const long long sharerGone = AllocatedDuring([&] { a.reset(); });
  const long long sourceGone = AllocatedDuring([&] { src.reset(); });
  // Both measurements have already run when the skip is taken, so the same charts are destroyed at
  // the same points in every build.
  if (sharerGone < 0) GTEST_SKIP() << "allocations are counted in sanitizer builds only";
  EXPECT_LT(sharerGone, 100000);
  EXPECT_LT(sourceGone, 100000);
  EXPECT_EQ(b.DataCount(), 100000);
}

// ================================================================================================
// Handlers that change the chart while it paints
// ================================================================================================

// A painted 240 x 180 chart over 0..100: 100 marks, a line of 60 draw-tos and three texts (one
// long) in the data list; an arrow, a mark and two texts in the annotation list. other holds 50
// marks of its own.
struct HandlerChart {
  // The host is declared first, so it outlives both charts, which keep its address.
  TTestHost host;
  TROrovi c{nullptr, &host}, other{nullptr, &host};
  // 100 marks, one move-to, 60 draw-tos and 3 texts: 100 + 1 + 60 + 3 = 164 items in c's data
  // list.
  static constexpr int Items = 164;
  HandlerChart() {
    c.SetBounds(0, 0, 240, 180);
    // With a window handle, Paint shows its picture on the screen bitmap, which the test compares
    // with ControlBitmap.
    c.CreateHandle();
    c.SetRange(1, 0, 0, 100, 100);
    // Mark types cycle through 0..29 and y steps by 37 modulo 100, spreading the marks over the
    // range.
    for (int i = 0; i < 100; ++i) c.AddMark(static_cast<std::uint8_t>(i % 30), i, (i * 37) % 100);
    c.AddMoveTo(0, 50);
    for (int i = 0; i < 60; ++i) c.AddDrawTo(i * 1.5, 50 + (i % 7) * 3);
    c.AddText(10, 90, "first");
    // Thirty characters exceed the 17 kept in an item, so this text goes to the long-text table.
    c.AddText(50, 80, std::string(30, 'L'));
    c.AddText(70, 20, "third");
    // The next four items go to the annotation list; the mode is switched off again so that later
    // additions go to the data list.
    c.SetAnnotationMode(true);
    c.AddArrow(10, 10, 60, 40, 8);
    c.AddMark(5, 80, 80);
    c.AddText(30, 60, "note");
    c.AddText(60, 65, "another note");
    c.SetAnnotationMode(false);
    // other is never painted; its 50 marks are what SetUseDataOf and Assign hand to c in the table
    // below.
    other.SetRange(1, 0, 0, 100, 100);
    for (int i = 0; i < 50; ++i) other.AddMark(3, i * 2, 100 - i * 2);
  }
};

// The event whose handler acts, once: an item of the data list (the 11th), of the annotation list
// (the 2nd), the first text, or one of the paint steps.
enum class TActsIn { DataItem, AnnotItem, Text, BeforeData, DataRendered, ScalesRendered, Tick };

struct THandlerCase {
  // Name also becomes the gtest parameter name through the naming lambda of the instantiation.
  const char* Name;
  TActsIn In;
  // Act changes c, and uses other only as a data source or assignment source.
  std::function<void(TROrovi& c, TROrovi& other)> Act;
  int Count;   // items of c's data list afterwards
  bool Final;  // the paint ends with the picture of the state the handler left
};

class ChartHandlers : public ::testing::TestWithParam<THandlerCase> {};

TEST_P(ChartHandlers, PaintStopsAndRunsAgainOnTheNewState) {
  // Each row installs one handler and lets it act once during a paint. It then checks c's item
  // count, that other still holds its 50 marks, and that the screen shows ControlBitmap. For Final
  // rows it also checks that a second paint reproduces the picture, so the first paint must
  // already have ended on the state the handler left.
  const THandlerCase& tc = GetParam();
  HandlerChart s;
  TROrovi& c = s.c;
  bool acted = false;
  // acted is set before Act runs, as the left operand of the comma. A paint started inside Act, as
  // in PaintFromAnItem, therefore reaches the handler again without acting twice.
  auto act = [&] {
    if (!acted) acted = true, tc.Act(c, s.other);
  };
  // Held on the heap by each handler and read after acting: a handler freed while it runs is seen.
  const std::string tag(64, 'h');
  switch (tc.In) {
    case TActsIn::DataItem:
    case TActsIn::AnnotItem:
      // tag is captured by value, so each closure holds its own heap copy of the 64 characters.
      c.OnBeforeRenderOroviItem = [&, tag](TObject*, TrcChartItem&, int i, bool annot) {
        // The handler acts on data item 10, which is a mark since items 0..99 are marks, or on
        // annotation item 1, the mark at (80, 80). It acts only when the list flag matches the
        // row's kind.
        if (annot == (tc.In == TActsIn::AnnotItem) && i == (annot ? 1 : 10)) act();
        // This read comes after act, so in the rows where Act replaces this very handler it
        // follows the replacement.
        EXPECT_EQ(tag.size(), 64u);
      };
      break;
    case TActsIn::Text:
      // The handler acts on the first text rendered from either list.
      c.OnBeforeRenderText = [&, tag](TObject*, std::string&, int, bool) {
        act();
        EXPECT_EQ(tag.size(), 64u);
      };
      break;
    // The conditional expression picks which of the three handler members, all of one type,
    // receives the lambda.
    case TActsIn::BeforeData:
    case TActsIn::DataRendered:
    case TActsIn::ScalesRendered:
      (tc.In == TActsIn::BeforeData ? c.OnBeforeRenderData
       : tc.In == TActsIn::DataRendered ? c.OnDataRendered
                                        : c.OnScalesRendered) = [&, tag](TObject*, TCanvas&, int, int) {
        act();
        EXPECT_EQ(tag.size(), 64u);
      };
      break;
    case TActsIn::Tick:
      // The handler acts on the first tick drawn on any scale.
      c.OnScaleTickDrawn = [&, tag](TObject*, TCanvas&, TScaleType, double, int, int) {
        act();
        EXPECT_EQ(tag.size(), 64u);
      };
      break;
  }
  // Whatever Act changes mid-paint, this single call must leave the screen showing the control's
  // render.
  c.Paint();
  ASSERT_TRUE(acted);
  EXPECT_EQ(c.DataCount(), tc.Count);
  EXPECT_EQ(s.other.DataCount(), 50);
  EXPECT_TRUE(c.Screen() == c.ControlBitmap());
  // shown is copied before the second paint so that the two pictures can be compared afterwards.
  const TBitmap shown = c.ControlBitmap();
  c.Paint();
  if (tc.Final) {
    EXPECT_TRUE(shown == c.ControlBitmap());
  }
}

// N is c's initial item count. Rows whose handler leaves the data list alone expect N,
// AppendFromAnItem expects N + 5000, and rows that attach to or assign from other expect its 50.
const int N = HandlerChart::Items;
INSTANTIATE_TEST_SUITE_P(
    Table, ChartHandlers,
    ::testing::Values(
        THandlerCase{"ClearItemsFromAnItem", TActsIn::DataItem, [](TROrovi& c, TROrovi&) { c.ClearItems(); }, 0, true},
        THandlerCase{"UseDataOfFromAnItem", TActsIn::DataItem, [](TROrovi& c, TROrovi& o) { c.SetUseDataOf(&o); }, 50, true},
        THandlerCase{"AssignFromAnItem", TActsIn::DataItem, [](TROrovi& c, TROrovi& o) { c.Assign(o); }, 50, true},
        THandlerCase{"AppendFromAnItem", TActsIn::DataItem,
                     [](TROrovi& c, TROrovi&) { for (int i = 0; i < 5000; ++i) c.AddMark(1, 50, 50); }, N + 5000, false},
        THandlerCase{"BoundsFromAnItem", TActsIn::DataItem, [](TROrovi& c, TROrovi&) { c.SetBounds(0, 0, 160, 120); }, N, true},
        THandlerCase{"PaintFromAnItem", TActsIn::DataItem, [](TROrovi& c, TROrovi&) { c.Paint(); c.RenderControl(); }, N, true},
        THandlerCase{"ItemEventClearedByItself", TActsIn::DataItem,
                     [](TROrovi& c, TROrovi&) { c.OnBeforeRenderOroviItem = nullptr; }, N, true},
        THandlerCase{"ClearAnnotationsFromAnAnnotation", TActsIn::AnnotItem, [](TROrovi& c, TROrovi&) { c.ClearAnnotations(); }, N, true},
        THandlerCase{"ClearItemsFromAText", TActsIn::Text, [](TROrovi& c, TROrovi&) { c.ClearItems(); }, 0, true},
        THandlerCase{"UseDataOfFromAText", TActsIn::Text, [](TROrovi& c, TROrovi& o) { c.SetUseDataOf(&o); }, 50, true},
        THandlerCase{"MarginFromAText", TActsIn::Text, [](TROrovi& c, TROrovi&) { c.SetMarginTop(60); }, N, true},
        THandlerCase{"TextEventClearedByItself", TActsIn::Text, [](TROrovi& c, TROrovi&) { c.OnBeforeRenderText = nullptr; }, N, true},
        THandlerCase{"ClearItemsBeforeTheData", TActsIn::BeforeData, [](TROrovi& c, TROrovi&) { c.ClearItems(); }, 0, true},
        THandlerCase{"UseDataOfAfterTheData", TActsIn::DataRendered, [](TROrovi& c, TROrovi& o) { c.SetUseDataOf(&o); }, 50, true},
        THandlerCase{"MarginAfterTheScales", TActsIn::ScalesRendered, [](TROrovi& c, TROrovi&) { c.SetMarginLeft(80); }, N, true},
        THandlerCase{"RangeFromATick", TActsIn::Tick, [](TROrovi& c, TROrovi&) { c.SetRange(1, 0, 0, 200, 50); }, N, true},
        THandlerCase{"BoundsFromATick", TActsIn::Tick, [](TROrovi& c, TROrovi&) { c.SetBounds(0, 0, 400, 300); }, N, true}),
    [](const ::testing::TestParamInfo<THandlerCase>& row) { return std::string(row.param.Name); });

// ================================================================================================
// Mapping
// ================================================================================================

// The default chart: 280 x 200, margins 50, 20, 20, 40: x pixels 50..260, y pixels 160..20.
struct MappingCase {
  // Each case gives a layer-1 range per axis, reversed when high is below low, and whether each
  // axis is logarithmic. It also gives a world point and the pixel expected for it.
  const char* Name;
  double XLow, XHigh, YLow, YHigh;
  bool LogX, LogY;
  double X, Y;
  int PX, PY;
};

TEST(ChartMapping, WorldToPixelTable) {
  // Worked: 0..10 over the 210 pixels 50..260 puts x 5 at 50 + 105 = 155, and y 0.5 maps to 160 -
  // 70 = 90. 0..420 is half a pixel per unit, so x 1 lands on 50.5 and rounds to even 50, while x
  // 3 (51.5) rounds to 52. x -10 gives 50 - 210 = -160. Results beyond int clamp to 2147483647.
  // Non-positive points on a logarithmic axis go to the control's edge: 0 or 280 across, 200 or 0
  // down, by direction.
  const MappingCase cases[] = {
      {"linear ends", 0, 10, 0, 1, false, false, 0, 0, 50, 160},
      {"linear far ends", 0, 10, 0, 1, false, false, 10, 1, 260, 20},
      {"linear middle", 0, 10, 0, 1, false, false, 5, 0.5, 155, 90},
      {"tie to even down", 0, 420, 0, 280, false, false, 1, 1, 50, 160},  // 50.5, 159.5 -> 50, 160
      {"tie to even up", 0, 420, 0, 280, false, false, 3, 3, 52, 158},    // 51.5, 158.5
      {"reversed", 10, 0, 1, 0, false, false, 0, 0, 260, 20},
      {"outside", 0, 10, 0, 1, false, false, -10, 2, -160, -120},
      {"huge", 0, 10, 0, 1, false, false, 1e300, -1e300, 2147483647, 2147483647},
      {"log decades", 1, 100, 1, 100, true, true, 10, 10, 155, 90},
      {"log ends", 1, 100, 1, 100, true, true, 100, 1, 260, 160},
      {"log non-positive", 1, 100, 1, 100, true, true, 0, -1, 0, 200},
      {"log reversed non-positive", 100, 1, 100, 1, true, true, 0, 0, 280, 0},
  };
  for (const MappingCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TROrovi c;
    // Each case uses a fresh default chart, so nothing carries over between rows.
    c.SetRange(1, k.XLow, k.YLow, k.XHigh, k.YHigh);
    c.Scale1X().SetLogarithmic(k.LogX);
    c.Scale1Y().SetLogarithmic(k.LogY);
    int px = 0, py = 0;
    c.WorldToPixel(1, k.X, k.Y, px, py);
    EXPECT_EQ(px, k.PX);
    EXPECT_EQ(py, k.PY);
    // The round trip runs only for moderate positive points, where PixelToWorld of the expected
    // pixel must map back to that same pixel.
    if (std::fabs(k.X) < 1e6 && k.X > 0 && k.Y > 0) {
      double x, y;
      c.PixelToWorld(1, k.PX, k.PY, x, y);
      int qx, qy;
      c.WorldToPixel(1, x, y, qx, qy);
      EXPECT_EQ(qx, k.PX);
      EXPECT_EQ(qy, k.PY);
    }
  }
}

TEST(ChartMapping, NoChartWidthMapsEverythingToTheMiddle) {
  // A left margin of 300 exceeds the width of 280 and leaves no chart width, so every x, however
  // large, maps to 140, half the control's width.
  TROrovi c;  // 280 x 200
  c.SetMarginLeft(300);
  for (double x : {-1e9, 0.0, 0.5, 1e9}) {
    int px, py;
    c.WorldToPixel(1, x, 0.5, px, py);
    EXPECT_EQ(px, 140);
  }
  c.SetMarginLeft(50);
  // Likewise a top margin of 200 equals the height, and any y then maps to 100.
  c.SetMarginTop(200);
  int px, py;
  c.WorldToPixel(1, 0.5, 123, px, py);
  EXPECT_EQ(py, 100);
}

TEST(ChartMapping, LayersAreIndependentAndClamped) {
  TROrovi c;
  // Only layer 2 gets 0..100, so x 1 maps there to 50 + 2.1 = 52.1, pixel 52, while layer 1 keeps
  // 0..1.
  c.SetRange(2, 0, 0, 100, 100);
  int px1, py1, px2, py2, px16, py16;
  c.WorldToPixel(1, 1, 1, px1, py1);
  c.WorldToPixel(2, 1, 1, px2, py2);
  c.WorldToPixel(40, 1, 1, px16, py16);  // layer 16, still 0..1
  EXPECT_EQ(px1, 260);
  EXPECT_EQ(px2, 52);
  EXPECT_EQ(px16, 260);
}

TEST(ChartMapping, LogarithmicAxisOnANonPositiveRangeRaises) {
  TROrovi c;
  // While loading, the logarithmic flag is stored without checking the range. Loaded then checks
  // it against the range 0..1, which includes zero, and throws.
  c.BeginLoading();
  c.Scale1X().SetLogarithmic(true);  // taken as stored while loading, on the range 0..1
  try {
    c.Loaded();
    FAIL();
  } catch (const EZYLROroviError& e) {
    EXPECT_STREQ(e.what(), "Logarithmic axis must not be negative.");
  }
}

// The axis mapping of the paint loops computes in double and falls back to extended precision;
// its results must be those of the extended mapping, PixelOf(K * x + D), for every x.
struct AxisMapCase {
  // K and D are the factor and offset in extended precision; Pixel is the expected result of
  // rounding K * X + D.
  const char* Name;
  long double K, D;
  double X;
  int Pixel;
};

TEST(ChartMapping, AxisMapTable) {
  using rorovi_detail::PixelOf;
  using rorovi_detail::TAxisMap;
  // 2^-60 lies below the spacing of doubles near 1, which is 2^-52, so the rows built with it
  // differ from their double-rounded values only in extended precision.
  const long double e60 = 0x1p-60L;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Worked rows: K 2^1030 times X 2^-1025 is 2^5 = 32, although K itself is beyond double range. 0
  // * 1e308 + 3.5 rounds to even 4, while 0 * infinity is NaN and gives 0. 2^30 - 0.5 and 2^30 +
  // 0.5 both round to the even 2^30. Results beyond int, and -2147483648 itself, clamp to plus or
  // minus 2147483647.
  const AxisMapCase cases[] = {
      {"tie to even down", 1, 0.5L, 0, 0},
      {"tie to even up", 1, 0.5L, 1, 2},
      {"tie only in extended", 1 + e60, 0.5L - e60, 1, 2},
      {"above a tie only in extended", 1 + e60, 0.5L - e60, 2, 3},  // 2.5 + 2^-60; in double 2.5
      {"below a tie only in extended", 1 - e60, 0.5L, 3, 3},        // 3.5 - 3 * 2^-60; in double 3.5
      {"offset finer than double", 1, 0.5L + e60, 4, 5},            // 4.5 + 2^-60; in double 4.5
      {"negative tie", 1, -0.5L, -2, -2},
      {"factor beyond double range", 0x1p1030L, 0, 0x1p-1025, 32},
      {"factor below double range", 0x1p-1100L, 7.25L, 0x1p1020, 7},
      {"subnormal factor", 0x1.8p-1074L, 0.5L - 0x1.8p-51L, 0x1p1023, 0},  // exactly 0.5 in extended
      {"subnormal coordinate", 1e300L, 0.5L, 5e-324, 0},
      {"huge factor overflows double", 1e300L, 0, 1e10, 2147483647},
      {"huge factor negative", 1e300L, 0, -1e10, -2147483647},
      {"near 2^30 below", 1, 0, 0x1p30 - 0.5, 1073741824},
      {"near 2^30 above", 1, 0, 0x1p30 + 0.5, 1073741824},
      {"tie below the clamp", 1, 0, 2147483646.5, 2147483646},
      {"just beyond the clamp", 1, 0, 2147483647.25, 2147483647},
      {"lowest int", 1, 0, -2147483648.0, -2147483647},
      {"beyond the clamp", -1, 0.5L, 3e9, -2147483647},
      {"not a number", 1, 0, nan, 0},
      {"infinite", 2, 1, inf, 2147483647},
      {"minus infinite", 2, 1, -inf, -2147483647},
      {"zero factor", 0, 3.5L, 1e308, 4},
      {"zero factor, infinite coordinate", 0, 3.5L, inf, 0},
  };
  for (const AxisMapCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // Both must give the row's pixel: PixelOf applied to the extended value, and TAxisMap, which
    // computes in double and falls back to extended precision.
    EXPECT_EQ(PixelOf(k.K * k.X + k.D), k.Pixel);
    EXPECT_EQ(TAxisMap(k.K, k.D).Pixel(k.X), k.Pixel);
  }
}

// Random chart axes (as the chart derives them: w pixels from Left over XLow..XHigh), coordinates
// aimed at half-integers and nudged by a few units in the last place, and random bit patterns.
TEST(ChartMapping, AxisMapMatchesTheExtendedMappingAtRandom) {
  using rorovi_detail::PixelOf;
  using rorovi_detail::TAxisMap;
  // Fixed seeds make every run draw the same axes and points.
  std::mt19937_64 g(17);
  std::uniform_real_distribution<double> u(-1, 1);
  std::uniform_int_distribution<int> exponent(-30, 30), pixel(-40000, 40000), nudge(-3, 3);
  int mismatches = 0;
  for (int a = 0; a < 2000; ++a) {
    // left and w play the chart's left margin and width in pixels, and xl..xh is a range whose
    // ends and width span exponents -30..30.
    const long double left = static_cast<long double>(g() % 100), w = static_cast<long double>(1 + g() % 3000);
    const long double xl = std::ldexp(u(g), exponent(g)), xh = xl + std::ldexp(0.1 + std::fabs(u(g)), exponent(g));
    // K and D put xl at pixel left and xh at left + w. For example, K * xl + D = (w * xl + left *
    // xh - (left + w) * xl) / (xh - xl) = left.
    const long double K = w / (xh - xl), D = (left * xh - (left + w) * xl) / (xh - xl);
    const TAxisMap map(K, D);
    auto check = [&](double x) {
      // Only the first ten mismatches are reported; the total is checked at the end.
      if (map.Pixel(x) != PixelOf(K * x + D) && ++mismatches <= 10)
        ADD_FAILURE() << "K " << static_cast<double>(K) << " D " << static_cast<double>(D) << " x " << x;
    };
    for (int i = 0; i < 100; ++i) {
      // Inverting the map at pixel + 0.5 aims x at a rounding tie, where the double and extended
      // results are most likely to part. The nudge then moves x by up to three units in the last
      // place either way.
      double x = static_cast<double>((pixel(g) + 0.5L - D) / K);
      for (int n = nudge(g); n != 0; n += n > 0 ? -1 : 1) x = std::nextafter(x, n > 0 ? HUGE_VAL : -HUGE_VAL);
      check(x);
      // Arbitrary bit patterns also bring NaNs, infinities, subnormals and huge values into the
      // check.
      const std::uint64_t bits = g();
      double wild;
      std::memcpy(&wild, &bits, sizeof wild);
      check(wild);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// ================================================================================================
// Ranges
// ================================================================================================

TEST(ChartRanges, AxisSettersKeepMinRange) {
  TROrovi c;
  // MinRange defaults to 1e-10. Setting the low end to within 1e-11 of the high end 1 therefore
  // moves the high end to low + 1e-10.
  TScalePropsHoriz& x = c.Scale1X();
  x.SetRangeLow(0.99999999999);  // within MinRange of 1: the high end moves
  EXPECT_EQ(x.RangeLow(), 0.99999999999);
  EXPECT_EQ(x.RangeHigh(), 0.99999999999 + 1e-10);
  // With both ends at 0, setting the high end moves the low end down to -1e-10 instead.
  x.SetRangeLow(0);
  x.SetRangeHigh(0);  // the low end moves
  EXPECT_EQ(x.RangeHigh(), 0.0);
  EXPECT_EQ(x.RangeLow(), -1e-10);
  x.SetRangeHigh(std::numeric_limits<double>::quiet_NaN());  // refused
  EXPECT_EQ(x.RangeHigh(), 0.0);

  // The range 2..3 with a MinRange of 4 is widened around its centre 2.5 to 0.5..4.5; a MinRange
  // of 0 is refused.
  x.SetRangeLow(2), x.SetRangeHigh(3);
  x.SetMinRange(0);  // ignored
  EXPECT_EQ(x.MinRange(), 1e-10);
  x.SetMinRange(4);  // re-centred
  EXPECT_EQ(x.RangeLow(), 0.5);
  EXPECT_EQ(x.RangeHigh(), 4.5);

  // A logarithmic axis refuses a non-positive low end, so 0.5 stays.
  x.SetLogarithmic(true);
  EXPECT_TRUE(x.Logarithmic());
  x.SetRangeLow(-1);  // a logarithmic axis keeps its low end
  EXPECT_EQ(x.RangeLow(), 0.5);
  TScalePropsVert& y = c.Scale1Y();
  // y now spans -1..1, and the logarithmic flag is refused on that range.
  y.SetRangeLow(-1);
  y.SetLogarithmic(true);  // refused on a non-positive range
  EXPECT_FALSE(y.Logarithmic());
  y.SetRangeLow(1), y.SetRangeHigh(2), y.SetLabelType(TFigType::ftDateTime);
  y.SetLogarithmic(true);  // refused on a date axis
  EXPECT_FALSE(y.Logarithmic());
  // Switching to a time label sets four decimal places, and a request for 20 is clamped to 12.
  y.SetLabelType(TFigType::ftTime);
  EXPECT_EQ(y.DecPlaces(), 4);
  y.SetDecPlaces(20);
  EXPECT_EQ(y.DecPlaces(), 12);
}

TEST(ChartRanges, SetRangeWidensEqualEndsAndCoversAllLayers) {
  // Equal ends are widened by half of MinRange on each side, so 5 becomes 5 - 0.5e-10..5 +
  // 0.5e-10.
  TROrovi c;
  c.SetRange(1, 5, 7, 5, 7);
  EXPECT_EQ(c.Scale1X().RangeLow(), 5 - 0.5e-10);
  EXPECT_EQ(c.Scale1X().RangeHigh(), 5 + 0.5e-10);
  c.SetRange(2, 1, 1, 10, 10);
  // On a logarithmic axis equal ends are widened by a factor of 1.1, so 10 becomes 10 / 1.1..11.
  c.Scale2X().SetLogarithmic(true);
  c.SetRange(2, 10, 2, 10, 3);
  EXPECT_DOUBLE_EQ(c.Scale2X().RangeLow(), 10 / 1.1);
  EXPECT_DOUBLE_EQ(c.Scale2X().RangeHigh(), 11);
  // Layer 0 addresses all 16 layers. On layer 2's logarithmic x, the low end -3 is refused while
  // the high end 3 is taken.
  c.SetRange(0, -3, -4, 3, 4);
  for (int n = 1; n <= NumLayers; ++n) {
    EXPECT_EQ(c.ScaleX(n).RangeHigh(), 3) << n;
    EXPECT_EQ(c.ScaleY(n).RangeLow(), -4) << n;
  }
  EXPECT_EQ(c.Scale2X().RangeLow(), 10 / 1.1);  // -3 is refused on the logarithmic axis
}

TEST(ChartRanges, NarrowerThanMinRangeIsLeftUnchanged) {
  // x would span only 0.98e-10, less than MinRange, so x keeps its default low end 0 while y takes
  // 2..3.
  TROrovi c;
  c.SetLayerRange(1, false, false, 2, 2, 2 + 0.98e-10, 3);
  EXPECT_EQ(c.Scale1X().RangeLow(), 0.0);
  EXPECT_EQ(c.Scale1Y().RangeLow(), 2.0);
}

TEST(ChartRanges, LimitsClampOrShiftThePannedRange) {
  // With limits of 0..10 on both axes, the x low end -2 is clamped to 0 and the y high end 12 to
  // 10, each end on its own.
  TROrovi c;
  c.SetRangeLimits(0, 0, 10, 10);
  c.SetLayerRange(1, false, true, -2, 1, 5, 12);
  EXPECT_EQ(c.Scale1X().RangeLow(), 0.0);
  EXPECT_EQ(c.Scale1X().RangeHigh(), 5.0);
  EXPECT_EQ(c.Scale1Y().RangeHigh(), 10.0);
  // In pan mode the range is shifted instead. x keeps its width 7 and moves to 0..7; y keeps its
  // width 11 and its high end comes to the limit, giving -1..10.
  c.SetMouseAction(TMouseActMode::maPan);  // the width is kept
  c.SetLayerRange(1, false, true, -2, 1, 5, 12);
  EXPECT_EQ(c.Scale1X().RangeLow(), 0.0);
  EXPECT_EQ(c.Scale1X().RangeHigh(), 7.0);
  EXPECT_EQ(c.Scale1Y().RangeLow(), -1.0);
  EXPECT_EQ(c.Scale1Y().RangeHigh(), 10.0);
}

TEST(ChartRanges, HistoryRingRecordsEveryRangeChange) {
  // Construction already pushed two entries, and the index 2 follows slot 1, the latest entry,
  // whose Ranges[0] holds the initial 0, 1, 0, 1.
  TROrovi c;
  EXPECT_EQ(c.RangeHistoryIndex(), 2);  // the initial ranges were pushed
  EXPECT_EQ(c.RangeHistory(1).Ranges[0], (std::array<double, 4>{0, 1, 0, 1}));
  // Sixteen more changes bring the index round to 2 again, with the latest change, x high end 16,
  // in slot 1.
  for (int i = 1; i <= 16; ++i) c.SetRange(1, 0, 0, i, i);
  EXPECT_EQ(c.RangeHistoryIndex(), 2);  // wrapped around
  EXPECT_EQ(c.RangeHistory(1).Ranges[0][1], 16.0);
}

TEST(ChartRanges, IsometricMatchesPixelLengths) {
  // 0..211 over 211 pixels is one unit per pixel, so isometry gives y 141 units centred on 15: 15
  // ± 70.5.
  TROrovi c;  // chart area 211 x 141 pixels (bitmap size)
  c.SetRange(1, 0, 10, 211, 20);
  c.SetIsometric(true);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeLow(), 15 - 70.5);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeHigh(), 15 + 70.5);
  // 0..422 is two units per pixel, so y spans 282 units around 0, up to 141.
  c.SetRange(1, 0, 0, 422, 0);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeHigh(), 141);
}

TEST(ChartRanges, SetBoundsKeepsRoomForTheChartArea) {
  // A 10 x 10 request is widened to the margins plus a minimum chart area: 50 + 20 + 80 = 150
  // across and 20 + 40 + 20 = 80 down. The position is kept.
  TROrovi c;
  c.SetBounds(5, 6, 10, 10);
  EXPECT_EQ(c.Width(), 50 + 20 + 80);
  EXPECT_EQ(c.Height(), 20 + 40 + 20);
  EXPECT_EQ(c.Left(), 5);
}

// ================================================================================================
// Range fitting
// ================================================================================================

TEST(ChartAutoRange, AllLayersWithMargin) {
  // x runs from 2 to 2 + 99 / 9.9 = 12, and y from 1 to 100. A 5 per cent margin adds 0.5 and 4.95
  // on each side.
  TROrovi c;
  for (int i = 0; i < 100; ++i) c.AddMark(1, 2 + i / 9.9, 100 - i);
  c.AutoRange(0, 5);
  EXPECT_DOUBLE_EQ(c.Scale1X().RangeLow(), 1.5);
  EXPECT_DOUBLE_EQ(c.Scale1X().RangeHigh(), 12.5);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeLow(), 1 - 4.95);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeHigh(), 100 + 4.95);
  // Layers without items end at -1.1..1.1.
  EXPECT_DOUBLE_EQ(c.Scale2X().RangeLow(), -1.1);  // a layer without items
  EXPECT_DOUBLE_EQ(c.ScaleY(16).RangeHigh(), 1.1);
}

TEST(ChartAutoRange, SingleItemWidensByOneBeforeTheMargin) {
  TROrovi c;
  // The one data item is at (3, 4); the annotation mark at (100, 100) is not taken into the
  // extent.
  c.AddMark(1, 3, 4);
  c.SetAnnotationMode(true);
  c.AddMark(1, 100, 100);  // annotations never count
  // The layer-1 call sets x to 2..4 around the single point. The call over all layers then gives
  // 1.9..4.1 on x and a high end of 5.1 on y.
  c.AutoRange(1, 5);
  EXPECT_EQ(c.Scale1X().RangeLow(), 2.0);
  EXPECT_EQ(c.Scale1X().RangeHigh(), 4.0);
  c.AutoRange(0, 5);
  EXPECT_DOUBLE_EQ(c.Scale1X().RangeLow(), 1.9);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeHigh(), 5.1);
}

TEST(ChartAutoRange, LogarithmicMarginIsAFactor) {
  // On the logarithmic x the extent 1..100 spans two decades. A margin of 50 per cent of that adds
  // one decade on each side, giving 0.1..1000.
  TROrovi c;
  c.SetRange(1, 1, 1, 10, 10);
  c.Scale1X().SetLogarithmic(true);
  c.AddMark(1, 1, 1);
  c.AddMark(1, 100, 2);
  c.AutoRange(1, 50);  // half a decade on each side
  EXPECT_NEAR(c.Scale1X().RangeLow(), 0.1, 1e-12);
  EXPECT_NEAR(c.Scale1X().RangeHigh(), 1000, 1e-9);
}

struct ExtentCase {
  // Each case is one item to measure, with its kind, coordinate mode, points and Param1, and the
  // layer-1 extent expected from it.
  const char* Name;
  std::uint8_t Kind, Mode;
  double X1, Y1, X2, Y2;
  int Param1;
  double XLow, YLow, XHigh, YHigh;
};

TEST(ChartAutoRange, ExtentOfEveryKind) {
  // Points given in pixels do not count, and mixed modes count only their world point. Rectangles
  // and bars are ordered by corner. Ellipses, arcs and world crosses span centre ± (X2, Y2), so 5
  // ± 1 and 5 ± 2 give 4..6 and 3..7. Vertical and horizontal lines count on one axis, the other
  // reading 0. An unknown kind counts nothing and reads all zeros.
  const ExtentCase cases[] = {
      {"mark", ikMark, cmWorld, 1, 2, 9, 9, 0, 1, 2, 1, 2},
      {"mark in pixels", ikMark, cmPixel, 1, 2, 9, 9, 0, 0, 0, 0, 0},
      {"line", ikLine, cmWorld, 1, 2, 3, 5, 0, 1, 2, 3, 5},
      {"line, second point pixels", ikLine, cmWorldPixel, 1, 2, 300, 500, 0, 1, 2, 1, 2},
      {"line, first point pixels", ikLine, cmPixelWorld, 100, 200, 3, 5, 0, 3, 5, 3, 5},
      {"rect", ikRect, cmWorld, 4, 1, 2, 3, 0, 2, 1, 4, 3},
      {"fill rect", ikFillRect, cmWorld, 4, 1, 2, 3, 0, 2, 1, 4, 3},
      {"bar", ikBar3D, cmWorld, 4, 1, 2, 3, 0, 2, 1, 4, 3},
      {"text", ikText, cmWorld, 3, 4, 0, 0, 0, 3, 4, 3, 4},
      {"move-to", ikMoveTo, cmWorld, 3, 4, 0, 0, 0, 3, 4, 3, 4},
      {"draw-to, x pixels", ikDrawTo, cmPixelX, 300, 4, 0, 0, 0, 0, 4, 0, 4},
      {"ellipse", ikEllipse, cmWorld, 5, 5, 1, 2, 0, 4, 3, 6, 7},
      {"arc", ikArc, cmWorld, 5, 5, 1, 2, 0, 4, 3, 6, 7},
      {"relative move", ikMoveRel, cmPixel, 5, 5, 0, 0, 0, 0, 0, 0, 0},
      {"relative draw", ikDrawRel, cmPixel, 5, 5, 0, 0, 0, 0, 0, 0, 0},
      {"arrow", ikArrow, cmWorld, 1, 2, 3, 5, 0, 1, 2, 3, 5},
      {"double arrow", ikDoubleArrow, cmWorld, 1, 2, 3, 5, 0, 1, 2, 3, 5},
      {"text offset", ikTextOffset, cmWorld, 3, 4, 50, 60, 0, 3, 4, 3, 4},
      {"pixel box", ikPixelBox, cmWorld, 3, 4, 0, 0, 0, 3, 4, 3, 4},
      // As drawn: from X1 - |X2| to X1 + |Y2| (on y when vertical).
      {"error bar, horizontal", ikErrorBar, cmWorld, 5, 5, 1, 3, 1, 4, 5, 8, 5},
      {"error bar, vertical", ikErrorBar, cmWorld, 5, 5, -1, 3, 0, 5, 4, 5, 8},
      {"offset line", ikOffsetLine, cmWorld, 1, 2, 3, 5, 0, 1, 2, 3, 5},
      {"vector", ikVector, cmWorld, 3, 4, 50, 60, 0, 3, 4, 3, 4},
      {"vertical line", ikVertLine, cmWorld, 3, 7, 0, 0, 0, 3, 0, 3, 0},
      {"horizontal line", ikHorizLine, cmWorld, 7, 3, 0, 0, 0, 0, 3, 0, 3},
      {"cross", ikCross, cmWorld, 5, 5, 1, 2, 0, 4, 3, 6, 7},
      {"cross, pixel sizes", ikCross, cmWorldPixel, 5, 5, 10, 20, 0, 5, 5, 5, 5},
      {"not a kind", 10, cmWorld, 5, 5, 1, 2, 0, 0, 0, 0, 0},
  };
  for (const ExtentCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TROrovi c;
    TrcChartItem it;
    it.ItemKind = k.Kind;
    it.CoordMode = k.Mode;
    it.X1 = k.X1, it.Y1 = k.Y1, it.X2 = k.X2, it.Y2 = k.Y2;
    it.Param1 = k.Param1;
    // The item is added through AddItem exactly as filled in, on the default layer 1.
    c.AddItem(it);
    double xl, yl, xh, yh;
    c.LayerExtent(1, 0, xl, yl, xh, yh);
    EXPECT_EQ(xl, k.XLow);
    EXPECT_EQ(yl, k.YLow);
    EXPECT_EQ(xh, k.XHigh);
    EXPECT_EQ(yh, k.YHigh);
  }
}

TEST(ChartAutoRange, NonFiniteCoordinatesDoNotCount) {
  // A coordinate that is infinite or NaN is dropped on its own axis only. The mark at (inf, 5)
  // still sets the y high end 5, and (3, NaN) still sets the x high end 3.
  TROrovi c;
  c.AddMark(1, 1, 1);
  c.AddMark(1, std::numeric_limits<double>::infinity(), 5);
  c.AddMark(1, 3, std::numeric_limits<double>::quiet_NaN());
  c.AutoRange(1, 0);
  EXPECT_EQ(c.Scale1X().RangeLow(), 1.0);
  EXPECT_EQ(c.Scale1X().RangeHigh(), 3.0);
  EXPECT_EQ(c.Scale1Y().RangeHigh(), 5.0);
}

TEST(ChartAutoRange, JoinedLayersTakeTheirControllersExtent) {
  // Layer 2's x is joined to layer 1. Fitting gives that x layer 1's extent 0..10, while layer 2's
  // y takes its own extent 50..70.
  TROrovi c;
  c.SetDataLayer(1);
  c.AddMark(1, 0, 0);
  c.AddMark(1, 10, 10);
  c.SetDataLayer(2);
  c.AddMark(1, 50, 50);
  c.AddMark(1, 60, 70);
  c.JointLayers().SetXControlledBy(2, 1);
  c.AutoRange(0, 0);
  EXPECT_EQ(c.Scale2X().RangeLow(), 0.0);
  EXPECT_EQ(c.Scale2X().RangeHigh(), 10.0);
  EXPECT_EQ(c.Scale2Y().RangeLow(), 50.0);
  EXPECT_EQ(c.Scale2Y().RangeHigh(), 70.0);
}

// ================================================================================================
// Joined layers
// ================================================================================================

TEST(ChartJoins, AJoinCopiesTheControllersRangeAndFollowsIt) {
  TROrovi c;
  int changes = 0;
  c.SetRange(1, 0, 0, 10, 10);
  c.SetRange(2, 5, 5, 6, 6);
  c.JointLayers().OnChange = [&changes](TObject*) { ++changes; };
  // Joining copies layer 1's x range 0..10 to layer 2 at once and fires OnChange once; layer 2's y
  // keeps 5..6.
  c.JointLayers().SetL02xControlledBy(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c.Scale2X().RangeHigh(), 10.0);
  EXPECT_EQ(c.Scale2Y().RangeHigh(), 6.0);
  // Later ranges of layer 1 carry over to layer 2's x only.
  c.SetRange(1, -1, -1, 1, 1);
  EXPECT_EQ(c.Scale2X().RangeLow(), -1.0);
  EXPECT_EQ(c.Scale2Y().RangeLow(), 5.0);
  c.SetRange(2, 100, 100, 200, 200);  // a joined axis cannot be set directly
  // Only layer 2's y takes the new range.
  EXPECT_EQ(c.Scale2X().RangeLow(), -1.0);
  EXPECT_EQ(c.Scale2Y().RangeLow(), 100.0);
  c.JointLayers().SetXControlledBy(2, 2);  // removing the join: no event
  EXPECT_EQ(changes, 1);
  // After the join is removed, layer 2 controls itself.
  EXPECT_EQ(c.JointLayers().L02xControlledBy(), 2);
}

TEST(ChartJoins, ChainsAreRefusedWithTheirMessages) {
  // Each refused join throws with a message and leaves the joins unchanged; a layer controlled by
  // itself counts as not joined.
  TROrovi c;
  TJointLayers& j = c.JointLayers();
  j.SetXControlledBy(2, 1);
  auto message = [&](int n, int m) -> std::string {
    try {
      j.SetXControlledBy(n, m);
    } catch (const EZYLROroviError& e) {
      return e.what();
    }
    return "";
  };
  // Layer 2 is already joined, so it cannot control another layer. Layer 1 controls others, so it
  // cannot be joined itself, and the message lists every layer joined to it.
  EXPECT_EQ(message(3, 2), "Destination layer 2 is already joined");
  EXPECT_EQ(message(1, 4), "Layer 1 is joined by other layers (2)");
  j.SetXControlledBy(5, 1);
  EXPECT_EQ(message(1, 4), "Layer 1 is joined by other layers (2, 5)");
  // Valid destination layers are 1..16, so 0 and 17 are refused.
  EXPECT_EQ(message(3, 0), "Destination layer 0 is out of range");
  EXPECT_EQ(message(3, 17), "Destination layer 17 is out of range");
  EXPECT_EQ(j.XControlledBy(3), 3);
  EXPECT_EQ(j.XControlledBy(1), 1);
  EXPECT_EQ(j.YControlledBy(2), 2);  // x and y joins are separate
}

// ================================================================================================
// Painting
// ================================================================================================

TEST(ChartPaint, SuppressedPaintingWaitsForTheRelease) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  // CreateHandle presents once, and the count is taken after it.
  c.CreateHandle();
  const int before = host.Presents;
  // While painting is suppressed, no change presents, however many there are.
  c.SuppressPaint(true);
  for (int i = 0; i < 100; ++i) c.AddMark(1, i, i);
  c.SetRange(1, 0, 0, 100, 100);
  c.AutoRange(0, 5);
  EXPECT_EQ(host.Presents, before);
  // Releasing presents once, showing the state left by all the changes made meanwhile.
  c.SuppressPaint(false);
  EXPECT_EQ(host.Presents, before + 1);
  c.AddMark(1, 0, 0);  // adding never repaints
  EXPECT_EQ(host.Presents, before + 1);
  EXPECT_EQ(c.Screen(), c.ControlBitmap());
}

// A shown render is handed to the screen bitmap without a copy: ControlBitmap stays the last
// render through headless renders and resizes, and no older picture shows through a later one.
TEST(ChartPaint, ControlBitmapStaysTheLastRender) {
  TTestHost host;
  auto make = [&](TROrovi& c, const std::string& Caption, int W) {
    c.SetBounds(0, 0, W, 200);
    c.SetCaption(Caption);
    for (int i = 0; i < 20; ++i) c.AddMark(3, i, i % 7);
    c.AutoRange(0, 5);
  };
  TROrovi c(nullptr, &host);
  make(c, "first", 300);
  c.CreateHandle();
  const TBitmap first = c.ControlBitmap();
  EXPECT_EQ(c.Screen(), first);
  // While suppressed, RenderControl draws the new caption into ControlBitmap, but the screen keeps
  // the first picture.
  c.SuppressPaint(true);
  c.SetCaption("second");
  c.RenderControl();  // rendered, not shown
  EXPECT_EQ(c.Screen(), first);
  EXPECT_NE(c.ControlBitmap(), first);
  const TBitmap second = c.ControlBitmap();
  // Releasing the suppression shows the second render.
  c.SuppressPaint(false);
  EXPECT_EQ(c.Screen(), second);
  c.SuppressPaint(true);
  c.SetBounds(0, 0, 340, 200);  // the screen is remade; the render stays
  EXPECT_EQ(c.ControlBitmap(), second);
  c.SuppressPaint(false);
  // A fresh chart built the same way at 340 pixels gives the same screen and render as c after its
  // resize.
  TROrovi fresh(nullptr, &host);
  make(fresh, "second", 340);
  fresh.CreateHandle();
  EXPECT_EQ(c.Screen(), fresh.Screen());
  EXPECT_EQ(c.ControlBitmap(), fresh.ControlBitmap());
  // Going back to the first caption and width reproduces the first picture exactly.
  c.SetCaption("first");
  c.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(c.ControlBitmap(), first);
}

TEST(ChartPaint, NothingPaintsBeforeTheWindowExists) {
  TTestHost host;
  // Until CreateHandle the chart counts as suppressed and changes present nothing; creating the
  // handle releases it and presents once.
  TROrovi c(nullptr, &host);
  c.SetCaption("x");
  c.SetRange(1, 0, 0, 2, 2);
  EXPECT_EQ(host.Presents, 0);
  EXPECT_TRUE(c.PaintSuppressed());
  c.CreateHandle();
  EXPECT_FALSE(c.PaintSuppressed());
  EXPECT_EQ(host.Presents, 1);
}

TEST(ChartPaint, MarksOnTheRangeEndsAreDrawnOthersNot) {
  SmallChart s;
  s.c.AddMark(9, 0, 0);     // 7 x 7 square at pixel (0, 20)
  s.c.AddMark(9, 80, 20);   // at (80, 0)
  s.c.AddMark(9, -0.5, 10);   // just outside: would cover (2, 10)
  s.c.AddMark(9, 40, 20.5);   // just outside: would cover (40, 2)
  s.c.AddMark(9, 30, 10, cmPixel);    // pixel mode inside
  s.c.AddMark(9, 81, 10, cmPixel);    // pixel mode outside: would cover (78, 10)
  s.c.AddMark(9, 60, -1, cmPixel);    // would cover (60, 2)
  // Marks whose centre lies outside the chart area are skipped entirely, even where their 7 x 7
  // square would reach inside, while marks on the range ends are drawn. Pixel column 81 lies
  // beyond the last column, 80.
  s.Paint();
  EXPECT_EQ(s.At(2, 18), clWhite);
  EXPECT_EQ(s.At(78, 2), clWhite);
  EXPECT_EQ(s.At(30, 10), clWhite);
  EXPECT_EQ(s.At(2, 10), clBlack);
  EXPECT_EQ(s.At(40, 2), clBlack);
  EXPECT_EQ(s.At(78, 10), clBlack);
  EXPECT_EQ(s.At(60, 2), clBlack);
}

TEST(ChartPaint, RectangleCornersAreBothCovered) {
  SmallChart s;
  s.c.AddRect(10.2, 10.2, 10, 10);  // one pixel
  s.c.AddRect(20, 10, 23, 13, true);  // corners (20, 10) and (23, 7)
  s.c.AddRect(30, 5, 33, 6, false, cmPixel);
  s.c.SetFillColor(clRed);
  s.c.AddRect(40, 5, 43, 8, false, cmPixel);
  const TBitmap& b = s.Paint();
  // Counts the non-black pixels in the half-open box from (x0, y0) up to but not including (x1,
  // y1).
  auto count = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += s.At(x, y) != clBlack;
    return n;
  };
  // Corners (10.2, 10.2) and (10, 10) round to the same pixel, (10, 10), so exactly one pixel is
  // drawn.
  EXPECT_EQ(count(5, 5, 15, 15), 1);
  EXPECT_EQ(s.At(10, 10), clWhite);
  // Both corners lie on the outline. (20, 10) and (23, 13) give rows 10 and 7 and columns 20..23,
  // a 4 x 4 outline inside the 6 x 6 window starting at (19, 6).
  EXPECT_EQ(Rows(b, 19, 6, 25, 12), Picture({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
  EXPECT_EQ(Rows(b, 29, 4, 35, 8), Picture({"......", ".####.", ".####.", "......"}));
  // Only the rectangle added after SetFillColor shows an inside distinct from its outline.
  EXPECT_EQ(Rows(b, 39, 4, 45, 10), Picture({"......", ".####.", ".#oo#.", ".#oo#.", ".####.", "......"}));
}

TEST(ChartPaint, TwoLineTextIsFlushRight) {
  SmallChart s(120, 40);
  s.c.SetTextAlignment(TAlignment::taRightJustify);
  s.c.AddText(100, 20, "ab\nabcdefgh");
  const TBitmap& b = s.Paint();
  // Ink extents of the two lines.
  auto inkColumns = [&](int y0, int y1, int& first, int& last) {
    // Finds the first and last ink columns over rows y0 up to y1, leaving out column 0 and the
    // last column.
    first = 1000, last = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 1; x < b.Width() - 1; ++x)
        if (b.ScanLine(y)[x] != 0) first = std::min(first, x), last = std::max(last, x);
  };
  TFont f = s.c.TextFont();
  // One text line is taken as TextHeight + 1 pixels, and the first line's rows start half a line
  // above the anchor row 20.
  const int lh = TextHeight(f) + 1;
  const int top = 20 - lh / 2;  // anchor y at world 20 = pixel 20
  int f1, l1, f2, l2;
  inkColumns(top, top + lh, f1, l1);
  inkColumns(top + lh, top + 2 * lh, f2, l2);
  // Both lines end within two pixels of column 99, just left of the anchor x 100. The longer
  // second line starts more than 10 pixels further left, at about 100 minus its width.
  EXPECT_NEAR(l1, 99, 2);
  EXPECT_NEAR(l2, 99, 2);
  EXPECT_GT(f1, f2 + 10);
  EXPECT_NEAR(f2, 100 - TextWidth(f, "abcdefgh"), 2);
}

TEST(ChartPaint, InvertedRectangleAreaLeavesOnlyTheRectangle) {
  SmallChart s;
  s.c.SetChartColor(clWhite);
  TBakGndImg& a = s.c.BackGroundImg();
  a.SetAreaMode(TBGAreaMode::bamRectInv);
  a.SetAreaColor(clRed);
  // Area coordinates are world units with y upwards. Top 15 and bottom 5 map to rows 5 and 15, so
  // rows 5..14 and columns 20..59 form the rectangle.
  a.SetAreaLeft(20), a.SetAreaRight(60), a.SetAreaTop(15), a.SetAreaBottom(5);
  const TBitmap& b = s.Paint();
  // The outer row and column are left out. Every other pixel is red outside the rectangle and
  // keeps the white chart colour inside it.
  for (int y = 1; y < 20; ++y)
    for (int x = 1; x < 80; ++x) {
      const bool inside = x >= 20 && x < 60 && y >= 5 && y < 15;
      ASSERT_EQ(PixelToColor(b.ScanLine(y)[x]), inside ? clWhite : clRed) << x << "," << y;
    }
}

TEST(ChartPaint, LongCaptionEndsInThreeDots) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  // Left and right margins of 50 and 20 leave 130 pixels of chart width.
  c.SetBounds(0, 0, 200, 100);  // chart width 130
  c.SetCaption(std::string(60, 'W'));
  c.Scale1Y().SetVisible(false);
  c.SuppressPaint(false);
  const TBitmap& b = c.ControlBitmap();
  // Ink of the caption: right-aligned at x = 180 in rows 4..19 (16 pixels above the chart).
  std::vector<bool> ink(200);
  // A column counts as ink when any of its top 20 rows is black there.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x) ink[static_cast<std::size_t>(x)] = ink[static_cast<std::size_t>(x)] || PixelToColor(b.ScanLine(y)[x]) == clBlack;
  int first = 200, last = -1;
  for (int x = 0; x < 200; ++x)
    if (ink[static_cast<std::size_t>(x)]) first = std::min(first, x), last = std::max(last, x);
  // The trimmed caption ends by column 180 and spans between 100 and 130 pixels.
  EXPECT_LE(last, 180);
  EXPECT_LE(last - first, 130);
  EXPECT_GE(last - first, 100);
  // The last part is three separate dots.
  int runs = 0;
  // A run starts at each ink column whose left neighbour has none. Over the width of "..." minus
  // two pixels before the last ink, there must be exactly three such starts.
  for (int x = last - TextWidth(c.Font(), "...") + 2; x <= last; ++x)
    runs += ink[static_cast<std::size_t>(x)] && !ink[static_cast<std::size_t>(x - 1)];
  EXPECT_EQ(runs, 3);
}

TEST(ChartPaint, ShadowStyles) {
  for (TShadowStyle style : {TShadowStyle::ssFlying, TShadowStyle::ssBox}) {
    SmallChart s(84, 24);
    s.c.SetShadowWidth(4);
    s.c.SetBounds(0, 0, 84, 24);
    s.c.SetShadowStyle(style);
    s.c.SetShadowColor(clRed);
    s.c.SetShadowBakColor(clWhite);
    s.Paint();
    // The bottom-left 6 x 3 and top-right 4 x 6 corners show the shadow's shape, compared per
    // style with fixed pictures.
    const std::string bottomLeft = Rows(s.c.ControlBitmap(), 0, 21, 6, 24);
    const std::string topRight = Rows(s.c.ControlBitmap(), 80, 0, 84, 6);
    if (style == TShadowStyle::ssFlying) {
      EXPECT_EQ(bottomLeft, Picture({"###ooo", "###ooo", "###ooo"}));
      EXPECT_EQ(topRight, Picture({".###", ".###", ".###", ".ooo", ".ooo", ".ooo"}));
    } else {
      EXPECT_EQ(bottomLeft, Picture({"#.oooo", "##.ooo", "###..."}));
      EXPECT_EQ(topRight, Picture({".###", "..##", ".o.#", ".oo.", ".oo.", ".oo."}));
    }
  }
}

TEST(ChartPaint, LogarithmicGridAtMinusTwo) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.SetRange(1, 1, 0, 100, 1);
  c.Scale1X().SetLogarithmic(true);
  c.SetGridStyle(GridStyleType::gsVertLines);
  c.SetGridColor(clRed);
  // On this logarithmic axis 1..100 the step of -2 is kept. It puts lines at 2, 5, 10, 20 and 50,
  // but none at the ends 1 and 100.
  c.SetGridDx(-2);
  c.SuppressPaint(false);
  const TBitmap& b = c.ChartBitmap();
  std::vector<int> columns;
  for (int x = 0; x < b.Width(); ++x)
    if (PixelToColor(b.ScanLine(b.Height() / 2)[x]) == clRed) columns.push_back(x);
  std::vector<int> expected;
  // The expected columns come from WorldToPixel, moved by the left margin into chart-bitmap
  // coordinates.
  for (double v : {2.0, 5.0, 10.0, 20.0, 50.0}) {
    int px, py;
    c.WorldToPixel(1, v, 0.5, px, py);
    expected.push_back(px - c.MarginLeft());
  }
  EXPECT_EQ(columns, expected);
}

TEST(ChartPaint, GridAtTheAxisTicks) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.SetRange(1, 0, 0, 10, 10);
  c.SetGridStyle(GridStyleType::gsHorizLines);
  c.SetGridColor(clRed);
  c.SuppressPaint(false);
  const TBitmap& b = c.ChartBitmap();
  // The tick positions of this scale are used as y values below, so they give the rows of the
  // horizontal grid.
  const TScale& s = c.AxisScale(1, true);
  ASSERT_GT(s.NumTicks(), 2);
  std::set<int> rows, expected;
  for (int y = 0; y < b.Height(); ++y)
    if (PixelToColor(b.ScanLine(y)[b.Width() / 2]) == clRed) rows.insert(y);
  // Tick indices are 1-based. Ticks at the range end 10, and rows on or below the bottom frame
  // row, get no line.
  for (int i = 1; i <= s.NumTicks(); ++i) {
    if (s.GetTickPos(i) >= 10) continue;  // the range end is not drawn
    int px, py;
    c.WorldToPixel(1, 5, s.GetTickPos(i), px, py);
    if (py - c.MarginTop() < b.Height() - 1) expected.insert(py - c.MarginTop());  // not under the frame
  }
  EXPECT_EQ(rows, expected);
}

// The draw-to chain goes out in polylines of 200 points; the picture is the one long polyline.
TEST(ChartPaint, PolylineBufferDrawsTheWholeChain) {
  SmallChart s(200, 100);
  std::vector<TPoint> pts;
  s.c.AddMoveTo(0, 0);
  pts.push_back({0, 100});
  // 450 draw-tos fill more than two buffers of 200 points; the pieces must join into the same line
  // as one Polyline over all 451 points.
  for (int i = 1; i <= 450; ++i) {
    const double x = (i * 37) % 200, y = (i * 53) % 100;
    s.c.AddDrawTo(x, y);
    // World y maps to row 100 - y on this 200 x 100 chart.
    pts.push_back({static_cast<int>(x), static_cast<int>(100 - y)});
  }
  s.c.SetChartFrameColor(clBlack);
  const TBitmap& b = s.Paint();
  // ref has the chart bitmap's size and gets the same line, drawn in the data colour.
  TBitmap ref(b.Width(), b.Height());
  ref.Canvas().Pen.Color = clWhite;
  ref.Canvas().Polyline(pts);
  // The frame is drawn over the border: compare inside it.
  EXPECT_EQ(Rows(b, 1, 1, b.Width() - 1, b.Height() - 1), Rows(ref, 1, 1, ref.Width() - 1, ref.Height() - 1));
}

TEST(ChartPaint, RelativeDrawsFollowEachOther) {
  SmallChart s;
  // A pixel-mode move to (10, 5) is followed by relative draws to (14, 5) and (14, 8), a relative
  // move to (16, 8), and draws to (19, 8) and (19, 9).
  s.c.AddMoveTo(10, 5, cmPixel);
  s.c.AddDrawRel(4, 0);
  s.c.AddDrawRel(0, 3);
  s.c.AddMoveRel(2, 0);
  s.c.AddDrawRel(3, 0);
  s.c.AddDrawRel(0, 1);  // the final point of a polyline is left out
  const TBitmap& b = s.Paint();
  // Each polyline leaves out its final point, (14, 8) in the first and (19, 9) in the second. So
  // row 8 shows only columns 16..19, and row 9 stays empty.
  EXPECT_EQ(Rows(b, 9, 4, 21, 10), Picture({"............",
                                            ".#####......",
                                            ".....#......",
                                            ".....#......",
                                            ".......####.",
                                            "............"}));
}

TEST(ChartPaint, DuplicateMarksAreThinned) {
  SmallChart s;
  s.c.SetAvoidDuplicateMarks(true);
  s.c.AddMark(0, 10, 10);
  s.c.AddMark(0, 11, 10);  // same type within 1 pixel: skipped
  s.c.AddMark(0, 12, 10);  // 2 pixels from the first: drawn
  s.c.SetDataColor(clRed);
  s.c.AddMark(1, 11, 11);  // another type: drawn (a small plus)
  s.Paint();
  // The type-0 marks at (10, 10) and (12, 10) are white. (11, 10) is red: the thinned mark there
  // left no ink, and the plus covers that pixel.
  EXPECT_EQ(s.At(10, 10), clWhite);
  EXPECT_EQ(s.At(12, 10), clWhite);
  EXPECT_EQ(s.At(11, 9), clRed);
  EXPECT_EQ(s.At(11, 10), clRed);
  // Without thinning, the second type-0 mark at (11, 10) is drawn as well.
  s.c.SetAvoidDuplicateMarks(false);
  s.c.SetDataColor(clWhite);
  s.c.ClearItems();
  s.c.AddMark(0, 10, 10);
  s.c.AddMark(0, 11, 10);
  s.Paint();
  EXPECT_EQ(s.At(11, 10), clWhite);
}

TEST(ChartPaint, ArrowHeadsPointAlongTheArrow) {
  // Four arrows in pixel mode, one per direction, each from the centre (50, 30) and 20 pixels long
  // with a head of size 8.
  for (int dir = 0; dir < 4; ++dir) {
    SmallChart s(100, 60);
    s.c.SetFillColor(clWhite);
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    // From the centre to 20 pixels away in chart-area pixels.
    s.c.AddArrow(50, 30, 50 + 20 * dx[dir], 30 + 20 * dy[dir], 8, false, false, cmPixel);
    const TBitmap& b = s.Paint();
    // The head fills the triangle behind the tip: a pixel 4 along the arrow back from the tip and
    // 1 to the side is ink; the same ahead of the tip is not.
    const int tx = 50 + 20 * dx[dir], ty = 30 + 20 * dy[dir];
    // The side step goes across the arrow: one row for horizontal arrows, one column for vertical
    // ones.
    const int side_x = dy[dir] != 0 ? 1 : 0, side_y = dx[dir] != 0 ? 1 : 0;
    EXPECT_NE(b.ScanLine(ty - 4 * dy[dir] + side_y)[tx - 4 * dx[dir] + side_x], 0u) << dir;
    EXPECT_EQ(b.ScanLine(ty + 4 * dy[dir] + side_y)[tx + 4 * dx[dir] + side_x], 0u) << dir;
  }
}

TEST(ChartPaint, EventsSeeAndChangeCopiesOfItems) {
  SmallChart s;
  s.c.AddMark(7, 10, 10);
  s.c.SetAnnotationMode(true);
  s.c.AddText(40, 10, "t");
  std::vector<std::pair<int, bool>> seen;
  // The handler sees each item's index within its list along with the list flag, and may change
  // its copy. Here the red colour reaches the picture while the stored item stays white.
  s.c.OnBeforeRenderOroviItem = [&](TObject*, TrcChartItem& it, int i, bool annot) {
    seen.emplace_back(i, annot);
    it.LineColor = clRed;
  };
  std::string text;
  // The text handler receives the text and may change it; here it records the text and blanks it.
  s.c.OnBeforeRenderText = [&](TObject*, std::string& t, int, bool) { text = t, t = ""; };
  int rendered = 0;
  s.c.OnDataRendered = [&](TObject*, TCanvas&, int, int) { ++rendered; };
  s.Paint();
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, false}, {0, true}}));
  EXPECT_EQ(text, "t");
  EXPECT_EQ(rendered, 1);
  EXPECT_EQ(s.At(10, 10), clRed);
  EXPECT_EQ(s.c.DataItem(0).LineColor, clWhite);

  // With class 0 hidden, the data mark is skipped before its event, while the annotation text is
  // still reported.
  s.c.SetClassVisible(0, false);
  seen.clear();
  s.Paint();
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}}));
}

TEST(ChartPaint, AnImageThatCannotBeLoadedClearsTheName) {
  SmallChart s;
  s.c.SetChartColor(clWhite);
  // The name is kept as set until a paint tries to load it. With a folder, only the part after the
  // last slash is kept.
  s.c.BackGroundImg().SetName("no-such-picture.jpg");
  EXPECT_EQ(s.c.BackGroundImg().Name(), "no-such-picture.jpg");
  s.c.BackGroundImg().SetName("folder/pic.jpg");
  EXPECT_EQ(s.c.BackGroundImg().Name(), "pic.jpg");
  // Loading fails at paint, so the name is cleared and the white chart colour shows.
  s.Paint();
  EXPECT_EQ(s.c.BackGroundImg().Name(), "");
  EXPECT_EQ(s.At(40, 10), clWhite);
}

TEST(ChartPaint, AssignCopiesItemsAxesAndAppearance) {
  TTestHost host;
  TROrovi a(nullptr, &host), b(nullptr, &host);
  a.SetBounds(0, 0, 300, 220);
  // 25 items with an allocation step of 10 give a capacity of 30, which Assign carries over as
  // well.
  a.SetAllocSize(10);
  for (int i = 0; i < 25; ++i) a.AddMark(26, i, i * i);
  a.AutoRange(0, 5);
  a.SetCaption("copy me");
  a.SetChartColor(clYellow);
  a.CrossHair(2).SetMode(TCrossHMode::chBoth);
  a.SuppressPaint(false);
  b.Assign(a);
  EXPECT_EQ(b.DataCount(), 25);
  EXPECT_EQ(b.DataCapacity(), 30);
  EXPECT_EQ(b.Scale1Y().RangeHigh(), a.Scale1Y().RangeHigh());
  EXPECT_EQ(b.CrossHair(2).Mode(), TCrossHMode::chBoth);
  // With the same bounds, the copy paints the same picture as a.
  b.SetBounds(0, 0, 300, 220);
  b.SuppressPaint(false);
  EXPECT_EQ(b.ControlBitmap(), a.ControlBitmap());
  TPersistent other;
  // Assigning from anything that is not a chart throws EAssignError.
  EXPECT_THROW(b.Assign(other), EAssignError);
}

TEST(ChartPaint, SaveToPngWritesWhatTheControlShows) {
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.SetCaption("png");
  // The render at 200 x 150 becomes the control's picture, which SaveToPng writes and which reads
  // back unchanged.
  const TBitmap& shown = c.RenderToBitmap(200, 150);
  EXPECT_EQ(shown.Width(), 200);
  const std::string path = ::testing::TempDir() + "chart_save.png";
  ASSERT_TRUE(c.SaveToPng(path));
  TBitmap back;
  ASSERT_TRUE(LoadPictureFile(path, back));
  EXPECT_EQ(back, c.ControlBitmap());
  // A path in a missing folder makes SaveToPng return false.
  EXPECT_FALSE(c.SaveToPng("/no/such/folder/x.png"));
}

// The demonstration's sequence on its first training set: the marks in the class colours at the
// pixels WorldToPixel gives, over the points' extent widened by 5 per cent.
TEST(ChartDemo, PlotDataOnTheFirstTrainingSet) {
  RunStartupSequence();
  TDemoWorkflow flow;
  flow.GenerateData();
  const TDataTable& t = flow.TrnData();
  TTestHost host;
  TROrovi c(nullptr, &host);
  c.SetBounds(11, 61, 417, 305);
  c.SetCaption("Training Data");
  c.CreateHandle();
  c.SuppressPaint(true);
  c.ClearItems();
  // Rows are 1-based, and columns 1 and 2 hold x and y. Rows of class 1 take the first class
  // colour, all others the second.
  for (int i = 1; i <= t.NrOfRows(); ++i) {
    c.SetDataColor(ClassColors[static_cast<std::size_t>(t.RowAttrib(i) == 1 ? 0 : 1)]);
    c.AddMark(26, t.Entry(1, i), t.Entry(2, i));
  }
  // The held suppression means the fitted chart is presented just once, on release.
  c.AutoRange(0, 5);
  const int presents = host.Presents;
  c.SuppressPaint(false);
  EXPECT_EQ(host.Presents, presents + 1);

  // AutoRange with a 5 per cent margin must match the demonstration's own range helper.
  const TPlotRange r = TrainingDataRange(t, 5);
  EXPECT_DOUBLE_EQ(c.Scale1X().RangeLow(), r.XLow);
  EXPECT_DOUBLE_EQ(c.Scale1X().RangeHigh(), r.XHigh);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeLow(), r.YLow);
  EXPECT_DOUBLE_EQ(c.Scale1Y().RangeHigh(), r.YHigh);

  // Expected colour at each mark centre: the last mark whose 5 x 5 disc (corners cut) covers it.
  std::vector<TPoint> centre;
  std::vector<TColor> colour;
  for (int i = 1; i <= t.NrOfRows(); ++i) {
    int px, py;
    c.WorldToPixel(1, t.Entry(1, i), t.Entry(2, i), px, py);
    centre.push_back({px, py});
    colour.push_back(ClassColors[static_cast<std::size_t>(t.RowAttrib(i) == 1 ? 0 : 1)]);
  }
  const TBitmap& screen = c.Screen();
  for (std::size_t i = 0; i < centre.size(); ++i) {
    // Later marks are drawn over earlier ones, so the last covering mark wins. Each mark covers
    // its own centre (j equal to i), so expect is always set.
    TColor expect = 0;
    for (std::size_t j = 0; j < centre.size(); ++j) {
      const int dx = std::abs(centre[j].X - centre[i].X), dy = std::abs(centre[j].Y - centre[i].Y);
      // The corners of the 5 x 5 square, where both offsets are 2, are not covered.
      if (dx <= 2 && dy <= 2 && !(dx == 2 && dy == 2)) expect = colour[j];
    }
    EXPECT_EQ(PixelToColor(screen.ScanLine(centre[i].Y)[centre[i].X]), expect) << i;
  }
}

}  // namespace
}  // namespace zyl

namespace zyl {
namespace {

// Marks go through a cache of drawn shapes; the picture and the canvas state must be those of
// PaintMark called for every mark in turn.
TEST(ChartPaint, CachedMarksMatchPaintMark) {
  SmallChart s;
  // 81 x 21 covers columns 0..80 and rows 0..20, the pixels that the 80 x 20 range maps to.
  TBitmap ref(81, 21);
  TCanvas& r = ref.Canvas();
  // The reference canvas starts from a black pen and brush; only the pen width and colour change
  // per mark, following the attributes each item took.
  r.Pen = TPen{clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  r.Brush = TBrush{clBlack, TBrushStyle::bsSolid};
  std::mt19937 g(11);
  const TColor colors[] = {clWhite, clRed, clLime, clBlack};
  for (int i = 0; i < 400; ++i) {
    // Types 0..52, widths 1..3 and four colours, including black, which draws over earlier ink.
    const int type = static_cast<int>(g() % 53), width = 1 + static_cast<int>(g() % 3);
    const int x = static_cast<int>(g() % 81), y = static_cast<int>(g() % 21);
    const TColor color = colors[g() % 4];
    s.c.SetDataColor(color);
    s.c.SetLineWidth(static_cast<std::uint8_t>(width));
    s.c.AddMark(static_cast<std::uint8_t>(type), x, y);
    r.Pen.Width = width;
    r.Pen.Color = color;
    // World y maps to row 20 - y.
    PaintMark(r, static_cast<std::uint8_t>(type), x, 20 - y);
  }
  const TBitmap& b = s.Paint();
  // The first comparison picks out white and red for a readable failure; the exact pixel check
  // follows, with the outer frame row and column left out.
  EXPECT_EQ(Rows(b, 1, 1, 80, 20, clWhite, clRed), Rows(ref, 1, 1, 80, 20, clWhite, clRed));
  for (int y = 1; y < 20; ++y)
    for (int x = 1; x < 80; ++x) ASSERT_EQ(b.ScanLine(y)[x], ref.ScanLine(y)[x]) << x << "," << y;
}

}  // namespace
}  // namespace zyl

namespace zyl {
namespace {

// Draw-tos and marks have a short path when no item event is assigned; assigning one (that
// changes nothing) takes every item through RenderItem. Both give the same picture.
TEST(ChartPaint, ShortPathMatchesRenderItem) {
  for (bool thin : {false, true}) {
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    TTestHost host;
    TROrovi a(nullptr, &host), b(nullptr, &host);
    // Both charts get the same items: 3000 random draw-tos, marks of type 1 or 26, and move-tos on
    // layers 1 and 2. Their points run from -0.2 to 1.2, so some lie outside 0..1.
    for (TROrovi* c : {&a, &b}) c->SetAvoidDuplicateMarks(thin);
    const TColor colors[] = {clRed, clBlue, clBlack};
    for (int i = 0; i < 3000; ++i) {
      const int kind = static_cast<int>(g() % 3);
      const double x = u(g), y = u(g);
      const TColor color = colors[g() % 3];
      const auto width = static_cast<std::uint8_t>(1 + g() % 2);
      const auto layer = static_cast<int>(1 + g() % 2);
      const auto type = static_cast<std::uint8_t>(g() % 2 ? 26 : 1);
      for (TROrovi* c : {&a, &b}) {
        c->SetDataColor(color);
        c->SetLineWidth(width);
        c->SetDataLayer(layer);
        if (kind == 0) c->AddDrawTo(x, y);
        if (kind == 1) c->AddMark(type, x, y);
        if (kind == 2) c->AddMoveTo(x, y);
      }
    }
    for (TROrovi* c : {&a, &b}) {
      c->SetRange(2, 0.1, 0.1, 10, 10);
      c->Scale2X().SetLogarithmic(true);  // layer 2 maps logarithmically: always the general path
    }
    // An item handler that changes nothing sends every item of b through RenderItem, while a keeps
    // the short path.
    b.OnBeforeRenderOroviItem = [](TObject*, TrcChartItem&, int, bool) {};
    a.SuppressPaint(false);
    b.SuppressPaint(false);
    EXPECT_TRUE(a.ChartBitmap() == b.ChartBitmap()) << thin;
  }
}

// Long draw-to runs, broken now and then by a colour change or a hidden class, whose points lie
// within a few units in the last place of pixel boundaries on axes whose factors are not exact in
// double: the short path draws what RenderItem draws, mapping every point with WorldToPixel.
TEST(ChartPaint, DrawToRunsNearPixelBoundariesMatchRenderItem) {
  // The default chart: 280 x 200, chart area 210 x 140 from (50, 20).
  const double xl = 0.1, xh = 0.1 + 0.3 * 210, yl = -1.0 / 3, yh = 7.0 / 3;
  std::mt19937 g(11);
  TTestHost host;
  TROrovi a(nullptr, &host), b(nullptr, &host);
  for (TROrovi* c : {&a, &b}) c->SetClassVisible(3, false);
  int wx = 150, wy = 90;  // a walk over the pixels, a little beyond the area's edges
  for (int i = 0; i < 20000; ++i) {
    // The walk moves up to 3 pixels per step and stays within 40..270 and 10..170, just beyond the
    // area's columns 50..260 and rows 20..160.
    wx = std::clamp(wx + static_cast<int>(g() % 7) - 3, 40, 270);
    wy = std::clamp(wy + static_cast<int>(g() % 7) - 3, 10, 170);
    // Each point is the world value of a pixel centre, computed in extended precision. It is then
    // moved by up to two units in the last place on each axis.
    const long double px = wx + 0.5L, py = wy + 0.5L;
    double x = static_cast<double>(xl + (px - 50) * (static_cast<long double>(xh) - xl) / 210);
    double y = static_cast<double>(yh - (py - 20) * (static_cast<long double>(yh) - yl) / 140);
    for (int n = static_cast<int>(g() % 5) - 2; n != 0; n += n > 0 ? -1 : 1) x = std::nextafter(x, n > 0 ? 1e9 : -1e9);
    for (int n = static_cast<int>(g() % 5) - 2; n != 0; n += n > 0 ? -1 : 1) y = std::nextafter(y, n > 0 ? 1e9 : -1e9);
    // About one point in 500 changes the colour, and about one in 300 falls in the hidden class 3,
    // breaking the run.
    const bool change = g() % 500 == 0;
    const TColor color = g() % 2 ? clRed : clBlue;
    const auto cls = static_cast<std::uint8_t>(g() % 300 == 0 ? 3 : 0);
    for (TROrovi* c : {&a, &b}) {
      if (change) c->SetDataColor(color);
      c->SetClassDefault(cls);
      c->AddDrawTo(x, y);
    }
  }
  // The range is set after the items. Its factors, 0.3 units per pixel across and (8 / 3) / 140
  // down, are not exact in double.
  for (TROrovi* c : {&a, &b}) c->SetRange(1, xl, yl, xh, yh);
  b.OnBeforeRenderOroviItem = [](TObject*, TrcChartItem&, int, bool) {};
  a.SuppressPaint(false);
  b.SuppressPaint(false);
  EXPECT_TRUE(a.ChartBitmap() == b.ChartBitmap());
}

// A chart that paints between appends and after emptying its list shows what RenderItem draws
// for the final items, long runs of draw-tos included. Every fifth point lies around the pixel
// where clamping to +-30000 begins.
TEST(ChartPaint, LongLinesRepaintAfterAppendsAndClears) {
  TTestHost host;
  // Draw-tos from a seed, then a mark if asked (it ends the run).
  using TPart = std::tuple<int, int, bool>;
  // A part is a tuple of seed, number of draw-tos, and whether a mark follows.
  const auto add = [](TROrovi& c, TPart part) {
    std::mt19937 g(static_cast<unsigned>(std::get<0>(part)));
    const auto coord = [&](int i) {
      // Four points in five lie in 0..99.9. Every fifth lies at ±(14250..14349), which at 2.1
      // pixels per unit is about 29925 to 30133 pixels from the range's start, around the ±30000
      // clamp.
      const double near = static_cast<double>(g() % 1000) / 10, far = 14250.0 + static_cast<double>(g() % 100);
      return i % 5 != 4 ? near : g() % 2 ? far : -far;
    };
    for (int i = 0; i < std::get<1>(part); ++i) {
      // x is taken in its own statement so that the generator gives x before y; as two calls among
      // the arguments, their order would be unspecified.
      const double x = coord(i);
      c.AddDrawTo(x, coord(i));
    }
    if (std::get<2>(part)) c.AddMark(3, 50, 50);
  };
  // general builds the expected picture: a fresh chart holding all parts at once, taken through
  // RenderItem by an empty item handler.
  const auto general = [&](const std::vector<TPart>& parts) {
    auto c = std::make_unique<TROrovi>(nullptr, &host);
    c->SetRange(1, 0, 0, 100, 100);
    for (const TPart& p : parts) add(*c, p);
    c->OnBeforeRenderOroviItem = [](TObject*, TrcChartItem&, int, bool) {};
    c->SuppressPaint(false);
    return c;
  };
  TROrovi a(nullptr, &host);
  a.SetRange(1, 0, 0, 100, 100);
  a.SuppressPaint(false);
  add(a, {1, 20, false});  // a run the next part continues
  // a paints after each append, so the second part's run continues a run that was already painted.
  a.Paint();
  add(a, {2, 150, true});
  a.Paint();
  EXPECT_TRUE(a.ChartBitmap() == general({{1, 20, false}, {2, 150, true}})->ChartBitmap());
  // After clearing, a must paint only the new part.
  a.ClearItems();
  add(a, {3, 200, false});
  a.Paint();
  EXPECT_TRUE(a.ChartBitmap() == general({{3, 200, false}})->ChartBitmap());
}

}  // namespace
}  // namespace zyl
