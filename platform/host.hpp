// IHost: everything a control needs from outside itself (presenting its screen bitmap, the
// event loop, timers, the application cursor, beep, clipboard text, the information box,
// focus), and TTestHost, the headless host of the test suites and command-line programs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/control.hpp"

namespace zyl {

class IHost {
public:
  virtual ~IHost() = default;

  // A control came into existence / is being destroyed (called by TCustomControl itself).
  virtual void ControlCreated(TCustomControl& Control) = 0;
  virtual void ControlDestroyed(TCustomControl& Control) = 0;

  // Shows Control.Screen() as it is now.
  virtual void Present(TCustomControl& Control) = 0;
  // Runs the events that are pending (input, timers) and returns.
  virtual void ProcessMessages() = 0;

  // Calls Tick every IntervalMs milliseconds until stopped; returns the timer's id (> 0), or 0
  // when no timer is available.
  virtual int StartTimer(int IntervalMs, std::function<void()> Tick) = 0;
  // Stops the timer; unknown ids are ignored.
  virtual void StopTimer(int Id) = 0;

  // Registers cursor Id (1..) from the program's resource image Name (the cursor resources of
  // platform/cursor.hpp); false when not found.
  virtual bool LoadCursor(TCursor Id, const std::string& Name) = 0;
  // The application-wide mouse cursor (crDefault, crCross or a registered id).
  virtual void SetCursor(TCursor Cursor) = 0;
  [[nodiscard]] virtual TCursor Cursor() const = 0;

  virtual void Beep() = 0;
  [[nodiscard]] virtual bool HasClipboardText() const = 0;
  [[nodiscard]] virtual std::string ClipboardText() const = 0;
  virtual void SetClipboardText(const std::string& Text) = 0;
  // An information box with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& Text) = 0;

  // The control with the keyboard focus (nullptr when none of ours).
  [[nodiscard]] virtual TCustomControl* Focused() const = 0;
  // Gives Control the focus (the old one gets FocusLost, the new one FocusGained).
  virtual void SetFocus(TCustomControl* Control) = 0;
  // Moves the focus to the control after From in tab order (wrapping around).
  virtual void SelectNext(TCustomControl* From) = 0;

  // The screen's resolution.
  [[nodiscard]] virtual int ScreenPixelsPerInch() const { return zyl::ScreenPixelsPerInch; }
};

// The host controls get when they are created without one: a TTestHost unless a program set
// another (the Qt host does). SetDefaultHost(nullptr) restores the built-in one.
[[nodiscard]] IHost& DefaultHost();
void SetDefaultHost(IHost* Host);

// A headless host: records what the controls asked for, runs queued callbacks when asked to
// process events, and ticks timers by hand.
class TTestHost : public IHost {
public:
  void ControlCreated(TCustomControl& Control) override;
  void ControlDestroyed(TCustomControl& Control) override;
  void Present(TCustomControl& Control) override;
  void ProcessMessages() override;
  int StartTimer(int IntervalMs, std::function<void()> Tick) override;
  void StopTimer(int Id) override;
  bool LoadCursor(TCursor Id, const std::string& Name) override;
  void SetCursor(TCursor Cursor) override;
  [[nodiscard]] TCursor Cursor() const override { return FCursor; }
  void Beep() override { ++Beeps; }
  [[nodiscard]] bool HasClipboardText() const override { return FHasClipboard; }
  [[nodiscard]] std::string ClipboardText() const override { return FClipboard; }
  void SetClipboardText(const std::string& Text) override;
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
  [[nodiscard]] TCustomControl* Focused() const override { return FFocused; }
  void SetFocus(TCustomControl* Control) override;
  void SelectNext(TCustomControl* From) override;

  // Queues Callback for the next ProcessMessages (a stand-in for pending input).
  void Post(std::function<void()> Callback) { FPending.push_back(std::move(Callback)); }
  // Calls the tick of every running timer whose interval has passed after Ms more
  // milliseconds, in order of due time; a tick may start or stop timers.
  void AdvanceTime(int Ms);
  // Ticks timer Id once (false when it is not running).
  bool Tick(int Id);
  [[nodiscard]] bool TimerRunning(int Id) const { return FTimers.count(Id) != 0; }
  [[nodiscard]] int RunningTimers() const { return static_cast<int>(FTimers.size()); }
  // Refuse new timers from now on (StartTimer returns 0).
  bool NoTimers = false;

  // Controls in creation order (the tab order).
  [[nodiscard]] const std::vector<TCustomControl*>& Controls() const { return FControls; }

  // What happened, for the tests to read and reset.
  int Beeps = 0;
  int Presents = 0;
  int ProcessMessagesCalls = 0;
  std::vector<std::string> Messages;
  std::vector<TCursor> CursorHistory;  // every SetCursor
  std::map<TCursor, std::string> LoadedCursors;  // every LoadCursor, found or not

private:
  struct TTimer {
    int Interval;
    long long Due;
    std::function<void()> Tick;
  };
  std::vector<TCustomControl*> FControls;
  std::vector<std::function<void()>> FPending;
  std::map<int, TTimer> FTimers;
  long long FNow = 0;
  int FNextTimer = 1;
  TCursor FCursor = crDefault;
  bool FHasClipboard = false;
  std::string FClipboard;
  TCustomControl* FFocused = nullptr;
};

}  // namespace zyl
