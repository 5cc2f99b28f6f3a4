// WebP both ways, against libwebp's own command-line tools: our lossless output
// decodes (dwebp) to exactly the source pixels, cwebp output of a photo decodes
// here to exactly what dwebp makes of it, and bad input gives nil or empty data.
#include <gtest/gtest.h>

#include <random>

#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/Screen.h"
#include "tests/Class/Images/ImagesTestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using imagestest::quoted;
using imagestest::Rgba;

Rgba straightPixels(const ui::Image& image) {
  return Rgba{image.pixelWidth(), image.pixelHeight(), ui::codecs::toRGBA(image)};
}

// dwebp's straight RGBA of a WebP file.
Rgba dwebp(const testsupport::TempDir& dir, const fnd::Bytes& webp) {
  imagestest::writeBytes(dir.file("in.webp"), webp);
  Rgba out;
  std::string log;
  int rc = testsupport::runCommand(
      "dwebp -quiet " + quoted(dir.file("in.webp")) + " -pam -o " + quoted(dir.file("out.pam")) + " 2>&1", &log);
  EXPECT_EQ(rc, 0) << log;
  EXPECT_TRUE(imagestest::readPAM(dir.file("out.pam"), &out));
  return out;
}

// The chunk after "RIFF....WEBP": VP8L lossless, VP8 lossy, VP8X extended.
std::string firstChunk(const fnd::Bytes& webp) {
  return webp.size() >= 16 ? std::string(webp.begin() + 12, webp.begin() + 16) : "";
}

TEST(WebPCodec, LosslessRoundTripsExactlyAndDwebpAgrees) {
  std::mt19937 rng(20261214);
  struct Case {
    int width, height;
    bool opaque;
  };
  for (Case c : {Case{1, 1, true}, Case{17, 9, true}, Case{64, 48, false}, Case{3, 200, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Rgba source = imagestest::randomPicture(rng, c.width, c.height, c.opaque);
    auto image = ui::Image::fromRGBA(c.width, c.height, source.pixels.data(), 2.0);
    ASSERT_TRUE(image);
    fnd::Bytes webp = UIImageWebPP::dataWebPLossless(*image);
    ASSERT_FALSE(webp.empty());
    EXPECT_EQ(firstChunk(webp), "VP8L");

    auto back = UIImageWebPP::imageWithWebPData(webp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scale(), 1.0);
    EXPECT_EQ(back->pixelWidth(), c.width);
    EXPECT_EQ(back->pixels(), image->pixels());

    // The outside decoder sees the straight pixels the image holds; colour
    // under full transparency carries nothing and is not compared.
    testsupport::TempDir dir;
    Rgba reference = dwebp(dir, webp);
    Rgba ours = straightPixels(*image);
    ASSERT_EQ(reference.width, c.width);
    ASSERT_EQ(reference.height, c.height);
    for (size_t i = 0; i < ours.pixels.size(); i += 4) {
      ASSERT_EQ(reference.pixels[i + 3], ours.pixels[i + 3]) << "pixel " << i / 4;
      if (ours.pixels[i + 3] == 0) continue;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(reference.pixels[i + k], ours.pixels[i + k]) << "pixel " << i / 4;
    }
  }
}

TEST(WebPCodec, LossyOutputDecodesHereAsDwebpDecodesIt) {
  testsupport::TempDir dir;
  Rgba source = imagestest::smoothPicture(96, 64);
  auto image = ui::Image::fromRGBA(96, 64, source.pixels.data());
  for (float quality : {100.0f, 75.0f, 0.0f}) {
    SCOPED_TRACE(quality);
    fnd::Bytes webp = UIImageWebPP::dataWebPWithQuality(*image, quality);
    ASSERT_FALSE(webp.empty());
    EXPECT_EQ(firstChunk(webp), "VP8 ");
    auto ours = UIImageWebPP::imageWithWebPData(webp);
    ASSERT_TRUE(ours);
    EXPECT_EQ(straightPixels(*ours).pixels, dwebp(dir, webp).pixels);
  }
  // The best lossy quality keeps a smooth picture close to its source.
  auto best = UIImageWebPP::imageWithWebPData(UIImageWebPP::dataWebPWithQuality(*image, 100));
  Rgba decoded = straightPixels(*best);
  double error = 0;
  for (size_t i = 0; i < decoded.pixels.size(); ++i) error += std::abs(decoded.pixels[i] - source.pixels[i]);
  EXPECT_LT(error / decoded.pixels.size(), 3.0);
}

// A photo (ImageMagick's built-in one, enlarged) through cwebp, lossy and
// lossless, decodes here to exactly what dwebp makes of the same file.
TEST(WebPCodec, CwebpOutputOfAPhotoDecodesAsDwebpDecodesIt) {
  testsupport::TempDir dir;
  std::string log;
  ASSERT_EQ(testsupport::runCommand(imagestest::imageMagick("convert") + " rose: -resize 640x640! " +
                                        quoted(dir.file("photo.png")) + " 2>&1",
                                    &log),
            0)
      << log;
  for (std::string options : {"-q 80", "-q 100 -alpha_q 50", "-lossless"}) {
    SCOPED_TRACE(options);
    ASSERT_EQ(testsupport::runCommand("cwebp -quiet " + options + " " + quoted(dir.file("photo.png")) + " -o " +
                                          quoted(dir.file("photo.webp")) + " 2>&1",
                                      &log),
              0)
        << log;
    fnd::Bytes webp = imagestest::readBytes(dir.file("photo.webp"));
    auto image = UIImageWebPP::imageWithWebPData(webp);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 640);
    EXPECT_EQ(straightPixels(*image).pixels, dwebp(dir, webp).pixels);
    // Image::fromData reads WebP too.
    auto viaData = ui::Image::fromData(webp);
    ASSERT_TRUE(viaData);
    EXPECT_EQ(viaData->pixels(), image->pixels());
  }
  // A transparent picture keeps its alpha, straight (not premultiplied) on the
  // way out of the decoder.
  std::mt19937 rng(7);
  Rgba alpha = imagestest::randomPicture(rng, 33, 21, false);
  ASSERT_TRUE(imagestest::writePAM(dir.file("alpha.pam"), alpha));
  ASSERT_EQ(testsupport::runCommand("cwebp -quiet -lossless -exact " + quoted(dir.file("alpha.pam")) + " -o " +
                                        quoted(dir.file("alpha.webp")) + " 2>&1",
                                    &log),
            0)
      << log;
  auto decoded = UIImageWebPP::imageWithWebPData(imagestest::readBytes(dir.file("alpha.webp")));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->pixelWidth(), 33);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 33; ++x) {
      const uint8_t* s = &alpha.pixels[(static_cast<size_t>(y) * 33 + x) * 4];
      uint32_t got = decoded->rgbaAt(x, y);
      ASSERT_EQ(got & 0xFF, s[3]);
      uint32_t a = s[3];
      // Premultiplied storage: the colour comes back as far as its alpha carries it.
      for (int k = 0; k < 3; ++k) {
        uint32_t want = ui::codecs::unpremultiply(ui::codecs::premultiply(s[k], a), a);
        ASSERT_EQ((got >> (24 - 8 * k)) & 0xFF, want) << x << "," << y;
      }
    }
}

// Any bitmap encodes as 8-bit RGBA: a 16-bit grey PNG and a palette GIF come
// out of dwebp as the pixels the decoded images hold.
TEST(WebPCodec, EveryBitmapKindEncodesAsItsRgbaPixels) {
  testsupport::TempDir dir;
  std::string log;
  struct Case {
    const char* name;
    std::string make;
  };
  std::string convert = imagestest::imageMagick("convert");
  for (const Case& c : {Case{"grey16.png", convert + " -size 40x30 gradient:black-white -depth 16 -colorspace Gray"},
                        Case{"grey8.png", convert + " -size 31x7 gradient:white-black -depth 8 -colorspace Gray"},
                        Case{"rgb.jpg", convert + " rose:"}, Case{"palette.gif", convert + " rose: -colors 16"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(testsupport::runCommand(c.make + " " + quoted(dir.file(c.name)) + " 2>&1", &log), 0) << log;
    auto image = ui::Image::fromFile(dir.file(c.name));
    ASSERT_TRUE(image);
    fnd::Bytes webp = UIImageWebPP::dataWebPLossless(*image);
    ASSERT_FALSE(webp.empty());
    Rgba reference = dwebp(dir, webp);
    EXPECT_EQ(reference.pixels, straightPixels(*image).pixels);
  }
}

TEST(WebPCodec, BadInputGivesNilOrEmptyData) {
  std::mt19937 rng(3);
  Rgba source = imagestest::randomPicture(rng, 20, 20, true);
  auto image = ui::Image::fromRGBA(20, 20, source.pixels.data());
  fnd::Bytes good = UIImageWebPP::dataWebPWithQuality(*image, 90);
  ASSERT_FALSE(good.empty());
  fnd::Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  fnd::Bytes header(good.begin(), good.begin() + 30);
  fnd::Bytes png = image->pngData();
  for (const fnd::Bytes& bad : {fnd::Bytes{}, fnd::Bytes{'R', 'I', 'F', 'F'}, truncated, header, png}) {
    EXPECT_EQ(UIImageWebPP::imageWithWebPData(bad), nullptr) << bad.size();
  }
  // Qualities libwebp refuses give empty data, never a file.
  for (float quality : {-1.0f, 100.5f, 145.0f, 147.0f}) {
    EXPECT_TRUE(UIImageWebPP::dataWebPWithQuality(*image, quality).empty()) << quality;
  }
}

TEST(WebPCodec, WritesIntoDocumentsAndReadsResources) {
  testsupport::TempAppHome home;
  testsupport::TempDir resources;
  std::mt19937 rng(11);
  Rgba one = imagestest::randomPicture(rng, 10, 6, true);
  Rgba two = imagestest::randomPicture(rng, 20, 12, true);
  auto small = ui::Image::fromRGBA(10, 6, one.pixels.data());
  auto large = ui::Image::fromRGBA(20, 12, two.pixels.data());

  EXPECT_TRUE(UIImageWebPP::writeWebPLosslessToDocumentsWithFileName(*small, "cover"));
  std::string written = fnd::AppHome::documentsPath() + "/cover.webp";
  ASSERT_TRUE(fnd::FileManager::fileExists(written));
  auto reread = UIImageWebPP::imageWithWebPData(imagestest::readBytes(written));
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->pixels(), small->pixels());
  for (std::string name : {"", "../cover", "a/b", ".."})
    EXPECT_FALSE(UIImageWebPP::writeWebPToDocumentsWithFileNameQuality(*small, name, 80)) << name;
  EXPECT_FALSE(UIImageWebPP::writeWebPToDocumentsWithFileNameQuality(*small, "badquality", 300));
  EXPECT_FALSE(fnd::FileManager::fileExists(fnd::AppHome::documentsPath() + "/badquality.webp"));

  // Resources: the @2x file on a 2x screen, the plain one at 1x; both scale 1.
  imagestest::writeBytes(resources.file("Info.plist"), fnd::Bytes{});
  imagestest::writeBytes(resources.file("pic.webp"), UIImageWebPP::dataWebPLossless(*small));
  imagestest::writeBytes(resources.file("pic@2x.webp"), UIImageWebPP::dataWebPLossless(*large));
  std::string previous = fnd::Bundle::main().resourcePath();
  fnd::Bundle::main().setResourcePath(resources.path());
  struct Case {
    double screenScale;
    const char* name;
    int width;  // 0: nil
  };
  for (Case c : {Case{2, "pic.webp", 20}, Case{1, "pic.webp", 10}, Case{3, "pic.webp", 20}, Case{2, "none.webp", 0}}) {
    ui::Screen::main().setScale(c.screenScale);
    auto found = UIImageWebPP::imageWithWebPAtPath(c.name);
    if (c.width == 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->pixelWidth(), c.width);
    EXPECT_EQ(found->scale(), 1.0);
    EXPECT_EQ(found->size().width, c.width);
  }
  ui::Screen::main().reset();
  fnd::Bundle::main().setResourcePath(previous);
}

}  // namespace
