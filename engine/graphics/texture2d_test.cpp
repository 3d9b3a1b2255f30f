/*
 * Feeds LoadImage small good pictures, then bytes it must refuse, and checks size and pixels after
 * each. Every refused case starts from a fresh default texture, so an unchanged 2 x 2 size shows
 * that the failure wrote nothing.
 */
#include "engine/graphics/texture2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/images.h"

namespace engine {
namespace {

TEST(Texture2D, DecodesPngAndJpegAndRefusesEverythingElse) {
  Texture2D png;
  ASSERT_TRUE(png.LoadImage(testing::TinyPng()));
  EXPECT_EQ(png.width(), 3);
  EXPECT_EQ(png.height(), 2);
  EXPECT_EQ(png.GetPixelRGBA(0, 0), 0xFF0000FFu) << "top-left pixel is opaque red";
  // The lowest byte is alpha: 0x80 is 128 of 255, about half.
  EXPECT_EQ(png.GetPixelRGBA(2, 1), 0x0000FF80u) << "bottom-right pixel is half-transparent blue";

  Texture2D jpeg;
  ASSERT_TRUE(jpeg.LoadImage(testing::TinyJpeg()));
  EXPECT_EQ(jpeg.width(), 8);
  EXPECT_EQ(jpeg.height(), 8);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } bad[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"a PNG signature and nothing else", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
      {"a GIF, which the decoder could read but textures do not take",
       {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
  };
  for (auto& c : bad) {
    SCOPED_TRACE(c.name);
    Texture2D t;
    EXPECT_FALSE(t.LoadImage(c.bytes));
    EXPECT_EQ(t.width(), 2) << "a failed decode leaves the texture as it was";
    EXPECT_EQ(t.pixels().size(), 2u * 2 * 4);
  }
  // Half of the file still starts with the PNG signature, so this refusal comes from stb_image and
  // not from the signature check.
  auto truncated = testing::TinyPng();
  truncated.resize(truncated.size() / 2);
  Texture2D t;
  EXPECT_FALSE(t.LoadImage(truncated));
}

}  // namespace
}  // namespace engine
