/*
 * Checks the control base and the test host with no window system. The probe control below writes
 * each handler call the base makes into a string list and counts its paints. Each test drives it
 * through the Dispatch methods or the host, then compares that log, the paint count or the host's
 * counters with the expected sequence. The host holds the state the tests read back: its list of
 * controls, the focused control, hand-advanced timers, posted work, clipboard text, beeps and
 * messages.
 */
#include "platform/control.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.hpp"

namespace zyl {
namespace {

// Records the handlers it receives and paints its screen red.
class TProbe : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // Entries read "down B[ double] X,Y" (B is the button's numeric value), "up", "click",
  // "dblclick", "resize WxH", "focus NAME", "lost NAME" and "key K[ ctrl]".
  std::vector<std::string> Log;
  int Paints = 0;

  // Fills the whole screen red before presenting, so reading any canvas pixel afterwards, such as
  // the corner 19,9, shows that the paint reached it.
  void Paint() override {
    ++Paints;
    Screen().Fill(clRed);
    Present();
  }

protected:
  void MouseDown(TMouseButton b, TShiftState s, int X, int Y) override {
    Log.push_back("down " + std::to_string(static_cast<int>(b)) + (s.Has(ssDouble) ? " double" : "") + " " +
                  std::to_string(X) + "," + std::to_string(Y));
    // Forwards to the base after logging, so the base's own handling of a press still runs.
    TCustomControl::MouseDown(b, s, X, Y);
  }
  // Does not call the base, yet the click test still logs "click" before "up", so a click is
  // decided by the dispatcher and not by this handler.
  void MouseUp(TMouseButton, TShiftState, int, int) override { Log.push_back("up"); }
  void Click() override { Log.push_back("click"); }
  void DblClick() override { Log.push_back("dblclick"); }
  void Resize() override { Log.push_back("resize " + std::to_string(Width()) + "x" + std::to_string(Height())); }
  void FocusGained() override { Log.push_back("focus " + Name()); }
  void FocusLost() override { Log.push_back("lost " + Name()); }
  void KeyDown(TKey& k, TShiftState s) override {
    Log.push_back("key " + std::to_string(k) + (s.Has(ssCtrl) ? " ctrl" : ""));
  }
};

// SetBounds before CreateHandle sizes the screen without painting; CreateHandle then paints once
// and presents once.
TEST(Control, BoundsScreenAndPaintingAfterTheWindowExists) {
  TTestHost host;
  TProbe c(nullptr, &host);
  ASSERT_EQ(host.Controls().size(), 1u);
  c.SetBounds(3, 4, 20, 10);
  EXPECT_EQ(c.Paints, 0);  // no window yet
  EXPECT_EQ(c.Screen().Width(), 20);
  EXPECT_EQ(c.Screen().Height(), 10);
  c.CreateHandle();
  EXPECT_EQ(c.Paints, 1);
  EXPECT_EQ(host.Presents, 1);
  EXPECT_EQ(c.Canvas().Pixel(19, 9), clRed);
  c.SetBounds(0, 0, 20, 10);  // moving alone neither resizes nor repaints
  // The negative width is clamped to 0. The size still differs from 20x10, so it logs a resize and
  // causes the second paint.
  c.SetBounds(0, 0, -5, 12);
  EXPECT_EQ(c.Width(), 0);
  EXPECT_EQ(c.Log, (std::vector<std::string>{"resize 20x10", "resize 0x12"}));
  EXPECT_EQ(c.Paints, 2);
}

// In a 10x10 control, a release at 4,4 is inside and gives "click" before "up"; a release at 14,4
// is outside and gives none. A dispatched double click logs "dblclick" and then a down marked
// double, whose release inside also clicks. OnMouseDown fires with the control as sender for all
// three downs.
TEST(Control, MouseClickRulesAndDisabledControls) {
  TTestHost host;
  TProbe c(nullptr, &host);
  c.SetBounds(0, 0, 10, 10);
  c.Log.clear();
  int downs = 0;
  c.OnMouseDown = [&](TObject* s, TMouseButton, TShiftState, int, int) { downs += s == &c; };
  c.DispatchMouseDown(mbLeft, {ssLeft}, 2, 3);
  c.DispatchMouseUp(mbLeft, {}, 4, 4);  // released inside: a click
  c.DispatchMouseDown(mbLeft, {ssLeft}, 2, 3);
  c.DispatchMouseUp(mbLeft, {}, 14, 4);  // released outside: no click
  c.DispatchDblClick(mbLeft, {ssLeft}, 1, 1);
  c.DispatchMouseUp(mbLeft, {}, 1, 1);
  EXPECT_EQ(c.Log, (std::vector<std::string>{"down 0 2,3", "click", "up", "down 0 2,3", "up", "dblclick",
                                             "down 0 double 1,1", "click", "up"}));
  EXPECT_EQ(downs, 3);
  // Once disabled, the mouse and key dispatches reach no handler, so the log keeps its 9 entries.
  c.SetEnabled(false);
  c.DispatchMouseDown(mbLeft, {}, 1, 1);
  TKey k = VK_LEFT;
  c.DispatchKeyDown(k, {});
  EXPECT_EQ(c.Log.size(), 9u);
}

TEST(Host, FocusMovesInTabOrder) {
  TTestHost host;
  TProbe a(nullptr, &host), b(nullptr, &host), hidden(nullptr, &host), d(nullptr, &host);
  a.SetName("a");
  b.SetName("b");
  d.SetName("d");
  hidden.SetVisible(false);
  b.SetFocus();
  EXPECT_TRUE(b.Focused());
  // b is focused, so b's log gets "focus b" here; moving on adds "lost b".
  host.SelectNext(&b);  // skips the hidden control
  EXPECT_EQ(host.Focused(), &d);
  d.SetTabStop(false);
  // With d's tab stop off, the search starts after d, finds no later control and wraps to the
  // first one.
  host.SelectNext(&d);  // wraps around
  EXPECT_EQ(host.Focused(), &a);
  EXPECT_EQ(b.Log, (std::vector<std::string>{"focus b", "lost b"}));
  EXPECT_EQ(d.Log, (std::vector<std::string>{"focus d", "lost d"}));
  {
    TProbe temp(nullptr, &host);
    temp.SetFocus();
  }
  EXPECT_EQ(host.Focused(), nullptr);  // a destroyed control holds no focus
  // The destroyed control has left the host's list, so only a, b, hidden and d remain.
  EXPECT_EQ(host.Controls().size(), 4u);
}

TEST(Host, TimersTickByHand) {
  TTestHost host;
  std::vector<std::string> ticks;
  int blink = 0;
  // Timer ids are positive; 0 is what StartTimer returns when NoTimers is set.
  blink = host.StartTimer(500, [&] { ticks.push_back("blink"); });
  const int once = host.StartTimer(300, [&] {
    ticks.push_back("once");
    host.StopTimer(once);
  });
  ASSERT_GT(blink, 0);
  host.AdvanceTime(499);
  // Time adds up to 1599 ms. The one-shot timer stops itself inside its own callback, so it fires
  // once.
  host.AdvanceTime(1100);  // 300 (once), 500, 1000, 1500 (blink)
  EXPECT_EQ(ticks, (std::vector<std::string>{"once", "blink", "blink", "blink"}));
  // Tick reports true while the timer runs and false once it has been stopped.
  EXPECT_TRUE(host.Tick(blink));
  host.StopTimer(blink);
  EXPECT_FALSE(host.Tick(blink));
  EXPECT_EQ(host.RunningTimers(), 0);
  host.NoTimers = true;
  EXPECT_EQ(host.StartTimer(500, [] {}), 0);
}

TEST(Host, ProcessMessagesClipboardBeepAndMessages) {
  TTestHost host;
  int runs = 0;
  host.Post([&] {
    ++runs;
    host.Post([&] { ++runs; });  // waits for the next call
    host.ProcessMessages();      // a handler that processes events does not recurse forever
  });
  // One outer call runs both posts: the nested ProcessMessages inside the first handler runs the
  // work that handler queued.
  host.ProcessMessages();
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(host.HasClipboardText());
  host.SetClipboardText("12.5");
  EXPECT_EQ(host.ClipboardText(), "12.5");
  host.Beep();
  host.ShowMessage("Data cannot be shared");
  host.SetCursor(crCross);
  EXPECT_EQ(host.Beeps, 1);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Data cannot be shared"});
  EXPECT_EQ(host.Cursor(), crCross);
}

// A control built without a host takes the one set by SetDefaultHost; after that is reset to
// nullptr, a new control gets a different host.
TEST(Host, ControlsWithoutAHostUseTheDefault) {
  TTestHost mine;
  SetDefaultHost(&mine);
  {
    TProbe c;
    EXPECT_EQ(&c.Host(), &mine);
  }
  SetDefaultHost(nullptr);
  TProbe c;
  EXPECT_NE(&c.Host(), &mine);
}

}  // namespace
}  // namespace zyl
