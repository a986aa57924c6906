/*
 * Implements TVector on a zero-filled array whose size is the element count, which NrOfElem reads.
 * SetEntry and Resize call OnChange directly, and Resize calls OnResize after it. Resize copies
 * the leading elements into a new array and swaps it in, so a failed allocation raises before
 * anything changes.
 */
#include "data/vector.hpp"

#include <algorithm>

namespace zyl {
namespace {

TZeroedArray<double> Allocate(const TVector& v, int n, const char* Tail) {
  TZeroedArray<double> a;
  if (!a.Allocate(static_cast<std::size_t>(n))) RaiseComponentError<EZYLVectorError>(v, Tail);
  return a;
}

}  // namespace

TVector::TVector(TComponent* AOwner) : TComponent(AOwner), FData(Allocate(*this, 1, ": not enough memory on heap")) {}

void TVector::SetNrOfElem(int n) {
  if (n > 0 && n != NrOfElem()) Resize(n);
}

void TVector::SetEntry(int i, double v) {
  if (!Inside(i)) return;
  FData[static_cast<std::size_t>(i - 1)] = v;
  if (OnChange) OnChange(this);
}

bool TVector::Resize(int n) {
  // The equal-size test comes first, so a request for the current size returns true with no
  // events.
  if (n == NrOfElem()) return true;
  if (n < 1) return false;
  TZeroedArray<double> data = Allocate(*this, n, ": not enough memory");
  std::copy_n(FData.begin(), std::min(n, NrOfElem()), data.begin());
  FData.swap(data);
  if (OnChange) OnChange(this);
  if (OnResize) OnResize(this);
  return true;
}

void TVector::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TVector*>(&Source);
  if (!s) return TPersistent::Assign(Source);
  if (s == this) return;
  if (!FData.CopyFrom(s->FData)) RaiseComponentError<EZYLVectorError>(*this, ": not enough memory");
  OnChange = s->OnChange;
  OnResize = s->OnResize;
  OnSortExchange = s->OnSortExchange;
}

}  // namespace zyl
