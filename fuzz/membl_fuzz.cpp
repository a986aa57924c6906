// The learner on arbitrary tables, settings and queries: no crash, and the batch gives exactly
// what ApplyModel gives query by query.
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
  double Real() {  // small integers (many ties) or raw bit patterns (NaN, infinities, extremes)
    const std::uint8_t tag = Byte();
    if (tag < 200) return static_cast<double>(static_cast<int>(tag % 16) - 4);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zyl;
  TBytes in{data, size};
  // Tables of up to 64 rows, or with the shape byte's top bit up to 300 rows, past the search's
  // opening selection: large tables cost many times more, so only inputs that ask get them.
  // (Cells past the input's end all read one value: many equal rows, which the search must rank
  // by row number.)
  const std::uint8_t shape = in.Byte();
  const int cols = 1 + shape % 4;
  const int rows = 1 + ((shape & 0x80) != 0 ? (in.Byte() | in.Byte() << 8) % 300 : in.Byte() % 64);
  TMemBasedLearner l;
  l.TrainData().Resize(cols, rows);
  for (int c = 1; c <= cols; ++c) {
    l.SetColRole(c, in.Byte() % 4);
    l.TrainData().SetVarKind(c, in.Byte() % 5);
  }
  {
    TDataTableUpdate bulk(l.TrainData());
    for (int c = 1; c <= cols; ++c)
      for (int r = 1; r <= rows; ++r) l.TrainData().SetEntry(c, r, in.Real());
  }
  l.SetNumNearestNb(in.Byte() % 45);
  l.SetLocalModel(static_cast<TMBLLocalModel>(in.Byte() % 4));
  l.SetDistMode(static_cast<TMBLDistMode>(in.Byte() % 3));
  l.SetScalingMode(static_cast<TMBLScalingMode>(in.Byte() % 2));
  // Up to 4 queries, or with the count byte's top bit up to 12: each costs two searches.
  const std::uint8_t count = in.Byte();
  const int queries = 1 + count % ((count & 0x80) != 0 ? 12 : 4);
  std::vector<double> vectors, single;
  std::vector<int> leave, err(static_cast<std::size_t>(queries)), batchErr(err.size());
  for (int q = 0; q < queries; ++q) {
    for (int c = 0; c < cols; ++c) vectors.push_back(in.Real());
    leave.push_back(in.Byte() % (rows + 2));
  }
  single = vectors;
  if (in.Byte() % 2) l.OnModelApplied = [](TObject*, int, const TIntArray&, const TDoubleArray&, int) {};
  for (std::size_t q = 0; q < err.size(); ++q)
    err[q] = l.ApplyModel(std::span<double>(single).subspan(q * static_cast<std::size_t>(cols), static_cast<std::size_t>(cols)), leave[q], 0);
  l.ApplyModelBatch(vectors, batchErr, leave, 2);
  if (err != batchErr || std::memcmp(vectors.data(), single.data(), vectors.size() * sizeof(double)) != 0)
    __builtin_trap();
  std::vector<double> wrong(static_cast<std::size_t>(cols) + 1, 1.0);
  if (l.ApplyModel(wrong, 0, 0) != mblBadLength) __builtin_trap();
  return 0;
}
