// Image files. BMP has its own reader; JPEG goes through libjpeg(-turbo) with an error manager
// that jumps back instead of ending the process, PNG through libpng's simplified API. Every
// reader checks sizes against the bytes it was given before it touches them.
#include "platform/picture.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace zyl {
namespace {

bool PictureSizeOk(long long w, long long h) { return w > 0 && h > 0 && w * h <= MaxPicturePixels; }

// ---- BMP -------------------------------------------------------------------------------------

// The pixel 0x00RRGGBB of three bytes B, G, R.
std::uint32_t Pixel(const std::uint8_t* bgr) {
  return bgr[0] | static_cast<std::uint32_t>(bgr[1]) << 8 | static_cast<std::uint32_t>(bgr[2]) << 16;
}

std::uint32_t U16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
  return U16(d, at) | (U16(d, at + 2) << 16);
}

// The position and width of a colour mask's lowest set bit run, to scale a field to 8 bits.
struct TField {
  std::uint32_t Mask;
  int Shift = 0;
  int Bits = 0;
  explicit TField(std::uint32_t m) : Mask(m) {
    if (m == 0) return;
    while (((m >> Shift) & 1u) == 0) ++Shift;
    while (Bits < 32 - Shift && ((m >> (Shift + Bits)) & 1u) != 0) ++Bits;
  }
  [[nodiscard]] std::uint32_t Get(std::uint32_t v) const {
    if (Bits == 0) return 0;
    const std::uint32_t x = (v & Mask) >> Shift;
    return Bits >= 8 ? x >> (Bits - 8) : x * 255u / ((1u << Bits) - 1u);
  }
};

}  // namespace

bool LoadBmp(std::span<const std::uint8_t> d, TBitmap& Bitmap) {
  if (d.size() < 26 || d[0] != 'B' || d[1] != 'M') return false;
  const std::uint32_t offBits = U32(d, 10), headerSize = U32(d, 14);
  long long w, h;
  std::uint32_t bpp, compression = 0, colorsUsed = 0;
  std::size_t paletteEntry = 4;
  if (headerSize == 12) {  // OS/2 core header
    w = U16(d, 18);
    h = static_cast<std::int16_t>(U16(d, 20));
    bpp = U16(d, 24);
    paletteEntry = 3;
  } else if (headerSize >= 40 && d.size() >= 14 + std::size_t{40}) {
    w = static_cast<std::int32_t>(U32(d, 18));
    h = static_cast<std::int32_t>(U32(d, 22));
    bpp = U16(d, 28);
    compression = U32(d, 30);
    colorsUsed = U32(d, 46);
  } else {
    return false;
  }
  const bool topDown = h < 0;
  h = topDown ? -h : h;
  if (!PictureSizeOk(w, h) || U16(d, headerSize == 12 ? 22 : 26) != 1) return false;

  // Channel masks: the standard layout, or the masks of BI_BITFIELDS (inside a v3+ header or
  // right after a 40-byte one).
  std::uint32_t rMask = 0x00FF0000, gMask = 0x0000FF00, bMask = 0x000000FF;
  if (compression == 3 && bpp == 32) {
    const std::size_t at = 14 + 40;
    if (d.size() < at + 12) return false;
    rMask = U32(d, at);
    gMask = U32(d, at + 4);
    bMask = U32(d, at + 8);
  } else if (compression != 0 || (bpp != 8 && bpp != 24 && bpp != 32)) {
    return false;
  }

  std::uint32_t palette[256] = {};
  std::uint32_t paletteSize = 0;
  if (bpp == 8) {
    paletteSize = colorsUsed == 0 || colorsUsed > 256 ? 256 : colorsUsed;
    const std::size_t at = 14 + std::size_t{headerSize};
    if (headerSize > d.size()) return false;
    const std::size_t available = at <= d.size() ? (d.size() - at) / paletteEntry : 0;
    if (available < paletteSize) paletteSize = static_cast<std::uint32_t>(available);
    for (std::uint32_t i = 0; i < paletteSize; ++i) {
      const std::size_t p = at + i * paletteEntry;
      palette[i] = Pixel(d.data() + p);
    }
  }

  const std::size_t stride = (static_cast<std::size_t>(w) * bpp + 31) / 32 * 4;
  if (offBits > d.size() || (d.size() - offBits) / stride < static_cast<std::size_t>(h)) return false;

  TBitmap img;
  try {
    img.SetSize(static_cast<int>(w), static_cast<int>(h));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const TField r(rMask), g(gMask), b(bMask);
  for (long long y = 0; y < h; ++y) {
    const std::uint8_t* src = d.data() + offBits + static_cast<std::size_t>(topDown ? y : h - 1 - y) * stride;
    std::uint32_t* dst = img.ScanLine(static_cast<int>(y));
    for (long long x = 0; x < w; ++x) {
      if (bpp == 8) {
        dst[x] = src[x] < paletteSize ? palette[src[x]] : 0;
      } else if (bpp == 24) {
        dst[x] = Pixel(src + 3 * x);
      } else {
        const std::uint32_t v = Pixel(src + 4 * x) | static_cast<std::uint32_t>(src[4 * x + 3]) << 24;
        dst[x] = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
      }
    }
  }
  Bitmap = std::move(img);
  return true;
}

// ---- JPEG ------------------------------------------------------------------------------------

namespace {

struct TJpegError {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1); }

// Warnings are silent, except that a file ending early is a failure: a truncated picture is not
// shown padded with grey.
void JpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

// Decodes into Img, which the caller owns so that a jump back destroys nothing here.
bool DecodeJpeg(std::span<const std::uint8_t> d, TBitmap& Img) {
  jpeg_decompress_struct info;
  TJpegError err;
  info.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = JpegFail;
  err.Pub.emit_message = JpegMessage;
  err.Pub.output_message = [](j_common_ptr) {};
  if (setjmp(err.Jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, d.data(), static_cast<unsigned long>(d.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&info);
  if (!PictureSizeOk(info.output_width, info.output_height) || info.output_components != 4) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  bool allocated = true;
  try {
    Img.SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW row = reinterpret_cast<JSAMPROW>(Img.ScanLine(y));
    jpeg_read_scanlines(&info, &row, 1);
    std::uint32_t* px = Img.ScanLine(y);
    for (int x = 0; x < Img.Width(); ++x) {
      if (cmyk) {  // Adobe CMYK is stored inverted: each byte is 255 - ink
        const std::uint32_t v = px[x], c = v & 0xFF, m = (v >> 8) & 0xFF, yl = (v >> 16) & 0xFF, k = v >> 24;
        px[x] = ((c * k / 255) << 16) | ((m * k / 255) << 8) | (yl * k / 255);
      } else {
        px[x] &= 0x00FFFFFFu;
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool LoadJpeg(std::span<const std::uint8_t> Data, TBitmap& Bitmap) {
  TBitmap img;
  if (Data.size() < 4 || !DecodeJpeg(Data, img)) return false;
  Bitmap = std::move(img);
  return true;
}

// ---- PNG -------------------------------------------------------------------------------------

namespace {

// Whether every chunk up to IEND (or the end of the data) fits in the data. libpng allocates a
// chunk's buffer at the length the chunk declares before reading it: a file of a few bytes that
// declares a 2 GB text chunk would otherwise cost 2 GB.
bool PngChunksFit(std::span<const std::uint8_t> d) {
  std::size_t at = 8;  // past the signature
  while (d.size() - at >= 8) {
    const std::uint32_t length = static_cast<std::uint32_t>(d[at]) << 24 | static_cast<std::uint32_t>(d[at + 1]) << 16 |
                                 static_cast<std::uint32_t>(d[at + 2]) << 8 | d[at + 3];
    if (length > d.size() - at - 8) return false;
    if (std::memcmp(d.data() + at + 4, "IEND", 4) == 0) return true;
    at += 8 + std::size_t{length} + std::min<std::size_t>(4, d.size() - at - 8 - length);  // the CRC
  }
  return true;
}

}  // namespace

// Transparent pixels are shown over white.
bool LoadPng(std::span<const std::uint8_t> Data, TBitmap& Bitmap) {
  if (Data.size() < 8 || !PngChunksFit(Data)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, Data.data(), Data.size()) == 0) return false;
  image.format = PNG_FORMAT_BGR;
  if (!PictureSizeOk(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  const png_color white{255, 255, 255};
  std::vector<std::uint8_t> rgb;
  TBitmap img;
  try {
    rgb.resize(PNG_IMAGE_SIZE(image));
    img.SetSize(static_cast<int>(image.width), static_cast<int>(image.height));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return false;
  }
  if (png_image_finish_read(&image, &white, rgb.data(), 0, nullptr) == 0) return false;
  const std::uint8_t* src = rgb.data();
  for (int y = 0; y < img.Height(); ++y) {
    std::uint32_t* dst = img.ScanLine(y);
    for (int x = 0; x < img.Width(); ++x, src += 3)
      dst[x] = Pixel(src);
  }
  Bitmap = std::move(img);
  return true;
}

bool SavePng(const TBitmap& Bitmap, const std::string& Path) {
  if (Bitmap.Empty()) return false;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(Bitmap.Width()) * static_cast<std::size_t>(Bitmap.Height()) * 3);
  std::uint8_t* dst = rgb.data();
  for (int y = 0; y < Bitmap.Height(); ++y) {
    const std::uint32_t* src = Bitmap.ScanLine(y);
    for (int x = 0; x < Bitmap.Width(); ++x, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(src[x] >> 16);
      dst[1] = static_cast<std::uint8_t>(src[x] >> 8);
      dst[2] = static_cast<std::uint8_t>(src[x]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(Bitmap.Width());
  image.height = static_cast<png_uint_32>(Bitmap.Height());
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, Path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// ---- Files -----------------------------------------------------------------------------------

bool LoadPictureMemory(std::span<const std::uint8_t> Data, TBitmap& Bitmap) {
  static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G'};
  if (Data.size() >= 2 && Data[0] == 'B' && Data[1] == 'M') return LoadBmp(Data, Bitmap);
  if (Data.size() >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF) return LoadJpeg(Data, Bitmap);
  if (Data.size() >= 4 && std::memcmp(Data.data(), png, 4) == 0) return LoadPng(Data, Bitmap);
  return false;
}

bool LoadPictureFile(const std::string& Path, TBitmap& Bitmap) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> data;
  try {
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return !in.bad() && LoadPictureMemory(data, Bitmap);
}

}  // namespace zyl
