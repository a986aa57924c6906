// The PNG reader on arbitrary bytes: it must fail cleanly or give a bitmap of sane size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/picture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zyl::TBitmap b;
  if (zyl::LoadPng(std::span<const std::uint8_t>(data, size), b)) {
    if (b.Empty() || static_cast<long long>(b.Width()) * b.Height() > zyl::MaxPicturePixels) std::abort();
    volatile std::uint32_t sink = b.ScanLine(b.Height() - 1)[b.Width() - 1];
    (void)sink;
  }
  return 0;
}
