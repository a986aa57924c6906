// Cursor images: the pictures behind the application cursors that a program registers with its
// host (IHost::LoadCursor). They stand for the program's resources: a unit adds its images to
// the process-wide table under a name, and a host that can show pictures as mouse cursors
// looks the name up there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zyl {

// A cursor picture of Width x Height pixels with a hot spot. Every pixel is transparent, black or
// white.
class TCursorImage {
public:
  enum class TPixel : std::uint8_t { Transparent, Black, White };

  // From rows of characters, top row first: '.' transparent, '#' black, 'o' white. Throws
  // std::invalid_argument for rows of unequal length, another character, no rows, or a hot spot
  // outside the picture.
  TCursorImage(std::initializer_list<std::string_view> Rows, int HotX, int HotY);

  [[nodiscard]] int Width() const { return FWidth; }
  [[nodiscard]] int Height() const { return FHeight; }
  [[nodiscard]] int HotX() const { return FHotX; }
  [[nodiscard]] int HotY() const { return FHotY; }
  // The pixel at (x, y), 0 <= x < Width, 0 <= y < Height (unchecked).
  [[nodiscard]] TPixel Pixel(int x, int y) const { return FPixels[static_cast<std::size_t>(y * FWidth + x)]; }

private:
  int FWidth = 0;
  int FHeight = 0;
  int FHotX = 0;
  int FHotY = 0;
  std::vector<TPixel> FPixels;
};

// Puts Image into the table under Name (a later image of the same name replaces it).
void AddCursorResource(const std::string& Name, const TCursorImage& Image);
// The image registered under Name, or nullptr. The pointer stays valid until the name is
// registered again.
[[nodiscard]] const TCursorImage* FindCursorResource(const std::string& Name);

}  // namespace zyl
