/*
 * Provides the process-wide default host and TTestHost, which keeps all its state in memory.
 * Controls register in creation order, and SelectNext walks that list as the tab order. Posted
 * callbacks wait until ProcessMessages runs them. Timers fire only when a test calls Tick or
 * AdvanceTime, which move the simulated clock FNow.
 */
#include "platform/host.hpp"

#include <algorithm>
#include <limits>

#include "platform/cursor.hpp"

namespace zyl {
namespace {
IHost* GDefaultHost = nullptr;
}  // namespace

IHost& DefaultHost() {
  // Built on first use and kept for the life of the process, so references handed out earlier stay
  // valid after SetDefaultHost.
  static TTestHost builtIn;
  return GDefaultHost != nullptr ? *GDefaultHost : builtIn;
}

void SetDefaultHost(IHost* Host) { GDefaultHost = Host; }

void TTestHost::ControlCreated(TCustomControl& Control) { FControls.push_back(&Control); }

void TTestHost::ControlDestroyed(TCustomControl& Control) {
  std::erase(FControls, &Control);
  if (FFocused == &Control) FFocused = nullptr;
}

void TTestHost::Present(TCustomControl&) { ++Presents; }

void TTestHost::ProcessMessages() {
  ++ProcessMessagesCalls;
  // Callbacks posted while running wait for the next call, so a handler that processes
  // messages cannot loop forever.
  std::vector<std::function<void()>> pending;
  pending.swap(FPending);
  for (auto& f : pending) f();
}

int TTestHost::StartTimer(int IntervalMs, std::function<void()> Tick) {
  if (NoTimers || !Tick) return 0;
  const int id = FNextTimer++;
  const int interval = std::max(IntervalMs, 1);
  FTimers[id] = TTimer{interval, FNow + interval, std::move(Tick)};
  return id;
}

void TTestHost::StopTimer(int Id) { FTimers.erase(Id); }

bool TTestHost::Tick(int Id) {
  auto it = FTimers.find(Id);
  if (it == FTimers.end()) return false;
  auto tick = it->second.Tick;  // the tick may stop its own timer
  tick();
  return true;
}

void TTestHost::AdvanceTime(int Ms) {
  const long long end = FNow + std::max(Ms, 0);
  for (;;) {
    // Each round fires the earliest due timer (the lowest id on ties) and moves its due time on
    // before the tick. Example: a timer with interval 10 started at 0 ticks at 10 and 20 under
    // AdvanceTime(25), which leaves the clock at 25.
    auto next = std::min_element(FTimers.begin(), FTimers.end(),
                                 [](const auto& a, const auto& b) { return a.second.Due < b.second.Due; });
    if (next == FTimers.end() || next->second.Due > end) break;
    FNow = next->second.Due;
    next->second.Due += next->second.Interval;
    auto tick = next->second.Tick;
    tick();
  }
  FNow = end;
}

bool TTestHost::LoadCursor(TCursor Id, const std::string& Name) {
  LoadedCursors[Id] = Name;
  return FindCursorResource(Name) != nullptr;
}

void TTestHost::SetCursor(TCursor Cursor) {
  FCursor = Cursor;
  CursorHistory.push_back(Cursor);
}

void TTestHost::SetClipboardText(const std::string& Text) {
  FClipboard = Text;
  FHasClipboard = true;
}

void TTestHost::SetFocus(TCustomControl* Control) {
  if (Control == FFocused) return;
  TCustomControl* old = FFocused;
  // FFocused changes before the dispatches, so focus handlers already see the new focus.
  FFocused = Control;
  if (old != nullptr) old->DispatchFocusLost();
  if (Control != nullptr) Control->DispatchFocusGained();
}

void TTestHost::SelectNext(TCustomControl* From) {
  const auto n = FControls.size();
  if (n == 0) return;
  const auto at = std::find(FControls.begin(), FControls.end(), From);
  // A From that is not in the list, nullptr included, starts the search at index 0. Otherwise From
  // itself is checked last: with three controls and From at index 1, the order is 2, 0, 1.
  std::size_t start = at == FControls.end() ? n - 1 : static_cast<std::size_t>(at - FControls.begin());
  for (std::size_t k = 1; k <= n; ++k) {
    TCustomControl* c = FControls[(start + k) % n];
    if (c->TabStop() && c->Visible() && c->Enabled()) return SetFocus(c);
  }
}

}  // namespace zyl
