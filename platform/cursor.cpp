/*
 * Turns cursor pictures drawn as text rows into row-major pixel lists and keeps named copies in
 * one table for lookup by name. The constructor checks the shape, the hot spot and every character
 * before an image can be registered, and throws std::invalid_argument otherwise.
 */
#include "platform/cursor.hpp"

#include <map>
#include <memory>
#include <stdexcept>

namespace zyl {

TCursorImage::TCursorImage(std::initializer_list<std::string_view> Rows, int HotX, int HotY)
    : FWidth(Rows.size() == 0 ? 0 : static_cast<int>(Rows.begin()->size())),
      FHeight(static_cast<int>(Rows.size())),
      FHotX(HotX),
      FHotY(HotY) {
  // The width comes from the first row, so an empty list and an empty first row both fail here.
  if (FWidth == 0 || FHeight == 0) throw std::invalid_argument("cursor image without pixels");
  if (HotX < 0 || HotY < 0 || HotX >= FWidth || HotY >= FHeight)
    throw std::invalid_argument("cursor hot spot outside the image");
  // Pixel (x, y) ends up at index y * Width + x.
  FPixels.reserve(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight));
  for (const std::string_view row : Rows) {
    if (static_cast<int>(row.size()) != FWidth) throw std::invalid_argument("cursor image rows of unequal length");
    for (const char c : row) {
      switch (c) {
        case '.': FPixels.push_back(TPixel::Transparent); break;
        case '#': FPixels.push_back(TPixel::Black); break;
        case 'o': FPixels.push_back(TPixel::White); break;
        default: throw std::invalid_argument("cursor image pixel other than '.', '#' or 'o'");
      }
    }
  }
}

namespace {
// Only the GUI thread registers and looks up cursors.
std::map<std::string, std::unique_ptr<TCursorImage>>& Table() {
  // A function-local static, built on the first call.
  static std::map<std::string, std::unique_ptr<TCursorImage>> table;
  return table;
}
}  // namespace

void AddCursorResource(const std::string& Name, const TCursorImage& Image) {
  // Registering a name again replaces its stored copy and frees the earlier one.
  Table()[Name] = std::make_unique<TCursorImage>(Image);
}

const TCursorImage* FindCursorResource(const std::string& Name) {
  const auto it = Table().find(Name);
  return it == Table().end() ? nullptr : it->second.get();
}

}  // namespace zyl
