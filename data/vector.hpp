// TVector: a resizable one-dimensional array of doubles, 1-based. Reads outside return 0.0 and
// writes outside are ignored; neither raises.
#pragma once


#include "platform/component.hpp"
#include "data/storage.hpp"

namespace zyl {

class TVector : public TComponent {
public:
  // One element holding 0.0.
  explicit TVector(TComponent* AOwner = nullptr);

  [[nodiscard]] int NrOfElem() const { return static_cast<int>(FData.size()); }
  // Resizes only when n > 0 and differs from NrOfElem.
  void SetNrOfElem(int n);

  [[nodiscard]] double Entry(int i) const { return Inside(i) ? FData[static_cast<std::size_t>(i - 1)] : 0.0; }
  // Stores and raises OnChange; ignored (no event) outside.
  void SetEntry(int i, double v);

  // true without change when n equals NrOfElem; false when n < 1; otherwise reallocates keeping
  // the first min(old, n) elements (new ones 0.0), raises OnChange then OnResize, returns true.
  // Raises EZYLVectorError when the storage cannot be allocated.
  bool Resize(int n);

  // Contiguous storage (NrOfElem values), valid until the next resize; writes raise no event.
  [[nodiscard]] const double* Data() const { return FData.data(); }
  [[nodiscard]] double* Data() { return FData.data(); }

  // Copies NrOfElem, every element and the handlers of the three events; raises nothing.
  void Assign(const TPersistent& Source) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  TSortExchgEvent OnSortExchange;

private:
  [[nodiscard]] bool Inside(int i) const { return i >= 1 && i <= NrOfElem(); }
  TZeroedArray<double> FData;
};

}  // namespace zyl
