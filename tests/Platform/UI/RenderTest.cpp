#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/TextMeasurer.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class RenderTest : public uitest::UITest {};

int channel(uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

bool near(uint32_t rgba, int r, int g, int b, int tol = 3) {
  return std::abs(channel(rgba, 24) - r) <= tol && std::abs(channel(rgba, 16) - g) <= tol &&
         std::abs(channel(rgba, 8) - b) <= tol;
}

}  // namespace

TEST_F(RenderTest, PaintsAThemedLookingTreeToPng) {
  TextMeasurer::useBackend(TextMeasurer::Backend::Pango);
  auto root = std::make_shared<View>(Rect{0, 0, 200, 200});
  root->setBackgroundColor(Color::whiteColor());
  window->addSubview(root);

  auto label = std::make_shared<Label>(Rect{10, 10, 180, 40});
  label->setText("你好世界");
  label->setFont(Font::systemFont(24));
  label->setTextColor(Color::blackColor());
  root->addSubview(label);

  // A button whose background is a stretchable brand-red image.
  auto red = Image::filled({10, 10}, 218 / 255.0, 55 / 255.0, 42 / 255.0, 1)->stretchable(5, 5);
  auto button = std::make_shared<Button>(Rect{20, 100, 160, 44});
  button->setBackgroundImage(red, ControlState::Normal);
  button->setTitle("发布", ControlState::Normal);
  root->addSubview(button);

  // An image with rounded corners.
  auto iv = std::make_shared<ImageView>(Image::filled({40, 40}, 0, 0, 1, 1));
  iv->setFrame({150, 150, 40, 40});
  iv->layer().setCornerRadius(20);
  iv->setClipsToBounds(true);
  root->addSubview(iv);

  testsupport::TempDir dir;
  ASSERT_TRUE(Renderer::renderToPNG(*window, dir.file("tree.png"), 2));
  auto shot = Image::fromFile(dir.file("tree.png"));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->pixelWidth(), 640);
  auto at = [&](double x, double y) { return shot->rgbaAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); };

  // Brand red where the button is (away from its white title).
  EXPECT_TRUE(near(at(25, 105), 218, 55, 42));
  EXPECT_TRUE(near(at(175, 140), 218, 55, 42));
  // Text pixels inside the label's frame, none just above it.
  int dark = 0;
  for (int y = 20; y < 100; ++y)
    for (int x = 20; x < 380; ++x)
      if (channel(shot->rgbaAt(x, y), 24) < 100) ++dark;
  EXPECT_GT(dark, 200);
  for (int x = 0; x < 400; ++x) EXPECT_TRUE(near(shot->rgbaAt(x, 5), 255, 255, 255, 0));
  // The rounded image: blue in the middle, white beyond the curve in its corner.
  EXPECT_TRUE(near(at(170, 170), 0, 0, 255));
  EXPECT_TRUE(near(at(151, 151), 255, 255, 255));
}

TEST_F(RenderTest, HiddenAndTransparentViewsAreSkippedAndAlphaBlends) {
  auto root = std::make_shared<View>(Rect{0, 0, 40, 20});
  root->setBackgroundColor(Color::whiteColor());
  window->addSubview(root);
  auto hidden = std::make_shared<View>(Rect{0, 0, 20, 20});
  hidden->setBackgroundColor(Color::blackColor());
  hidden->setHidden(true);
  root->addSubview(hidden);
  auto half = std::make_shared<View>(Rect{20, 0, 20, 20});
  half->setBackgroundColor(Color::blackColor());
  half->setAlpha(0.5);
  root->addSubview(half);
  auto shot = Renderer::render(*root, 1);
  EXPECT_TRUE(near(shot->rgbaAt(5, 5), 255, 255, 255, 0));
  EXPECT_TRUE(near(shot->rgbaAt(30, 10), 128, 128, 128, 2));
}

TEST_F(RenderTest, PatternBackgroundsBordersAndTransforms) {
  auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
  root->setBackgroundColor(Color::whiteColor());
  // A 2 x 1 pattern: a red column then a blue one, tiled from the view's origin.
  uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
  auto tiled = std::make_shared<View>(Rect{10, 10, 20, 20});
  tiled->setBackgroundColor(Color::pattern(Image::fromRGBA(2, 1, px)));
  root->addSubview(tiled);
  // A green border 4 points wide around a clear box with rounded corners.
  auto boxed = std::make_shared<View>(Rect{50, 10, 40, 40});
  boxed->layer().setBorderWidth(4);
  boxed->layer().setBorderColor(Color::rgb(0, 1, 0));
  boxed->layer().setCornerRadius(8);
  root->addSubview(boxed);
  // A black square turned by 45 degrees around its centre.
  auto turned = std::make_shared<View>(Rect{30, 60, 20, 20});
  turned->setBackgroundColor(Color::blackColor());
  turned->setTransform(AffineTransform::rotation(M_PI / 4));
  root->addSubview(turned);

  auto shot = Renderer::render(*root, 1);
  EXPECT_TRUE(near(shot->rgbaAt(10, 15), 255, 0, 0));
  EXPECT_TRUE(near(shot->rgbaAt(11, 15), 0, 0, 255));
  EXPECT_TRUE(near(shot->rgbaAt(52, 30), 0, 255, 0));      // the left border
  EXPECT_TRUE(near(shot->rgbaAt(70, 30), 255, 255, 255));  // inside stays clear
  EXPECT_TRUE(near(shot->rgbaAt(50, 10), 255, 255, 255));  // the rounded corner
  EXPECT_TRUE(near(shot->rgbaAt(40, 58), 0, 0, 0));        // a tip of the diamond, above the square's edge
  EXPECT_TRUE(near(shot->rgbaAt(31, 61), 255, 255, 255));  // the square's corner is empty now
}

namespace {

class CountingView : public View {
 public:
  using View::View;
  int draws = 0;
  void drawRect(GraphicsContext&, const Rect&) override { ++draws; }
};

}  // namespace

TEST_F(RenderTest, ViewsOutsideTheDrawnAreaAreNotPaintedButWhatReachesInIs) {
  // A clipping list of 200 rows, 100 pt each, scrolled so rows 10-14 show.
  auto list = std::make_shared<View>(Rect{0, 0, 100, 500});
  list->setClipsToBounds(true);
  list->setBounds({0, 1000, 100, 500});
  std::vector<std::shared_ptr<CountingView>> rows;
  for (int i = 0; i < 200; ++i) {
    auto row = std::make_shared<CountingView>(Rect{0, i * 100.0, 100, 100});
    row->setBackgroundColor(i % 2 ? Color::blackColor() : Color::whiteColor());
    list->addSubview(row);
    rows.push_back(row);
  }
  auto root = std::make_shared<View>(Rect{0, 0, 300, 500});
  root->setBackgroundColor(Color::whiteColor());
  root->addSubview(list);

  // Beside it: a non-clipping holder outside the picture whose child reaches in,
  // and a view just outside whose shadow falls in.
  auto holder = std::make_shared<CountingView>(Rect{400, 0, 50, 50});
  auto child = std::make_shared<View>(Rect{-250, 100, 20, 20});  // at x 150
  child->setBackgroundColor(Color::blackColor());
  holder->addSubview(child);
  root->addSubview(holder);
  auto shadowed = std::make_shared<View>(Rect{300, 300, 50, 50});
  shadowed->setBackgroundColor(Color::whiteColor());
  shadowed->layer().setShadowColor(Color::blackColor());
  shadowed->layer().setShadowOpacity(1);
  shadowed->layer().setShadowOffset({-10, 0});
  root->addSubview(shadowed);

  auto shot = Renderer::render(*root, 1);
  int drawn = 0;
  for (int i = 0; i < 200; ++i) {
    if (rows[i]->draws) {
      ++drawn;
      EXPECT_GE(i, 10);
      EXPECT_LE(i, 14);
    }
  }
  EXPECT_EQ(drawn, 5);
  EXPECT_EQ(holder->draws, 0);
  EXPECT_TRUE(near(shot->rgbaAt(50, 50), 255, 255, 255, 0));     // row 10
  EXPECT_TRUE(near(shot->rgbaAt(50, 150), 0, 0, 0, 0));          // row 11
  EXPECT_TRUE(near(shot->rgbaAt(160, 110), 0, 0, 0, 0));         // the child that reaches in
  EXPECT_FALSE(near(shot->rgbaAt(295, 320), 255, 255, 255, 0));  // the shadow that falls in
}

// A resized image on whole device pixels is drawn from a kept rendering. For
// random bitmaps, sizes, places and alphas: the first drawing (which makes the
// rendering) and the second (which reuses it) are the same pixels; moving the
// place by whole pixels moves the picture exactly (what a scroll that moves
// kept pixels relies on); and the picture is cairo's own filtered drawing of
// the bitmap, up to the rounding of where the filter samples (pixman samples
// in 16.16 fixed point, so the two ways round a sample place differently).
TEST_F(RenderTest, KeptScaledImagesAreExactAndPlaceIndependent) {
  std::srand(7);
  const int W = 200, H = 200;
  for (int round = 0; round < 12; ++round) {
    int sw = 8 + std::rand() % 90, sh = 8 + std::rand() % 90;
    std::vector<uint32_t> px(static_cast<size_t>(sw) * sh);
    for (auto& p : px) {
      uint32_t a = static_cast<uint32_t>(std::rand() % 256);
      auto c = [&] { return static_cast<uint32_t>(std::rand() % (a + 1)); };  // premultiplied
      p = (a << 24) | (c() << 16) | (c() << 8) | c();
    }
    ImageRef img = Image::fromPixels(sw, sh, px, 1);
    // Device size and place: points at scale 2 on whole pixels.
    double w = (4 + std::rand() % 120) / 2.0, h = (4 + std::rand() % 120) / 2.0;
    double x = (std::rand() % 40) / 2.0, y = (std::rand() % 40) / 2.0;
    double alpha = round % 3 == 0 ? 0.5 : 1.0;
    SCOPED_TRACE(::testing::Message() << "round " << round << " " << sw << "x" << sh << " -> " << w << "x" << h
                                      << " at " << x << "," << y << " alpha " << alpha);
    auto reference = [&] {
      cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
      cairo_t* cr = cairo_create(t);
      cairo_scale(cr, 2, 2);
      cairo_surface_t* src = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                                 CAIRO_FORMAT_ARGB32, sw, sh, sw * 4);
      cairo_rectangle(cr, x, y, w, h);
      cairo_clip(cr);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(src);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, sw / w, sh / h);
      cairo_matrix_translate(&m, -x, -y);
      cairo_pattern_set_matrix(p, &m);
      cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
      cairo_set_source(cr, p);
      cairo_paint_with_alpha(cr, alpha);
      cairo_pattern_destroy(p);
      cairo_surface_destroy(src);
      cairo_destroy(cr);
      cairo_surface_flush(t);
      std::vector<uint32_t> out(static_cast<size_t>(W) * H);
      std::memcpy(out.data(), cairo_image_surface_get_data(t), out.size() * 4);
      cairo_surface_destroy(t);
      return out;
    };
    auto ours = [&](double dx, double dy) {
      ImageContext ctx({W / 2.0, H / 2.0}, false, 2);
      ctx.context().drawImage(*img, {x + dx, y + dy, w, h}, alpha);
      return ctx.image()->pixels();
    };
    std::vector<uint32_t> first = ours(0, 0), again = ours(0, 0), moved = ours(3.5, 1);
    EXPECT_TRUE(first == again);
    // Moved by 7 x 2 device pixels.
    size_t movedDiffer = 0;
    for (int py = 0; py + 2 < H; ++py)
      for (int pxl = 0; pxl + 7 < W; ++pxl)
        if (first[static_cast<size_t>(py) * W + pxl] != moved[static_cast<size_t>(py + 2) * W + pxl + 7]) ++movedDiffer;
    EXPECT_EQ(movedDiffer, 0u);
    std::vector<uint32_t> want = reference();
    int maxDelta = 0;
    for (size_t i = 0; i < first.size(); ++i)
      for (int k = 0; k < 32; k += 8)
        maxDelta = std::max(maxDelta,
                            std::abs(static_cast<int>((first[i] >> k) & 255) - static_cast<int>((want[i] >> k) & 255)));
    EXPECT_LE(maxDelta, 2);
  }
}

namespace {

// Boxes (inclusive device pixels) of the dark ink of a black-on-white picture
// inside a pixel rectangle: rows with ink grouped into bands (lines of text),
// and within a band, columns with ink grouped into blobs (glyphs, dots).
struct InkBox {
  int x0, y0, x1, y1;
  int height() const { return y1 - y0 + 1; }
};

bool inkAt(const Image& shot, int x, int y) { return channel(shot.rgbaAt(x, y), 24) < 128; }

std::vector<InkBox> inkBands(const Image& shot, const InkBox& in) {
  std::vector<InkBox> bands;
  bool open = false;
  for (int y = in.y0; y <= in.y1; ++y) {
    bool ink = false;
    for (int x = in.x0; x <= in.x1 && !ink; ++x) ink = inkAt(shot, x, y);
    if (ink && !open) bands.push_back({in.x0, y, in.x1, y});
    if (ink) bands.back().y1 = y;
    open = ink;
  }
  return bands;
}

std::vector<InkBox> inkBlobs(const Image& shot, const InkBox& band) {
  std::vector<InkBox> blobs;
  bool open = false;
  for (int x = band.x0; x <= band.x1; ++x) {
    int top = -1, bottom = -1;
    for (int y = band.y0; y <= band.y1; ++y)
      if (inkAt(shot, x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top >= 0 && !open) blobs.push_back({x, top, x, bottom});
    if (top >= 0)
      blobs.back() = {blobs.back().x0, std::min(blobs.back().y0, top), x, std::max(blobs.back().y1, bottom)};
    open = top >= 0;
  }
  return blobs;
}

}  // namespace

// Text drawn into a rect shows the lines that fit its height, the last ending in
// "…", and nothing outside the rect; checked on the drawn pixels: two lines of
// strokes in a rect two and a half lines high, the second ending in three dots.
TEST_F(RenderTest, TextInARectDrawsTheLinesThatFitTheLastEndingInAnEllipsis) {
  TextMeasurer::useBackend(TextMeasurer::Backend::Pango);
  auto font = Font::systemFont(14);
  const double scale = 2;
  const Rect r{20, 20, 100, std::floor(font->lineHeight() * 2.5)};
  struct Case {
    const char* name;
    LineBreakMode mode;
    bool dots;  // the last line ends in "…"
  };
  for (const Case& c : {Case{"tail", LineBreakMode::TruncateTail, true},
                        Case{"word wrap", LineBreakMode::WordWrap, false}, Case{"clip", LineBreakMode::Clip, false}}) {
    SCOPED_TRACE(c.name);
    ImageContext ic({200, 160}, true, scale);
    ic.context().fillRect({0, 0, 200, 160}, *Color::whiteColor());
    ic.context().drawString(std::string(300, 'l'), *font, *Color::blackColor(), r, TextAlignment::Left, c.mode);
    auto shot = ic.image();
    const InkBox in{static_cast<int>(r.minX() * scale), static_cast<int>(r.minY() * scale),
                    static_cast<int>(r.maxX() * scale) - 1, static_cast<int>(r.maxY() * scale) - 1};
    // Nothing outside the rect.
    int outside = 0;
    for (int y = 0; y < shot->pixelHeight(); ++y)
      for (int x = 0; x < shot->pixelWidth(); ++x)
        if ((x < in.x0 || x > in.x1 || y < in.y0 || y > in.y1) && channel(shot->rgbaAt(x, y), 24) < 250) ++outside;
    EXPECT_EQ(outside, 0);
    // Two lines inside.
    auto bands = inkBands(*shot, in);
    ASSERT_EQ(bands.size(), 2u);
    auto last = inkBlobs(*shot, bands.back());
    ASSERT_GE(last.size(), 4u);
    int stroke = last.front().height();  // an "l"
    EXPECT_GT(stroke, 2 * scale * 5);
    size_t n = last.size();
    if (c.dots) {
      for (size_t i = n - 3; i < n; ++i) EXPECT_LT(last[i].height(), stroke / 3) << "blob " << i;
      EXPECT_EQ(last[n - 4].height(), stroke);
    } else {
      for (const auto& b : last) EXPECT_EQ(b.height(), stroke);
    }
  }
}

// An emoji in a caption is drawn from the colour emoji font: a yellow thumb
// after the black characters, where a missing font would leave a box drawn in
// the text's own black.
TEST_F(RenderTest, AnEmojiInACaptionDrawsInColour) {
  TextMeasurer::useBackend(TextMeasurer::Backend::Pango);
  auto font = Font::systemFont(24);
  const double scale = 2;
  ImageContext ic({160, 40}, true, scale);
  ic.context().fillRect({0, 0, 160, 40}, *Color::whiteColor());
  ic.context().drawString("好听\U0001F44D", *font, *Color::blackColor(), {0, 0, 160, 40}, TextAlignment::Left,
                          LineBreakMode::Clip);
  auto shot = ic.image();
  auto yellow = [](uint32_t p) { return channel(p, 24) > 200 && channel(p, 16) > 140 && channel(p, 8) < 110; };
  auto colourful = [](uint32_t p) {
    int r = channel(p, 24), g = channel(p, 16), b = channel(p, 8);
    return std::max({r, g, b}) - std::min({r, g, b}) > 40;
  };
  // The two characters take 48 points; the emoji follows them.
  int yellowAfter = 0, colourfulBefore = 0, inkBefore = 0;
  for (int y = 0; y < shot->pixelHeight(); ++y)
    for (int x = 0; x < shot->pixelWidth(); ++x) {
      uint32_t p = shot->rgbaAt(x, y);
      if (x < 46 * scale) {
        colourfulBefore += colourful(p);
        inkBefore += channel(p, 24) < 128;
      } else if (x >= 48 * scale) {
        yellowAfter += yellow(p);
      }
    }
  EXPECT_GT(inkBefore, 200) << "the black characters";
  EXPECT_EQ(colourfulBefore, 0);
  // Most of a glyph about 24 points square at scale 2 is the thumb's yellow.
  EXPECT_GT(yellowAfter, 24 * 24 * 4 / 4) << "the emoji in colour";
}
