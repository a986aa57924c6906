/*
 * Checks the picture readers and the PNG writer against files built in memory. BMP files are put
 * together byte by byte by Bmp and its little-endian Put16 and Put32 helpers, JPEGs come from
 * test::EncodeJpeg and PNGs from SavePng. Each format is also cut short or corrupted, and every
 * failed load must leave the target bitmap equal to what it was before. The last test walks the
 * fuzz corpus folders and holds each seed picture to what its file name promises.
 */
#include "platform/picture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/jpeg_writer.hpp"

namespace zyl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the byte order of all numbers in a BMP header.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file of the given pixel rows (bottom-up unless topDown), with a 40-byte header.
Bytes Bmp(int w, int h, int bpp, const std::vector<std::uint32_t>& palette, const std::vector<Bytes>& rows,
          bool topDown = false) {
  // Layout: a 14-byte file header (signature, file size left 0, reserved 0, pixel offset), the
  // 40-byte info header, the palette at 4 bytes per entry, then the rows; with two palette entries
  // the pixel offset is 14 + 40 + 8 = 62.
  Bytes b{'B', 'M'};
  const auto paletteBytes = static_cast<std::uint32_t>(palette.size() * 4);
  const std::uint32_t off = 14 + 40 + paletteBytes;
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, off);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  // A negative height marks top-down rows; the cast keeps its two's-complement bits.
  Put32(b, static_cast<std::uint32_t>(topDown ? -h : h));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(bpp));
  // The six remaining info-header fields: compression, image size, two resolutions, colours used
  // (index 4, set to the palette size) and important colours.
  for (int i = 0; i < 6; ++i) Put32(b, i == 4 ? static_cast<std::uint32_t>(palette.size()) : 0);
  for (std::uint32_t c : palette) Put32(b, c);
  for (const Bytes& r : rows) {
    Bytes row = r;
    while (row.size() % 4) row.push_back(0);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

TEST(Picture, BmpFormats) {
  // 24-bit, bottom-up: rows are stored last row first; bytes B, G, R.
  const Bytes b24 = Bmp(2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  TBitmap img;
  ASSERT_TRUE(LoadPictureMemory(b24, img));
  ASSERT_EQ(img.Width(), 2);
  // Bitmap row 0 is the second stored row; its first pixel bytes 7, 8, 9 are B, G, R, which gives
  // 0x090807.
  EXPECT_EQ(img.ScanLine(0)[0], 0x090807u);
  EXPECT_EQ(img.ScanLine(1)[1], 0x060504u);

  const Bytes b32 = Bmp(1, 2, 32, {}, {{1, 2, 3, 0xFF}, {4, 5, 6, 0xFF}}, true);
  ASSERT_TRUE(LoadBmp(b32, img));
  EXPECT_EQ(img.ScanLine(0)[0], 0x030201u);  // top-down, the alpha byte dropped
  EXPECT_EQ(img.ScanLine(1)[0], 0x060504u);

  const Bytes b8 = Bmp(3, 1, 8, {0x112233, 0x445566}, {{1, 0, 7}});
  ASSERT_TRUE(LoadBmp(b8, img));
  // Index 1 picks the second palette entry, 0x445566.
  EXPECT_EQ(img.ScanLine(0)[0], 0x445566u);
  EXPECT_EQ(img.ScanLine(0)[1], 0x112233u);
  EXPECT_EQ(img.ScanLine(0)[2], 0u);  // an index past the palette reads black
}

TEST(Picture, BrokenFilesFailAndKeepTheBitmap) {
  const Bytes good = Bmp(2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  std::vector<Bytes> bad;
  // Prefixes of the good file at lengths 0, 5, 10 and so on, each shorter than the whole file.
  for (std::size_t n = 0; n < good.size(); n += 5) bad.emplace_back(good.begin(), good.begin() + static_cast<long>(n));
  Bytes huge = good;
  // Bytes 18..21 are the width; with the width 2 in byte 18 overwritten, the field reads
  // 0x00FFFFFF.
  huge[18] = huge[19] = huge[20] = 0xFF;  // width 16 million: past the pixel budget
  bad.push_back(huge);
  Bytes rle = good;
  // Byte 30 is the low byte of the compression field.
  rle[30] = 1;  // run-length compression is not read
  bad.push_back(rle);

  TBitmap b(3, 3);
  b.Canvas().SetPixel(1, 1, clRed);
  // Snapshot that every failed load is compared against.
  const TBitmap before(b);
  for (const Bytes& d : bad) {
    EXPECT_FALSE(LoadPictureMemory(d, b)) << d.size();
    EXPECT_EQ(b, before);
  }
  EXPECT_FALSE(LoadPictureFile("no/such/file.bmp", b));
  EXPECT_FALSE(LoadPictureMemory(Bytes{'G', 'I', 'F', '8'}, b));
}

TBitmap Gradient(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = static_cast<std::uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x40);
  return b;
}

TEST(Picture, JpegDecodesAndTruncationFails) {
  const TBitmap src = Gradient(32, 16);
  const Bytes jpg = test::EncodeJpeg(src);
  TBitmap img;
  ASSERT_TRUE(LoadPictureMemory(jpg, img));
  ASSERT_EQ(img.Width(), 32);
  ASSERT_EQ(img.Height(), 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t a = img.ScanLine(y)[x], e = src.ScanLine(y)[x];
      // Decoded pixels carry nothing in the top byte.
      EXPECT_EQ(a >> 24, 0u);
      // JPEG is lossy, so each channel may differ from the source by up to 12.
      for (int s = 0; s < 24; s += 8) EXPECT_NEAR(static_cast<int>((a >> s) & 0xFF), static_cast<int>((e >> s) & 0xFF), 12);
    }
  // Cuts at 3 bytes, a third of the file and 3 bytes short of the end.
  for (std::size_t n : {std::size_t{3}, jpg.size() / 3, jpg.size() - 3}) {
    TBitmap keep(1, 1);
    EXPECT_FALSE(LoadJpeg(Bytes(jpg.begin(), jpg.begin() + static_cast<long>(n)), keep)) << n;
    EXPECT_EQ(keep, TBitmap(1, 1));
  }
}

TEST(Picture, PngRoundTripThroughAFile) {
  const TBitmap src = Gradient(17, 9);
  const auto path = std::filesystem::temp_directory_path() / "zyl_picture_test.png";
  ASSERT_TRUE(SavePng(src, path.string()));
  TBitmap back;
  ASSERT_TRUE(LoadPictureFile(path.string(), back));
  EXPECT_EQ(back, src);

  std::ifstream in(path, std::ios::binary);
  const Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  // Cuts just after the 8-byte signature, in the middle and near the end must all fail.
  for (std::size_t n : {std::size_t{8}, png.size() / 2, png.size() - 13}) {
    EXPECT_FALSE(LoadPng(Bytes(png.begin(), png.begin() + static_cast<long>(n)), back)) << n;
  }
  Bytes corrupt = png;
  // Flips bits in the middle of the file; the failed load must leave back equal to src.
  corrupt[png.size() / 2] ^= 0x55;
  EXPECT_FALSE(LoadPng(corrupt, back));
  EXPECT_EQ(back, src);
  EXPECT_FALSE(SavePng(src, "no/such/folder/x.png"));
  // An empty bitmap is refused as well.
  EXPECT_FALSE(SavePng(TBitmap(), path.string()));
}

// W and H of a name "<what>-<W>x<H>.<ext>"; false for any other name.
bool SizeInName(const std::string& name, int& w, int& h) {
  // Takes the last '-' and the last '.', so "a-b-3x4.png" yields the size text "3x4".
  const auto dash = name.rfind('-'), dot = name.rfind('.');
  if (dash == std::string::npos || dot == std::string::npos || dot < dash) return false;
  const std::string size = name.substr(dash + 1, dot - dash - 1);
  const auto x = size.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == size.size()) return false;
  if (size.find_first_not_of("0123456789x") != std::string::npos) return false;
  w = std::stoi(size.substr(0, x));
  h = std::stoi(size.substr(x + 1));
  return true;
}

// The seed pictures of the fuzz targets say in their names what the readers must make of them:
// "<what>-<W>x<H>.<ext>" loads as W x H pixels, "refused-<what>.<ext>" fails and keeps the bitmap.
// Other names (reproducers of old faults) are only replayed by the fuzz tests.
TEST(Picture, SeedPicturesLoadAsTheirNamesSay) {
  int loaded = 0, refused = 0;
  for (const char* target : {"picture_png_fuzz", "picture_jpeg_fuzz", "picture_bmp_fuzz"}) {
    // Each fuzz target's seeds lie in a folder of that name under ZYL_FUZZ_CORPUS.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ZYL_FUZZ_CORPUS) / target)) {
      const std::string name = e.path().filename().string();
      TBitmap img(2, 2);
      int w = 0, h = 0;
      if (name.starts_with("refused-")) {
        EXPECT_FALSE(LoadPictureFile(e.path().string(), img)) << name;
        EXPECT_EQ(img, TBitmap(2, 2)) << name;
        ++refused;
      } else if (SizeInName(name, w, h)) {
        // ASSERT ends the test at the first seed that does not load.
        ASSERT_TRUE(LoadPictureFile(e.path().string(), img)) << name;
        EXPECT_EQ(img.Width(), w) << name;
        EXPECT_EQ(img.Height(), h) << name;
        ++loaded;
      }
    }
  }
  // The minimum counts fail the test when the folders are missing or empty, instead of passing
  // with nothing checked.
  EXPECT_GE(loaded, 90);   // the corpus folders are there and hold the pictures
  EXPECT_GE(refused, 15);
}

}  // namespace
}  // namespace zyl
