// Image files: loading BMP, JPEG and PNG files into a bitmap, and saving a bitmap as PNG.
//
// A missing, truncated or corrupt file is an ordinary failure: the functions return false and
// leave the bitmap as it was; a decoder never ends the process and never reads out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/bitmap.hpp"

namespace zyl {

// Picture files larger than this many pixels are refused (a guard against absurd headers).
inline constexpr long long MaxPicturePixels = 1LL << 26;

// Reads a BMP (uncompressed 24- and 32-bit, 8-bit palette), JPEG or PNG file, chosen by the
// file's first bytes, into Bitmap (resized to the picture).
bool LoadPictureFile(const std::string& Path, TBitmap& Bitmap);
// The same readers on a file already in memory.
bool LoadPictureMemory(std::span<const std::uint8_t> Data, TBitmap& Bitmap);
bool LoadBmp(std::span<const std::uint8_t> Data, TBitmap& Bitmap);
bool LoadJpeg(std::span<const std::uint8_t> Data, TBitmap& Bitmap);
bool LoadPng(std::span<const std::uint8_t> Data, TBitmap& Bitmap);

// Writes Bitmap as an 8-bit RGB PNG file; false when the file cannot be written.
bool SavePng(const TBitmap& Bitmap, const std::string& Path);

}  // namespace zyl
