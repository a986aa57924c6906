// Private to the tick rules: the bookkeeping of one run shared by every family.
#pragma once

#include "scale/ticks.hpp"

namespace zyl::detail {

class TRunBuilder {
public:
  explicit TRunBuilder(TTickRun& Run) : FRun(Run) {}

  // Appends a tick (recorded in the tick list when Record is set) and returns it for labelling.
  TTick& Add(double Value, bool IsMain, bool Record) {
    if (Record && FRun.TickList.size() < static_cast<std::size_t>(MaxTickList))
      FRun.TickList.push_back(Value);
    TTick& t = FRun.Ticks.emplace_back();
    t.Value = Value;
    t.IsMain = IsMain;
    return t;
  }

private:
  TTickRun& FRun;
};

// The calendar rules (date/time axes).
void DateTimeTicks(const TAxisDesc& Axis, bool Vertical, TTickRun& Run);

}  // namespace zyl::detail
