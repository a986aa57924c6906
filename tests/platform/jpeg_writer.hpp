// Writes a bitmap as a JPEG file with libjpeg, for the tests and the gallery to read back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/bitmap.hpp"

namespace zyl::test {

// Compresses into a buffer that libjpeg allocates through jpeg_mem_dest, copies it into the
// returned vector and frees it; TRUE in jpeg_set_quality forces baseline quantisation tables.
inline std::vector<std::uint8_t> EncodeJpeg(const TBitmap& b, int quality = 95) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(b.Width());
  info.image_height = static_cast<JDIMENSION>(b.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Each 32-bit pixel holds red in bits 16..23, green in 8..15 and blue in 0..7; the loop unpacks
  // them into the R, G, B byte order JCS_RGB expects and drops the top byte, so 0x112233 becomes
  // 0x11, 0x22, 0x33.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(b.Width()) * 3);
  while (info.next_scanline < info.image_height) {
    const std::uint32_t* src = b.ScanLine(static_cast<int>(info.next_scanline));
    for (int x = 0; x < b.Width(); ++x) {
      row[3 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(src[x] >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<JSAMPLE>(src[x] >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>(src[x]);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // out and size are only complete after jpeg_finish_compress has flushed the destination.
  std::vector<std::uint8_t> data(out, out + size);
  std::free(out);
  return data;
}

}  // namespace zyl::test
