#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Button.h"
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
  EXPECT_TRUE(near(shot->rgbaAt(52, 30), 0, 255, 0));   // the left border
  EXPECT_TRUE(near(shot->rgbaAt(70, 30), 255, 255, 255));  // inside stays clear
  EXPECT_TRUE(near(shot->rgbaAt(50, 10), 255, 255, 255));  // the rounded corner
  EXPECT_TRUE(near(shot->rgbaAt(40, 58), 0, 0, 0));   // a tip of the diamond, above the square's edge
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
  EXPECT_TRUE(near(shot->rgbaAt(50, 50), 255, 255, 255, 0));   // row 10
  EXPECT_TRUE(near(shot->rgbaAt(50, 150), 0, 0, 0, 0));        // row 11
  EXPECT_TRUE(near(shot->rgbaAt(160, 110), 0, 0, 0, 0));       // the child that reaches in
  EXPECT_FALSE(near(shot->rgbaAt(295, 320), 255, 255, 255, 0));  // the shadow that falls in
}
