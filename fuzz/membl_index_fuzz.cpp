// The learner's index against its scan on arbitrary tables, settings and queries: the same
// neighbour lists bit for bit (with a listener, all 100 entries) and the same estimates and
// error numbers (without one, the k nearest alone), for single queries and batches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "learn/membl.hpp"

namespace {

struct TBytes {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // Small integers and halves (many equal distances), or raw bit patterns (NaN, infinities,
  // subnormals, values whose squares overflow).
  double Real() {
    const std::uint8_t tag = Byte();
    if (tag < 220) return static_cast<double>(static_cast<int>(tag % 24) - 6) * 0.5;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

struct TAnswer {
  std::vector<std::int32_t> nix;
  std::vector<double> dist, estimate;
  int errnum = 0;
  bool operator==(const TAnswer& o) const {
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
      return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    return nix == o.nix && errnum == o.errnum && same(dist, o.dist) && same(estimate, o.estimate);
  }
};

TAnswer Ask(zyl::TMemBasedLearner& l, zyl::TMBLSearch search, const std::vector<double>& q, int leave) {
  using namespace zyl;
  l.SetSearch(search);
  TAnswer a;
  l.OnModelApplied = [&a](TObject*, int, const TIntArray& nix, const TDoubleArray& dist, int) {
    a.nix.assign(nix.begin(), nix.end());
    a.dist.assign(dist.begin(), dist.end());
  };
  std::vector<double> v = q;
  l.ApplyModel(v, leave, 0);
  l.OnModelApplied = nullptr;
  a.estimate = q;
  a.errnum = l.ApplyModel(a.estimate, leave, 0);
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zyl;
  TBytes in{data, size};
  const int cols = 2 + in.Byte() % 4;                       // one to four inputs and a target
  const int rows = 1 + (in.Byte() | in.Byte() << 8) % 700;  // trees of several levels
  TMemBasedLearner l;
  l.TrainData().Resize(cols, rows);
  for (int c = 1; c < cols; ++c) {
    l.SetColRole(c, in.Byte() % 8 == 0 ? 0 : RoleInput);
    l.TrainData().SetVarKind(c, in.Byte() % 5);
  }
  l.SetColRole(cols, RoleTarget);
  {
    TDataTableUpdate bulk(l.TrainData());
    // A short pattern of values repeated over the rows: duplicated rows and many equal distances.
    const int distinct = 1 + in.Byte() % 64;
    std::vector<double> pattern;
    for (int i = 0; i < distinct * cols; ++i) pattern.push_back(in.Real());
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        const double v = pattern[static_cast<std::size_t>(((r - 1) % distinct) * cols + (c - 1))];
        l.TrainData().SetEntry(c, r, c == cols ? r : v + (in.Byte() % 4 == 0 ? 0.5 : 0.0));
      }
  }
  l.SetNumNearestNb(in.Byte() % 104);
  const TMBLLocalModel models[] = {TMBLLocalModel::mblLMAverage, TMBLLocalModel::mblLMMajority,
                                   TMBLLocalModel::mblLMRegress};
  l.SetLocalModel(models[in.Byte() % 3]);
  l.SetDistMode(static_cast<TMBLDistMode>(in.Byte() % 3));
  l.SetScalingMode(static_cast<TMBLScalingMode>(in.Byte() % 2));
  const int queries = 1 + in.Byte() % 8;
  std::vector<double> vectors;
  std::vector<int> leave;
  for (int q = 0; q < queries; ++q) {
    for (int c = 0; c < cols; ++c) vectors.push_back(in.Real());
    leave.push_back(in.Byte() % (rows + 2));
  }
  for (int q = 0; q < queries; ++q) {
    const std::vector<double> v(vectors.begin() + q * cols, vectors.begin() + (q + 1) * cols);
    const int out = leave[static_cast<std::size_t>(q)];
    if (!(Ask(l, TMBLSearch::mblSearchIndex, v, out) == Ask(l, TMBLSearch::mblSearchScan, v, out))) __builtin_trap();
  }
  std::vector<double> scan = vectors, index = vectors;
  std::vector<int> scanErr(leave.size()), indexErr(leave.size());
  l.SetSearch(TMBLSearch::mblSearchScan);
  l.ApplyModelBatch(scan, scanErr, leave, 1);
  l.SetSearch(TMBLSearch::mblSearchIndex);
  l.ApplyModelBatch(index, indexErr, leave, 2);
  if (scanErr != indexErr || std::memcmp(scan.data(), index.data(), scan.size() * sizeof(double)) != 0)
    __builtin_trap();
  return 0;
}
