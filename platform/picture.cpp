#include "platform/picture.hpp"

namespace zyl {

bool LoadPictureFile(const std::string&, TBitmap&) { return false; }
bool LoadPictureMemory(std::span<const std::uint8_t>, TBitmap&) { return false; }
bool LoadBmp(std::span<const std::uint8_t>, TBitmap&) { return false; }
bool LoadJpeg(std::span<const std::uint8_t>, TBitmap&) { return false; }
bool LoadPng(std::span<const std::uint8_t>, TBitmap&) { return false; }
bool SavePng(const TBitmap&, const std::string&) { return false; }

}  // namespace zyl
