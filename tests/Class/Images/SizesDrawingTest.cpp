// Display sizes, fitting, squaring, upright copies, cuts and the blur, checked
// against python3 (sizes in single precision, the box filter and the saturation
// matrix) and ImageMagick (orientation and rotation) on random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/ImageEffects.h"
#include "Platform/UI/Screen.h"
#include "tests/Class/Images/ImagesTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using imagestest::quoted;
using imagestest::Rgba;
using O = ui::Image::Orientation;

// Builds a one-colour image of w by h pixels, so scale changes the size in points but not the
// pixel count. Colours go in as 0xAARRGGBB here, while rgbaAt in the checks gives 0xRRGGBBAA:
// 0xFFFF0000 goes in as opaque red and reads back as 0xFF0000FF.
ui::ImageRef solid(int w, int h, uint32_t argb, double scale = 1) {
  return ui::Image::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb), scale);
}

ui::ImageRef fromRgba(const Rgba& p) { return ui::Image::fromRGBA(p.width, p.height, p.pixels.data()); }

// Writes the script, runs it and returns what it printed. The unnamed ofstream is destroyed at the
// end of its statement, which flushes and closes the file before python3 opens it. Stderr is
// merged into the output, so a traceback shows up in the failure message. EXPECT is used because
// gtest's ASSERT macros cannot return from a function that yields a value.
std::string runPython(const testsupport::TempDir& dir, const std::string& script) {
  std::ofstream(dir.file("ref.py")) << script;
  std::string out;
  EXPECT_EQ(testsupport::runCommand("python3 " + quoted(dir.file("ref.py")) + " 2>&1", &out), 0) << out;
  return out;
}

// The main screen is shared by the whole process, so the scale is set for one scope and reset by
// the destructor, also when an ASSERT leaves the test early.
struct ScreenScale {
  explicit ScreenScale(double s) { ui::Screen::main().setScale(s); }
  ~ScreenScale() { ui::Screen::main().reset(); }
};

// With a maximum width of 300, 640x2560 first shrinks to 300x1200. The timeline then caps the
// height at the maximum width, 300, discovery caps it at 300 / 0.33 = 909, and the detail size has
// no cap. A 200x500 photo is already narrow enough and keeps its width, so only the timeline cap
// shortens it.
TEST(ImageSizes, DisplaySizesOfTheExamples) {
  struct Case {
    double w, h, m;
    ui::Size timeline, discovery, detail;
  };
  for (const Case& c : {Case{640, 1280, 300, {300, 300}, {300, 600}, {300, 600}},
                        Case{640, 2560, 300, {300, 300}, {300, 909}, {300, 1200}},
                        Case{200, 500, 300, {200, 300}, {200, 500}, {200, 500}},
                        Case{300, 100, 300, {300, 100}, {300, 100}, {300, 100}}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(UIImagesize::imageWrapperSizeForFeedTimelineWithOriginWidthHeightMaxWidth(c.w, c.h, c.m), c.timeline);
    EXPECT_EQ(UIImagesize::imageWrapperSizeForDiscoveryWithOriginWidthHeightMaxWidth(c.w, c.h, c.m), c.discovery);
    EXPECT_EQ(UIImagesize::imageWrapperSizeForFeedDetailWithOriginWidthHeightMaxWidth(c.w, c.h, c.m), c.detail);
    // The full size is expected to follow the same uncapped rule as the detail size.
    EXPECT_EQ(UIImagesize::imageWrapperFullSizeWithOriginWidthHeightMaxWidth(c.w, c.h, c.m), c.detail);
  }
}

// Random photo sizes against python3 doing the same sums in single precision.
TEST(ImageSizes, DisplaySizesMatchASinglePrecisionReference) {
  testsupport::TempDir dir;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> side(1, 5000);
  std::uniform_int_distribution<int> maxWidth(100, 800);
  std::ostringstream cases, ours;
  for (int i = 0; i < 300; ++i) {
    // The added 0, 0.5 or 1 makes some maximum widths fractional, so the rounding of the caps is
    // exercised too.
    double w = side(rng), h = side(rng), m = maxWidth(rng) + (i % 3) * 0.5;
    // The stream's default six significant digits are enough for these whole and half numbers, so
    // python receives exactly the values used here.
    cases << "(" << w << "," << h << "," << m << "),";
    auto t = UIImagesize::imageWrapperSizeForFeedTimelineWithOriginWidthHeightMaxWidth(w, h, m);
    auto d = UIImagesize::imageWrapperSizeForDiscoveryWithOriginWidthHeightMaxWidth(w, h, m);
    // The fitting box is one and a half times as high as it is wide, so tall and wide photos hit
    // different sides of it.
    auto f =
        UIImagesize::imagesSizeWithOrignWidthHeightFitInSize(static_cast<int>(w), static_cast<int>(h), {m, m * 1.5});
    char line[200];
    // The format must stay identical to the one in the script, because the two outputs are
    // compared as text. Six decimals for the fitted size show a difference in the division that
    // one decimal would hide.
    std::snprintf(line, sizeof line, "%.1f %.1f %.1f %.6f %.6f\n", t.width, t.height, d.height, f.width, f.height);
    ours << line;
  }
  // The reference narrows a value to single precision just before rounding it, with halves going
  // away from zero. For the fit, the side with the larger ratio to the box decides: 1000x3000 in
  // 300x450 gives ratios 3.33 and 6.67, so the height becomes 450 and the width 1000 / 3000 * 450
  // = 150. A photo inside the box keeps its size.
  std::string script = R"(
import struct, math
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def rnd(x):
    x = f32(x)
    return math.floor(x + 0.5) if x >= 0 else -math.floor(-x + 0.5)
out = []
for (w, h, m) in [)" + cases.str() +
                       R"(]:
    width = min(w, m)
    height = rnd(h * m / w) if w > m else h
    t = min(height, rnd(m))
    d = min(height, rnd(m / 0.33))
    bw, bh = m, m * 1.5
    if w / bw < h / bh:
        fw, fh = (w / h * bh, bh) if h > bh else (w, h)
    else:
        fw, fh = (bw, h / w * bw) if w > bw else (w, h)
    out.append('%.1f %.1f %.1f %.6f %.6f' % (width, t, d, fw, fh))
print('\n'.join(out))
)";
  EXPECT_EQ(runPython(dir, script), ours.str());
}

// Image references compare by identity, so "same" means the very object passed in came back, not
// an equal copy. The 101x99 target returns the receiver even when forced, 200x200 enlarges only
// when forced, and 50x80 gives 50x50 because the smaller ratio is used for both sides.
TEST(ImageSizes, ScalingKeepsTheReceiverUnlessItMustShrinkOrIsForced) {
  auto square = solid(100, 100, 0xFF336699);
  struct Case {
    ui::Size target;
    bool force;
    bool same;
    ui::Size result;
  };
  for (const Case& c :
       {Case{{101, 99}, true, true, {}}, Case{{200, 200}, false, true, {}}, Case{{200, 200}, true, false, {200, 200}},
        Case{{50, 80}, false, false, {50, 50}}, Case{{97, 100}, false, false, {97, 97}}}) {
    auto out = UIImageDrawing::scaleToSizeForce(square, c.target, c.force);
    ASSERT_TRUE(out);
    EXPECT_EQ(out == square, c.same) << c.target.width;
    if (!c.same) {
      EXPECT_EQ(out->size(), c.result);
      EXPECT_EQ(out->scale(), 1);
      // No transparent edge: the picture was drawn one point beyond the size.
      EXPECT_EQ(out->rgbaAt(out->pixelWidth() - 1, out->pixelHeight() - 1) & 0xFF, 0xFFu);
    }
  }
  // The smaller ratio wins here as well: 50 / 1000 = 0.05 against 50 / 600 = 0.083, so the result
  // is 50 by 600 * 0.05 = 30.
  auto photo = solid(1000, 600, 0xFF808080);
  EXPECT_EQ(UIImageDrawing::scaleToSizeForce(photo, {50, 50}, true)->size(), (ui::Size{50, 30}));
  EXPECT_EQ(UIImagesize::scaleToWidth(photo, 100)->size(), (ui::Size{100, 60}));
}

TEST(ImageSizes, SquaredCentresThePhotoOnTheBackground) {
  testsupport::TempDir resources;
  // The backgrounds are found by file name under the resource root, so both must exist before the
  // root is switched. They are 64 pixels wide and the square is 300, so the samples further out
  // also check that the background covers the whole square.
  ASSERT_TRUE(solid(64, 64, 0xFFFFFFFF)->writeToFile(resources.file("pub_post_image_bg.jpg")));
  ASSERT_TRUE(solid(64, 64, 0xFF000000)->writeToFile(resources.file("black_bg.jpg")));
  // The resource root is global state, so the old value is kept here and put back at the end of
  // the test.
  std::string previous = ui::imageResourceRoot();
  ui::setImageResourceRoot(resources.path());
  struct Case {
    int w, h;
    bool drawing;  // squarize (black) or squared (white)
  };
  for (Case c : {Case{300, 200, false}, Case{200, 300, false}, Case{300, 200, true}}) {
    auto photo = solid(c.w, c.h, 0xFFFF0000);
    auto out = c.drawing ? UIImageDrawing::squarize(photo) : UIImagesize::squared(photo);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), (ui::Size{300, 300}));
    uint32_t background = c.drawing ? 0x000000FF : 0xFFFFFFFF;
    // The photo fills the band 50...250 across its short side.
    for (int along : {10, 150, 290}) {
      // The samples at 45, 52, 247 and 255 stay a few pixels off the borders at 50 and 250, where
      // drawing may blend photo and background.
      for (auto [across, inPhoto] : {std::pair{45, false}, {52, true}, {150, true}, {247, true}, {255, false}}) {
        // A landscape photo leaves its bars above and below, so "across" runs along y; for a
        // portrait photo the bars are left and right and the axes swap.
        int x = c.w > c.h ? along : across, y = c.w > c.h ? across : along;
        EXPECT_EQ(out->rgbaAt(x, y), inPhoto ? 0xFF0000FFu : background) << x << "," << y;
      }
    }
  }
  auto square = solid(10, 10, 0xFF00FF00);
  // A photo that is already square comes back as the same object.
  EXPECT_EQ(UIImagesize::squared(square), square);
  auto thin = solid(3, 2, 0xFF000000);
  EXPECT_EQ(UIImagesize::squaredWithBackgroundImageName(thin, ""), thin);
  ui::setImageResourceRoot(previous);
}

// Every orientation made upright as ImageMagick's auto-orient does it.
TEST(ImageOrientation, UprightCopiesMatchImageMagick) {
  testsupport::TempDir dir;
  std::mt19937 rng(8);
  // Unequal sides reveal a missing width and height swap, and random pixels reveal a wrong mirror
  // or turn that a plain colour would hide. The picture is opaque, so no colour is lost to
  // premultiplied alpha and the pixels can be compared exactly.
  Rgba source = imagestest::randomPicture(rng, 7, 4, true);
  ASSERT_TRUE(imagestest::writePAM(dir.file("in.pam"), source));
  // Indexed by the EXIF orientation value, which runs from 1 to 8; entry 0 is just a filler.
  const char* names[9] = {"",        "TopLeft",  "TopRight",    "BottomRight", "BottomLeft",
                          "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
  for (int exif = 1; exif <= 8; ++exif) {
    SCOPED_TRACE(exif);
    std::string log;
    // In ImageMagick -orient only sets the tag and leaves the pixels alone; -auto-orient then
    // turns them to match it. The order of the two options therefore matters.
    ASSERT_EQ(
        testsupport::runCommand(imagestest::imageMagick("convert") + " " + quoted(dir.file("in.pam")) + " -orient " +
                                    names[exif] + " -auto-orient " + quoted(dir.file("out.pam")) + " 2>&1",
                                &log),
        0)
        << log;
    Rgba reference;
    ASSERT_TRUE(imagestest::readPAM(dir.file("out.pam"), &reference));
    // This attaches the orientation to the unturned pixels, the counterpart of the -orient tag
    // above, so both sides start from the same picture.
    auto oriented = fromRgba(source)->withScaleAndOrientation(1, UIImagesize::exif2orientation(exif));
    auto upright = UIImageDrawing::fixOrientation(oriented);
    ASSERT_TRUE(upright);
    // The displayed size already accounts for a quarter turn, so it must not change when the
    // pixels are really turned.
    EXPECT_EQ(upright->size(), oriented->size());
    ASSERT_EQ(upright->pixelWidth(), reference.width);
    ASSERT_EQ(upright->pixelHeight(), reference.height);
    EXPECT_EQ(ui::codecs::toRGBA(*upright), reference.pixels);
    // The 640-pixel variant keeps small pictures at their size.
    auto limited = UIImagesize::imageRotatedWithOrientation(oriented);
    EXPECT_EQ(ui::codecs::toRGBA(*limited), reference.pixels);
  }
  // Values outside 1 to 8 fall back to the upright orientation.
  for (int outside : {0, 9, -1}) EXPECT_EQ(UIImagesize::exif2orientation(outside), O::Up);
}

// The turn swaps the sides before the limit applies: 3264x2448 turned right is 2448x3264, and 640
// / 3264 brings it to 480x640. The 600x500 photo turns to 500x600, which is under the limit, so it
// is not scaled.
TEST(ImageOrientation, LargePhotosComeUprightWithinSixHundredFortyPixels) {
  struct Case {
    int w, h;
    O orientation;
    ui::Size result;
  };
  for (Case c : {Case{3264, 2448, O::Right, {480, 640}}, Case{3264, 2448, O::Down, {640, 480}},
                 Case{1000, 2000, O::LeftMirrored, {640, 320}}, Case{600, 500, O::Left, {500, 600}}}) {
    auto image = solid(c.w, c.h, 0xFF204060)->withScaleAndOrientation(1, c.orientation);
    auto out = UIImagesize::imageRotatedWithOrientation(image);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), c.result) << c.w << "x" << c.h;
    // The corner pixel must be opaque and unchanged in colour, which shows that shrinking left no
    // blended edge there.
    EXPECT_EQ(out->rgbaAt(0, 0), 0x204060FFu);
  }
  // An image that is already upright is returned as it is, even though its 700 pixels exceed the
  // limit.
  auto up = solid(700, 10, 0xFF000000);
  EXPECT_EQ(UIImagesize::imageRotatedWithOrientation(up), up);
}

TEST(ImageOrientation, RotationByDegreesMatchesImageMagick) {
  testsupport::TempDir dir;
  std::mt19937 rng(9);
  Rgba source = imagestest::randomPicture(rng, 6, 3, true);
  ASSERT_TRUE(imagestest::writePAM(dir.file("in.pam"), source));
  // ImageMagick turns clockwise for positive degrees, so the angle must be read the same way here.
  // At 90 and 270 the 6x3 picture becomes 3x6.
  for (int degrees : {90, 180, 270}) {
    std::string log;
    ASSERT_EQ(testsupport::runCommand(imagestest::imageMagick("convert") + " " + quoted(dir.file("in.pam")) +
                                          " -rotate " + std::to_string(degrees) + " " + quoted(dir.file("out.pam")),
                                      &log),
              0);
    Rgba reference;
    ASSERT_TRUE(imagestest::readPAM(dir.file("out.pam"), &reference));
    auto out = UIImagesize::imageRotatedByDegrees(fromRgba(source), degrees);
    ASSERT_EQ(out->pixelWidth(), reference.width) << degrees;
    EXPECT_EQ(ui::codecs::toRGBA(*out), reference.pixels) << degrees;
  }
}

TEST(ImageDrawing, CutsStacksAndColours) {
  // A cut keeps scale and orientation; the camera crop shifts by ceil(h / 16).
  std::vector<uint32_t> px(40 * 200);
  // The row number is stored in the blue byte, so the first pixel of a cut tells which row it
  // began at. The 200 rows fit in a byte without wrapping.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 40; ++x) px[static_cast<size_t>(y) * 40 + x] = 0xFF000000u | static_cast<uint32_t>(y);
  auto ramp = ui::Image::fromPixels(40, 200, px, 2)->withScaleAndOrientation(2, O::Down);
  // The rectangle is in points: at scale 2 it covers pixels from (2, 20), 10 wide and 40 high. Row
  // 20 comes first although the image is marked as turned, so the cut is taken from the stored
  // pixels.
  auto cut = UIImageDrawing::subImageAtRect(ramp, {1, 10, 5, 20});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pixelWidth(), 10);
  EXPECT_EQ(cut->pixelHeight(), 40);
  EXPECT_EQ(cut->scale(), 2);
  EXPECT_EQ(cut->orientation(), O::Down);
  EXPECT_EQ(cut->pixels()[0] & 0xFF, 20u);
  // For a height of 100 the shift is ceil(6.25) = 7 rows, down from 50 to 57 for the camera and up
  // to 43 otherwise. This rectangle counts pixels, as the unscaled height of 100 shows.
  for (auto [fromCamera, firstRow] : {std::pair{true, 57u}, {false, 43u}}) {
    auto crop = UIImageDrawing::ordinaryCropToRectFormCamera(ramp, {0, 50, 10, 100}, fromCamera);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->scale(), 1);
    EXPECT_EQ(crop->pixelHeight(), 100);
    EXPECT_EQ(crop->pixels()[0] & 0xFF, firstRow);
  }

  // This stays in force to the end of the test, so the merge further down is also drawn at two
  // pixels per point.
  ScreenScale scale(2);
  auto stacked = UIImageDrawing::combineImages({solid(100, 50, 0xFFFF0000), solid(80, 30, 0xFF0000FF)});
  ASSERT_TRUE(stacked);
  EXPECT_EQ(stacked->size(), (ui::Size{100, 80}));
  EXPECT_EQ(stacked->scale(), 2);
  // At scale 2 the first image ends at pixel row 100, so rows 98 and 102 lie on either side of the
  // seam. The second image is 160 pixels wide, which puts column 170 beside it.
  EXPECT_EQ(stacked->rgbaAt(10, 98), 0xFF0000FFu);
  EXPECT_EQ(stacked->rgbaAt(10, 102), 0x0000FFFFu);
  EXPECT_EQ(stacked->rgbaAt(170, 102), 0x000000FFu);  // opaque: black beside the narrower image

  auto filled = UIImageDrawing::imageWithColorSizeAndRoundSize(ui::Color::rgb(0, 1, 0), {20, 10}, 0);
  EXPECT_EQ(filled->rgbaAt(0, 0), 0x00FF00FFu);
  // A filled colour image keeps scale 1 even while the screen scale is 2.
  EXPECT_EQ(filled->scale(), 1);
  auto rounded = UIImageDrawing::imageWithColorSizeAndRoundSize(ui::Color::rgb(0, 1, 0), {20, 10}, 5);
  EXPECT_EQ(rounded->rgbaAt(0, 0) & 0xFF, 0u);
  EXPECT_EQ(rounded->rgbaAt(10, 5), 0x00FF00FFu);
  auto one = UIImageDrawing::imageWithColor(ui::Color::rgb(1, 0, 0));
  EXPECT_EQ(one->size(), (ui::Size{1, 1}));

  // Half of 255 is 127.5, which rounds up to 128.
  auto faded = UIImagesize::imageByApplyingAlpha(solid(4, 4, 0xFFFFFFFF), 0.5);
  EXPECT_EQ(faded->rgbaAt(0, 0) & 0xFF, 128u);
  // The caps are half of each side with the fraction dropped: 21 gives 10 and 9 gives 4.
  auto stretch = UIImagesize::stretchableImageFromCenter(solid(21, 9, 0xFFFFFFFF));
  EXPECT_EQ(stretch->leftCapWidth(), 10);
  EXPECT_EQ(stretch->topCapHeight(), 4);
  auto merged = UIImageDrawing::mergeImageWithOriginMergeImageRectAlpha(solid(10, 10, 0xFF000000),
                                                                        solid(2, 2, 0xFFFFFFFF), {0, 0, 5, 5}, 1.0);
  // The 10x10 canvas has 20x20 pixels here, and the 5x5 rectangle covers the first 10 of them each
  // way. Pixel (2, 2) is thus in the merged image and (15, 15) still shows the base.
  EXPECT_EQ(merged->rgbaAt(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(merged->rgbaAt(15, 15), 0x000000FFu);
}

// The expected sizes fit radius * scale * 3 * sqrt(2 * pi) / 4, rounded and raised to the next odd
// number, so that the box has a centre pixel. Radius 3 at scale 2 gives 11.28 and so 11; at scale
// 1 it gives 5.64, rounded to 6 and raised to 7. The tiny radius 0.2 ends at 1, a box that changes
// nothing.
TEST(ImageBlur, BoxSizesFollowTheRadiusAndScale) {
  struct Case {
    double radius, scale;
    int box;
  };
  for (Case c : {Case{3, 2, 11}, Case{3, 3, 17}, Case{3, 1, 7}, Case{20, 2, 75}, Case{30, 2, 113}, Case{10, 3, 57},
                 Case{0.2, 1, 1}}) {
    EXPECT_EQ(UIImageDrawing::blurBoxSize(c.radius, c.scale), c.box) << c.radius << " at " << c.scale;
  }
}

// Three passes of the box filter with extended edges, and the saturation
// matrix, against python3 on random premultiplied pixels.
TEST(ImageBlur, BoxFilterAndSaturationMatchAReference) {
  testsupport::TempDir dir;
  std::mt19937 rng(12);
  const int w = 23, h = 17;
  std::vector<uint32_t> px(w * h);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& p : px) {
    // Alpha is drawn first because the colours are scaled by it. With byte * a / 255 no colour
    // exceeds its alpha, as premultiplied pixels require.
    uint32_t a = static_cast<uint32_t>(byte(rng));
    p = a << 24;
    for (int c = 0; c < 3; ++c) p |= (static_cast<uint32_t>(byte(rng)) * a / 255) << (8 * c);
  }
  // The passes swap the two buffers, so source and destination differ in each pass and the third
  // result ends up in b. Working on a copy keeps px intact for the saturation check and for the
  // script's input.
  std::vector<uint32_t> a = px, b(px.size());
  ui::effects::boxConvolveARGB8888(a.data(), b.data(), w, h, 11, 11);
  ui::effects::boxConvolveARGB8888(b.data(), a.data(), w, h, 11, 11);
  ui::effects::boxConvolveARGB8888(a.data(), b.data(), w, h, 11, 11);
  const double s = 1.8;
  const double lr = 0.2126, lg = 0.7152, lb = 0.0722;
  int16_t matrix[16];
  // Rows are input channels and columns output channels, in the order blue, green, red, alpha. The
  // three colour weights add up to 1, so each colour column does too and a grey pixel keeps its
  // value at any s.
  double m[16] = {lb + (1 - lb) * s,
                  lb - lb * s,
                  lb - lb * s,
                  0,
                  lg - lg * s,
                  lg + (1 - lg) * s,
                  lg - lg * s,
                  0,
                  lr - lr * s,
                  lr - lr * s,
                  lr + (1 - lr) * s,
                  0,
                  0,
                  0,
                  0,
                  1};
  // The coefficients become fixed-point numbers over 256, matching the divisor passed below. The
  // first one is 0.0722 + 0.9278 * 1.8 = 1.742, stored as 446.
  for (int i = 0; i < 16; ++i) matrix[i] = static_cast<int16_t>(std::lround(m[i] * 256));
  std::vector<uint32_t> saturated(px.size());
  ui::effects::matrixMultiplyARGB8888(px.data(), saturated.data(), w * h, matrix, 256);

  // The results are listed in the order the script prints them: the blurred pixels first, then the
  // saturated ones.
  std::ostringstream input, ours;
  for (uint32_t p : px) input << p << ",";
  for (uint32_t p : b) ours << p << "\n";
  for (uint32_t p : saturated) ours << p << "\n";
  // The reference sums the full 11x11 window, repeating edge pixels outside the picture, and adds
  // 60 before dividing by 121 to round to nearest. Its saturation rounds halves away from zero,
  // clamps to 0...255 and then limits each colour to its alpha, so the result stays validly
  // premultiplied.
  std::string script = "W, H = " + std::to_string(w) + ", " + std::to_string(h) + "\npx = [" + input.str() + R"(]
def ch(p, c): return (p >> (8 * c)) & 255
def box(src, k):
    r = k // 2
    out = []
    for y in range(H):
        for x in range(W):
            v = 0
            for c in range(4):
                s = 0
                for yy in range(y - r, y + r + 1):
                    for xx in range(x - r, x + r + 1):
                        s += ch(src[min(max(yy, 0), H - 1) * W + min(max(xx, 0), W - 1)], c)
                v |= ((s + k * k // 2) // (k * k)) << (8 * c)
            out.append(v)
    return out
b = box(box(box(px, 11), 11), 11)
# Luma-weight saturation (blue, green, red, alpha order), fixed point / 256.
s = 1.8
lum = [0.0722, 0.7152, 0.2126]
M = [[0] * 4 for _ in range(4)]
for i in range(3):
    for o in range(3):
        M[i][o] = lum[i] - lum[i] * s + (s if i == o else 0)
M[3][3] = 1
F = [[int(math.floor(abs(v) * 256 + 0.5)) * (1 if v >= 0 else -1) for v in row] for row in M]
sat = []
for p in px:
    res = []
    for o in range(4):
        t = sum(ch(p, i) * F[i][o] for i in range(4))
        q = (t + 128) // 256 if t >= 0 else -((-t + 128) // 256)
        res.append(min(max(q, 0), 255))
    for o in range(3): res[o] = min(res[o], res[3])
    sat.append(res[0] | res[1] << 8 | res[2] << 16 | res[3] << 24)
print('\n'.join(str(v) for v in b + sat))
)";
  EXPECT_EQ(runPython(dir, "import math\n" + script), ours.str());
}

TEST(ImageBlur, EffectsKeepSizeAndScaleAndRefuseEmptyImages) {
  ScreenScale scale(2);
  auto photo = solid(1000, 600, 0xFF3366CC);
  // The photo shrinks to 50x30 points, which at screen scale 2 is 100x60 pixels; the last pixel is
  // therefore (99, 59).
  auto backdrop = UIImageDrawing::applyRuxiEffect(photo);
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(backdrop->size(), (ui::Size{50, 30}));
  EXPECT_EQ(backdrop->scale(), 2);
  // A flat colour stays flat under the blur; the saturation and the black tint
  // at 0.3 darken it uniformly.
  EXPECT_EQ(backdrop->rgbaAt(0, 0), backdrop->rgbaAt(99, 59));
  EXPECT_EQ(backdrop->rgbaAt(0, 0), backdrop->rgbaAt(50, 30));

  // No blur, no saturation change, no tint: a redrawn copy at the screen scale.
  std::mt19937 rng(1);
  Rgba random = imagestest::randomPicture(rng, 8, 6, true);
  // The source has the same scale as the screen, so redrawing maps pixel to pixel and the copy can
  // be compared exactly.
  auto source = ui::Image::fromRGBA(8, 6, random.pixels.data(), 2);
  auto copy =
      UIImageDrawing::applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(source, 0, nullptr, 1, nullptr);
  ASSERT_TRUE(copy);
  // A new object must come back even when there is nothing to change, with the same pixels.
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->pixels(), source->pixels());

  // Less than a point on a side: nil.
  EXPECT_EQ(UIImageDrawing::applyBlurWithRadiusTintColorSaturationDeltaFactorMaskImage(solid(1, 10, 0xFF000000, 2), 3,
                                                                                       nullptr, 1.8, nullptr),
            nullptr);
  for (auto* effect :
       {&UIImageDrawing::applyLightEffect, &UIImageDrawing::applyExtraLightEffect, &UIImageDrawing::applyDarkEffect}) {
    auto out = effect(solid(40, 20, 0xFF102030));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), (ui::Size{40, 20}));
  }
  // The tint preset keeps the colour's components at alpha 0.6: grey 1 over
  // black gives 0.6 white.
  auto tinted = UIImageDrawing::applyTintEffectWithColor(solid(20, 20, 0xFF000000), ui::Color::gray(1, 0.1));
  // 0.6 * 255 = 153, which is 0x99. The colour's own alpha of 0.1 plays no part in the result.
  EXPECT_EQ(tinted->rgbaAt(5, 5), 0x999999FFu);
}

}  // namespace
