// Cursor images and the cursor resources that hosts look up by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/cursor.hpp"
#include "platform/host.hpp"

namespace zyl {
namespace {

// Each row string is one picture row, one character per pixel: '#' black, 'o' white, '.'
// transparent. Pixel takes x then y, so 0,1 is the first character of the second row.
TEST(CursorImage, ReadsRowsAndRejectsMalformedPictures) {
  const TCursorImage image({"#o.", ".o#"}, 2, 1);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.Pixel(0, 0), TCursorImage::TPixel::Black);
  EXPECT_EQ(image.Pixel(1, 0), TCursorImage::TPixel::White);
  EXPECT_EQ(image.Pixel(0, 1), TCursorImage::TPixel::Transparent);
  EXPECT_THROW(TCursorImage({"#o", "#"}, 0, 0), std::invalid_argument);   // ragged
  EXPECT_THROW(TCursorImage({"#x"}, 0, 0), std::invalid_argument);        // unknown pixel
  EXPECT_THROW(TCursorImage({}, 0, 0), std::invalid_argument);            // empty
  // A hot spot x of 2 is outside a picture 2 wide, because valid columns are 0 and 1.
  EXPECT_THROW(TCursorImage({"##", "##"}, 2, 0), std::invalid_argument);  // hot spot outside
  EXPECT_THROW(TCursorImage({"##", "##"}, 0, -1), std::invalid_argument);
}

TEST(CursorImage, HostsFindRegisteredNames) {
  TTestHost host;
  // An unregistered name fails to load. Once registered, the host records it under the id it was
  // given.
  EXPECT_FALSE(host.LoadCursor(7, "TESTCURSOR"));
  AddCursorResource("TESTCURSOR", TCursorImage({"#"}, 0, 0));
  EXPECT_TRUE(host.LoadCursor(7, "TESTCURSOR"));
  EXPECT_EQ(host.LoadedCursors[7], "TESTCURSOR");
  AddCursorResource("TESTCURSOR", TCursorImage({"oo"}, 1, 0));  // replaces the picture
  EXPECT_EQ(FindCursorResource("TESTCURSOR")->Width(), 2);
}

}  // namespace
}  // namespace zyl
