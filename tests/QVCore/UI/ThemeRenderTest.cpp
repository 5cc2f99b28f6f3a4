// A small themed view tree painted through pango and cairo: the pixels are
// where the theme says.
#include <gtest/gtest.h>

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/UIImage+JX.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

using themetest::near;
using ui::Rect;

namespace {
class ThemeRenderTest : public themetest::ThemeTest {};
}  // namespace

TEST_F(ThemeRenderTest, AThemedTreeRendersWhereItsTypesSay) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  auto root = std::make_shared<ui::View>(Rect{0, 0, 200, 200});
  root->setBackgroundColor(ui::Color::whiteColor());
  window->addSubview(root);

  auto label = std::make_shared<ui::Label>(Rect{10, 10, 180, 40});
  label->setText("你好，世界");
  UILabelTheme::setThemeUIType(*label, "|Root|Feeds|AuthorNameLabel");
  root->addSubview(label);

  // The default red button: a stretchable brand-red background.
  auto button = std::make_shared<ui::Button>(Rect{20, 100, 160, 44});
  UIButtonTheme::setThemeUIType(*button, "|Root|Button|DefaultRedButton");
  button->setTitle("发布", ui::ControlState::Normal);
  root->addSubview(button);
  ASSERT_NE(button->backgroundImageForState(ui::ControlState::Normal), nullptr);

  auto image = std::make_shared<ui::ImageView>(Rect{150, 150, 40, 40});
  image->setImage(UIImageJX::jxImageWithColor(UIColorJX::JXYellowColor()));
  image->layer().setCornerRadius(20);
  image->setClipsToBounds(true);
  root->addSubview(image);

  testsupport::TempDir dir;
  ASSERT_TRUE(ui::Renderer::renderToPNG(*window, dir.file("themed.png"), 2));
  auto shot = ui::Image::fromFile(dir.file("themed.png"));
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->pixelWidth(), 640);
  auto at = [&](double x, double y) { return shot->rgbaAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); };

  // Brand red across the button, away from its title and rounded corners.
  for (ui::Point p : {ui::Point{26, 106}, ui::Point{174, 138}, ui::Point{40, 122}, ui::Point{160, 122}})
    EXPECT_TRUE(near(at(p.x, p.y), 218, 55, 42)) << p.x << "," << p.y;
  // White title pixels inside the button.
  int white = 0;
  for (int y = 110; y < 134; ++y)
    for (int x = 70; x < 130; ++x)
      if (near(at(x, y), 255, 255, 255, 30)) ++white;
  EXPECT_GT(white, 20);
  // Dark text pixels inside the label's frame (its colour is the near-black of
  // the palette), none above it.
  int dark = 0;
  for (int y = 20; y < 100; ++y)
    for (int x = 20; x < 380; ++x)
      if (themetest::red(shot->rgbaAt(x, y)) < 120) ++dark;
  EXPECT_GT(dark, 150);
  for (int x = 0; x < 400; ++x) EXPECT_TRUE(near(shot->rgbaAt(x, 5), 255, 255, 255, 0));
  // The rounded image: yellow in its middle, white beyond the curve in its corner.
  EXPECT_TRUE(near(at(170, 170), 255, 199, 20));
  EXPECT_TRUE(near(at(151, 151), 255, 255, 255));
}
