// PNG writing: one compression per picture, and what is written is the
// picture: random pixels (alpha included) read back by ImageMagick are the
// pixels given, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageCodecs.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(PngEncode, OneCompressionAndImageMagickReadsBackThePixels) {
  struct Case {
    int width, height;
    bool noisy;  // incompressible noise, or smooth ramps a deflater shrinks a lot
  };
  std::mt19937 random(20261216);
  for (const Case c : {Case{1, 1, true}, Case{37, 23, true}, Case{640, 480, false}, Case{257, 300, true}}) {
    std::vector<uint8_t> rgba(static_cast<size_t>(c.width) * c.height * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
      rgba[i] = c.noisy ? static_cast<uint8_t>(random()) : static_cast<uint8_t>((i / 4 % c.width + i % 4 * 40) & 0xFF);
    }
    const uint64_t before = ui::codecs::pngCompressionsForTesting();
    auto png = ui::codecs::encodePNG(c.width, c.height, rgba);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(ui::codecs::pngCompressionsForTesting() - before, 1u) << c.width << "x" << c.height;

    testsupport::TempDir dir;
    {
      std::ofstream f(dir.file("p.png"), std::ios::binary);
      f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::string out;
    ASSERT_EQ(
        testsupport::runCommand("convert '" + dir.file("p.png") + "' -depth 8 'rgba:" + dir.file("p.rgba") + "'", &out),
        0)
        << out;
    std::ifstream in(dir.file("p.rgba"), std::ios::binary);
    std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(back.size(), rgba.size()) << c.width << "x" << c.height;
    EXPECT_TRUE(back == rgba) << c.width << "x" << c.height;
  }
  // Pixels that do not fill the size are refused, and nothing is compressed.
  const uint64_t before = ui::codecs::pngCompressionsForTesting();
  EXPECT_TRUE(ui::codecs::encodePNG(4, 4, std::vector<uint8_t>(4 * 4 * 4 - 1)).empty());
  EXPECT_EQ(ui::codecs::pngCompressionsForTesting(), before);
}

// A picture's straight bytes for writing: each premultiplied pixel divided by
// its alpha and rounded, opaque pixels (a screen's) as they are, clear ones 0.
TEST(PngEncode, PixelsComeOutStraight) {
  std::mt19937 random(20261217);
  std::vector<uint32_t> pixels(4096);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t a = i % 3 == 0 ? 0xFF : i % 3 == 1 ? random() & 0xFF : 0;
    uint32_t p = a << 24;
    for (int shift : {16, 8, 0}) p |= ui::codecs::premultiply(random() & 0xFF, a) << shift;
    pixels[i] = p;
  }
  const auto image = ui::Image::fromPixels(64, 64, pixels);
  const auto rgba = ui::codecs::toRGBA(*image);
  ASSERT_EQ(rgba.size(), pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i], a = p >> 24;
    const uint8_t expected[4] = {
        static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, ((p >> 16 & 0xFF) * 255 + a / 2) / a)),
        static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, ((p >> 8 & 0xFF) * 255 + a / 2) / a)),
        static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, ((p & 0xFF) * 255 + a / 2) / a)),
        static_cast<uint8_t>(a)};
    for (int c = 0; c < 4; ++c) ASSERT_EQ(rgba[i * 4 + c], expected[c]) << "pixel " << i << " channel " << c;
  }
}

}  // namespace
