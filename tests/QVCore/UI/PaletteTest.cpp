// Named colours and fonts, and colours from and to text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Platform/UI/Geometry.h"

#include "QVCore/VyCore/Core/AppCustomSetting.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Ext.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+JX.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Tools.h"

using ui::Color;
using ui::ColorRef;

namespace {

// The RGB colour of whole-number components as the palettes compute them.
ColorRef rgb(int r, int g, int b, double a = 1) {
  // The division is done in single precision because the exact double 55 / 255 differs slightly
  // from its single-precision value, and the expected components should be the palettes' own.
  return Color::rgb(ui::divideSingle(r, 255), ui::divideSingle(g, 255), ui::divideSingle(b, 255), a);
}

}  // namespace

TEST(PaletteTest, NamedColoursHaveTheirValues) {
  struct Case {
    const char* name;
    // Holds the palette function itself, not its result, so the colour is made in the loop below,
    // where a mismatch is reported under its name.
    std::function<ColorRef()> fn;
    ColorRef expected;
  } cases[] = {
      {"ruxiRedColor", UIColorRUXI::ruxiRedColor, rgb(218, 55, 42)},
      {"ruxiMainColor", UIColorRUXI::ruxiMainColor, rgb(218, 55, 42)},
      {"ZMMainTextColor", AppCustomSetting::ZMMainTextColor, rgb(218, 55, 42)},
      {"ZMHighlightColor", AppCustomSetting::ZMHighlightColor, rgb(53, 40, 40)},
      {"ZMMainColor", AppCustomSetting::ZMMainColor, Color::rgb(0.98, 0.98, 0.98)},
      {"ruxiTextFieldBackgroundColor", UIColorRUXI::ruxiTextFieldBackgroundColor, rgb(243, 241, 239)},
      {"ruxiNavigationBackgroundColor", UIColorRUXI::ruxiNavigationBackgroundColor, rgb(252, 252, 252, 0.99)},
      {"publishBlackColor", UIColorRUXI::publishBlackColor, Color::rgb(0.08, 0.08, 0.09)},
      {"ruxiBlueColor", UIColorRUXI::ruxiBlueColor, Color::blueColor()},
      {"ruxiViewControllerBgColor", UIColorRUXI::ruxiViewControllerBgColor, Color::whiteColor()},
      {"JXPMMineColor (both groups)", UIColorJX::JXPMMineColor, rgb(162, 232, 93)},
      {"JXYellowColor", UIColorJX::JXYellowColor, rgb(255, 199, 20)},
      {"JXMainTabbarColor", UIColorJX::JXMainTabbarColor, Color::rgb(0.95, 0.95, 0.95)},
      {"JXIntroMaskViewDarkColor", UIColorJX::JXIntroMaskViewDarkColor, rgb(40, 38, 42, 0.88)},
      {"JXTextLightWhiteColor", UIColorJX::JXTextLightWhiteColor, Color::lightGrayColor()},
      {"textFiledTextColor", UIColorTheme::textFiledTextColor, rgb(34, 34, 34)},
      {"imageDidLoadColor", UIColorTheme::imageDidLoadColor, Color::whiteColor()},
  };
  for (const auto& c : cases) EXPECT_TRUE(ui::colorsEqual(c.fn(), c.expected)) << c.name;
}

TEST(PaletteTest, GreyFromOneNumberIsOpaqueRgb) {
  auto white = UIColorExt::colorWithGray(255);
  // The colour space matters as well as the value: a colour in the grey space prints through
  // another path in colorString and gives only zeros from RGBA.
  EXPECT_EQ(white->space(), Color::Space::RGB);
  EXPECT_EQ(white->components(), (std::array<double, 4>{1, 1, 1, 1}));
  EXPECT_EQ(UIColorExt::colorWithGray(0)->components(), (std::array<double, 4>{0, 0, 0, 1}));
}

TEST(PaletteTest, ColoursFromParenthesisedText) {
  auto fallback = Color::greenColor();
  EXPECT_TRUE(
      ui::colorsEqual(UIColorTools::colorWithStringDefaultColor("(218,55,42,255)", fallback), rgb(218, 55, 42)));
  // Blanks around a number are ignored and reading stops at the first character that is no digit,
  // so "42x" counts as 42.
  EXPECT_TRUE(
      ui::colorsEqual(UIColorTools::colorWithStringDefaultColor("( 218, 55,42x,255)", fallback), rgb(218, 55, 42)));
  // Missing text returns the fallback object itself, but text that is present and malformed
  // returns null. A caller that passes a fallback must still be ready for null.
  EXPECT_EQ(UIColorTools::colorWithStringDefaultColor(std::nullopt, fallback), fallback);
  // In turn: no parentheses, too few numbers, too many numbers, and no closing parenthesis. The
  // count has to be exactly four.
  for (const char* bad : {"218,55,42,255", "(218,55,42)", "(1,2,3,4,5)", "(218,55,42,255"})
    EXPECT_EQ(UIColorTools::colorWithStringDefaultColor(std::string(bad), fallback), nullptr) << bad;
}

TEST(PaletteTest, ColourTextRoundTripsAndGreyPrintsItsWhiteThrice) {
  EXPECT_EQ(UIColorTools::colorString(*UIColorRUXI::ruxiRedColor()), "(218,55,42,255)");
  EXPECT_EQ(UIColorTools::colorString(*Color::whiteColor()), "(255,255,255,255)");
  // A grey has just a white and an alpha value, so the white is written for all three colours. 0.5
  // * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(UIColorTools::colorString(*Color::gray(0.5, 0.5)), "(128,128,128,128)");
  EXPECT_EQ(UIColorTools::colorString(*Color::clearColor()), "(0,0,0,0)");
  // The fallback is null here, so a text that failed to parse could not pass for the right colour.
  auto back = UIColorTools::colorWithStringDefaultColor(UIColorTools::colorString(*rgb(1, 2, 3, 1)), nullptr);
  EXPECT_TRUE(ui::colorsEqual(back, rgb(1, 2, 3, 1)));
}

TEST(PaletteTest, HexadecimalColours) {
  // Surrounding white space, a 0x or 0X and a # are dropped before the digits are counted. Eight
  // digits are read as alpha, red, green, blue: FFDA372A gives FF = 255, DA = 218, 37 = 55, 2A =
  // 42. Any count other than six or eight in this table gives the clear colour, so the short form
  // #FFF is not expanded.
  struct Case {
    const char* text;
    ColorRef expected;
  } cases[] = {
      {"  #FFDA372A \n", rgb(218, 55, 42)},
      {"ffda372a", rgb(218, 55, 42)},
      {"#DA372A", rgb(218, 55, 42)},  // six digits: opaque
      {"0x80000000", rgb(0, 0, 0, ui::divideSingle(128, 255))},
      {"0X#00FF00", rgb(0, 255, 0)},
      {"#FFF", Color::clearColor()},
      {"#12345", Color::clearColor()},
      {"#1234567", Color::clearColor()},
      {"GG10FF", rgb(0, 16, 255)},  // a pair without a digit reads 0
  };
  for (const auto& c : cases)
    EXPECT_TRUE(ui::colorsEqual(UIColorTools::colorWithHexadecimalARGBColor(c.text), c.expected)) << c.text;
}

TEST(PaletteTest, ComponentsOnlyForFourComponentColours) {
  EXPECT_EQ(UIColorTools::RGBA(*Color::rgb(0.1, 0.2, 0.3, 0.4)), (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
  // White is stored as a grey here, so it yields four zeros, the same answer as a transparent
  // black. The result alone does not tell a caller whether the components were available.
  EXPECT_EQ(UIColorTools::RGBA(*Color::whiteColor()), (std::array<double, 4>{0, 0, 0, 0}));
}

TEST(PaletteTest, FontsAndLineHeights) {
  // The last four rows pin both sides of each step in the length: up to 90 gives size 14, from 91
  // to 3599 gives 12, and from 3600 on gives 10, all bold.
  struct Case {
    ui::FontRef font;
    double size;
    bool bold;
  } cases[] = {
      {UIFontRUXI::ruxiFontHuge(), 17, false},
      {UIFontRUXI::ruxiFontLarge(), 15, false},
      {UIFontRUXI::ruxiFontMiddle(), 13, false},
      {UIFontRUXI::ruxiFontSmall(), 11, false},
      {UIFontRUXI::JXFontLarge(), 16, false},
      {UIFontJX::JXFontLarge(), 16, false},
      {UIFontJX::JXFontHuge(), 19, false},
      {UIFontJX::JXFontSmall(), 10, false},
      {UIFontTheme::textFieldFont(), 15, false},
      {UIFontRUXI::fontWithAudioLength(90), 14, true},
      {UIFontRUXI::fontWithAudioLength(91), 12, true},
      {UIFontRUXI::fontWithAudioLength(3599), 12, true},
      {UIFontRUXI::fontWithAudioLength(3600), 10, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.font->pointSize(), c.size);
    EXPECT_EQ(c.font->isBold(), c.bold);
  }
  for (double size : {10.0, 13.0, 17.0}) {
    auto f = ui::Font::systemFont(size);
    double ceil = UIFontTools::ceilLineHeight(*f);
    // Three checks together fix the value as the smallest whole number not below the line height:
    // it is whole, it is not smaller, and it is less than 1 above.
    EXPECT_EQ(ceil, std::floor(ceil));
    EXPECT_GE(ceil, f->lineHeight());
    EXPECT_LT(ceil - f->lineHeight(), 1);
    // The descender is subtracted, so one given as a negative distance below the baseline adds to
    // the height. This value is not rounded.
    EXPECT_DOUBLE_EQ(UIFontTools::singleLineHeight(*f), f->ascender() - f->descender());
  }
}
