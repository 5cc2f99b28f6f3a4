// Measuring texts by UI type and by font (fixed metrics: CJK 1 em, Latin 0.5 em,
// digits 0.6 em, blanks 0.25 em), label heights, and highlighted texts.
#include <gtest/gtest.h>

#include <string>

#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/FWTheme.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/NSAttributedString+JX.h"
#include "QVCore/VyCore/Core/Theme/NSString+AttributeString.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIImage+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

using fnd::Value;
namespace H = NSStringVyLabelHeight;
namespace S = NSStringTheme;

namespace {

// Checks that a type path such as "|T|Any" finds its font, colour, image and line count, and that
// texts are measured and coloured from them. Set-up swaps the theme's settings for a small
// dictionary and keeps a font of the same 14 points with its line height. The tests then state
// expected heights as multiples of that line, whether the text was measured by type or by font.
// Under the fixed metrics a Chinese character is 14 points wide and a Latin letter 7, so the
// wrapping can be worked out by hand.
class ThemedViewsTest : public themetest::ThemeTest {
 protected:
  void SetUp() override {
    ThemeTest::SetUp();
    // This has to follow the base set-up, which sets the theme name and so starts a fresh theme
    // object; settings put in earlier would not be the ones looked up.
    FWThemeCenter::getInstance()->theme()->setSettingsDict(Value::dict({
        {"T", Value::dict({
                  {"Two", Value::dict({{"TextFont", Value::dict({{"Size", 14}})}, {"TextLineNumber", 2}})},
                  {"Any", Value::dict({{"TextFont", Value::dict({{"Size", 14}})},
                                       {"NormalTextColor", Value::dict({{"Selector", "ruxiRedColor"}})},
                                       {"NormalImage", Value::dict({{"ImageName", "navi_addruxi_add"}})}})},
              })},
    }));
    font14 = ui::Font::systemFont(14);
    line = font14->lineHeight();
  }
  ui::FontRef font14;
  double line = 0;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST_F(ThemedViewsTest, ValuesOfAType) {
  EXPECT_EQ(UIFontTheme::fontWithThemeUIType("|T|Any")->pointSize(), 14);
  // A path with no entry falls back to a value rather than failing: 12 points for the font here,
  // and the clear colour below.
  EXPECT_EQ(UIFontTheme::fontWithThemeUIType("|T|None")->pointSize(), 12);
  EXPECT_TRUE(ui::colorsEqual(UIColorTheme::colorWithThemeUIType("|T|Any"), UIColorRUXI::ruxiRedColor()));
  EXPECT_TRUE(ui::colorsEqual(UIColorTheme::colorWithThemeUIType("|T|None"), ui::Color::clearColor()));
  EXPECT_NE(UIImageTheme::imageWithThemeUIType("|T|Any"), nullptr);
  EXPECT_EQ(UIImageTheme::imageNameWithThemeUIType("|T|Any"), "navi_addruxi_add");
  EXPECT_EQ(UILabelTheme::lineNumberWithThemeUIType("|T|Two"), 2u);
  // Zero stands for "no TextLineNumber given", as Any has none.
  EXPECT_EQ(UILabelTheme::lineNumberWithThemeUIType("|T|Any"), 0u);
}

TEST_F(ThemedViewsTest, MeasuringByTypeCapsLinesAndHeights) {
  EXPECT_DOUBLE_EQ(S::widthWithThemeUIType("你好ab", "|T|Any"), 14 * 2 + 7 * 2);
  // Two characters a line within 30 points: ten characters make five lines.
  std::string ten = repeat("你", 10);
  EXPECT_DOUBLE_EQ(S::sizeWithThemeUITypeConstrainedWidth(ten, "|T|Any", 30).height, 5 * line);
  EXPECT_DOUBLE_EQ(S::sizeWithThemeUITypeConstrainedWidth(ten, "|T|Any", 30).width, 28);
  // Five lines are needed but Two allows 2, and the height is rounded up by ceilSingle.
  EXPECT_EQ(S::heightWithThemeUITypeConstrainedWidth(ten, "|T|Two", 30), ui::ceilSingle(2 * line));
  // The line count is an upper limit: a single character still measures one line, not two.
  EXPECT_EQ(S::heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth("你", "|T|Two", 30), ui::ceilSingle(line));
  // Without a line count, 50 lines at most; the plain size stops at 10000 points.
  std::string many = repeat("你", 2000);
  // At 14 points wide each character takes its own line, so 2000 lines are cut to 50.
  EXPECT_NEAR(S::sizeConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(many, "|T|Any", 14).height, 50 * line,
              1e-6);
  double capped = S::sizeWithThemeUITypeConstrainedWidth(many, "|T|Any", 14).height;
  // Only whole lines are counted below the limit, so the result may fall short of 10000 by less
  // than one line.
  EXPECT_LE(capped, 10000);
  EXPECT_GT(capped, 10000 - line);
}

TEST_F(ThemedViewsTest, MeasuringWithAFont) {
  EXPECT_EQ(H::heightWithFontConstrainedWidth("你好", font14, 100), ui::ceilSingle(line));
  // Clip does not stop the wrapping here: six characters, two to a line, still give three lines.
  EXPECT_EQ(H::heightWithFontConstrainedWidthLineBreakMode("你好你好你好", font14, 30, ui::LineBreakMode::Clip),
            ui::ceilSingle(3 * line));
  EXPECT_EQ(H::heightWithFontConstrainedWidthNumberOfLines("你好你好你好", font14, 30, 2), ui::ceilSingle(2 * line));
  // A count of 0 gives no height at all in this function, unlike the by-type measuring above,
  // where a missing count allows 50 lines.
  EXPECT_EQ(H::heightWithFontConstrainedWidthNumberOfLines("你好你好你好", font14, 30, 0), 0);
  EXPECT_EQ(
      H::lineNumbersWithFontConstrainedWidthLineBreakMode("你好你好你好", font14, 30, ui::LineBreakMode::WordWrap), 3);
  EXPECT_EQ(H::widthWithFontConstrainedheight("ab你", font14, line), 28);  // 7 + 7 + 14
  // A null font measures as zero in these helpers instead of failing.
  EXPECT_EQ(H::widthWithFontConstrainedheight("ab你", nullptr, line), 0);
  EXPECT_EQ(H::realSizeWithFontConstrainedToSize("ab", nullptr, {100, 100}), (ui::Size{0, 0}));
  // The result is the space the text takes, 7 + 7 wide and one line high, not the 100 x 100 it was
  // offered.
  EXPECT_EQ(H::realSizeWithFontConstrainedToSize("ab", font14, {100, 100}), (ui::Size{14, line}));
  EXPECT_EQ(H::heightWithFontConstrainedWidth("ab", nullptr, 100), 0);
}

TEST_F(ThemedViewsTest, LabelHeightsAreWholeLinesOfTheFont) {
  auto label = std::make_shared<ui::Label>(ui::Rect{5, 6, 100, 1});
  label->setFont(font14);
  UILabelTheme::trimHeightWithLineNumber(*label, 3);
  // The line height is rounded up first and then multiplied, so three lines are three equal whole
  // heights; origin and width stay as they were.
  EXPECT_EQ(label->frame(), (ui::Rect{5, 6, 100, 3 * UIFontTools::ceilLineHeight(*font14)}));
  UILabelTheme::trimHeight(*label);
  EXPECT_EQ(label->frame().height(), UIFontTools::ceilLineHeight(*font14));
  // The label is not in a window yet, so it does not count as visible; adding it to the fixture's
  // key window changes that.
  EXPECT_FALSE(UIViewThemeAdditions::isVisible(*label));
  window->addSubview(label);
  EXPECT_TRUE(UIViewThemeAdditions::isVisible(*label));
}

TEST_F(ThemedViewsTest, AttributedMeasuring) {
  auto attrs = NSStringAttributeString::attributedStringDictionaryFromTheme("|T|Any");
  EXPECT_EQ(attrs.font->pointSize(), 14);
  EXPECT_TRUE(ui::colorsEqual(attrs.foregroundColor, UIColorRUXI::ruxiRedColor()));
  ASSERT_TRUE(attrs.paragraphStyle);
  EXPECT_EQ(attrs.paragraphStyle->alignment, ui::TextAlignment::Left);
  EXPECT_EQ(attrs.paragraphStyle->lineBreakMode, ui::LineBreakMode::WordWrap);
  // Six characters at two a line make 3 lines, and this height is not rounded up, so it is
  // compared with the bare multiple.
  EXPECT_DOUBLE_EQ(NSStringAttributeString::boundingHeightForUITypeWidth("你好你好你好", "|T|Any", 30), 3 * line);
  EXPECT_DOUBLE_EQ(NSStringAttributeString::boundingSizeForUITypeWidth("你好", "|T|Any", 30).width, 28);
  EXPECT_DOUBLE_EQ(NSStringAttributeStringHeight::heightWithFontForWidthForColor("你好你好", font14, 30, nullptr),
                   2 * line);
  // Right gives 1 and Center 2, and Justified shares 4 with Natural, so the number alone cannot
  // tell those two apart. Both helpers must agree on each row.
  struct Case {
    ui::TextAlignment in;
    int out;
  } cases[] = {{ui::TextAlignment::Left, 0},
               {ui::TextAlignment::Center, 2},
               {ui::TextAlignment::Right, 1},
               {ui::TextAlignment::Justified, 4},
               {ui::TextAlignment::Natural, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(NSStringAttributeString::ctTextAlignmentFromAlignment(c.in), c.out);
    EXPECT_EQ(NSStringAttributeStringHeight::ctTextAlignmentFromAlignment(c.in), c.out);
  }
}

TEST_F(ThemedViewsTest, HighlightedNumbersInAFormattedText) {
  auto s = NSAttributedStringJX::attributedStringWithFormatString("共%d人，评分%.1f，%@", 12, 4.56, "好");
  EXPECT_EQ(s.string(), "共12人，评分4.6，好");
  auto yellow = UIColorJX::JXYellowColor();
  ui::TextRange range;
  const auto& count = s.attributesAt(1, &range);
  // Ranges count characters, not UTF-8 bytes: "12" starts after one Chinese character, and "4.6"
  // starts at 7 after "共12人，评分".
  EXPECT_EQ(range, (ui::TextRange{1, 2}));
  EXPECT_TRUE(ui::colorsEqual(count.foregroundColor, yellow));
  EXPECT_EQ(count.font->pointSize(), 28);
  const auto& score = s.attributesAt(7, &range);
  EXPECT_EQ(range, (ui::TextRange{7, 3}));
  EXPECT_TRUE(ui::colorsEqual(score.foregroundColor, yellow));
  // Text outside the converted values carries no colour of its own.
  EXPECT_EQ(s.attributesAt(0).foregroundColor, nullptr);

  // A conversion at the very start is not looked for.
  auto first = NSAttributedStringJX::attributedStringWithFormatString("%d分", 5);
  EXPECT_EQ(first.attributesAt(0).foregroundColor, nullptr);
  // "%f" writes its value without decimals.
  auto plainF = NSAttributedStringJX::attributedStringWithFormatString("约%f米", 2.0);
  EXPECT_TRUE(ui::colorsEqual(plainF.attributesAt(1).foregroundColor, yellow));
}

TEST_F(ThemedViewsTest, EditTextGreysItsTailFromTheLastPlus) {
  auto s = NSAttributedStringJX::attributedStringForEditWithFormatString("标题+a+12");
  ui::TextRange range;
  const auto& tail = s.attributesAt(5, &range);
  // The characters are 标0 题1 +2 a3 +4 1 at 5 and 2 at 6, so the last plus is at 4 and the tail has
  // length 3, plus included. Asking at index 5 still reports the whole run from 4.
  EXPECT_EQ(range, (ui::TextRange{4, 3}));
  EXPECT_TRUE(ui::colorsEqual(tail.foregroundColor, ui::Color::lightGrayColor()));
  EXPECT_EQ(tail.font->pointSize(), 17);
  EXPECT_EQ(s.attributesAt(0).foregroundColor, nullptr);
  auto leading = NSAttributedStringJX::attributedStringForEditWithFormatString("+12");
  // With its only plus at index 0 the text is left as a single unstyled run.
  EXPECT_EQ(leading.runs().size(), 1u);
  EXPECT_EQ(leading.attributesAt(0).foregroundColor, nullptr);
}
