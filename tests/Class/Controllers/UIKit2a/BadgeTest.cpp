// The drawn capsule badge, the second family's image badge and the rest of the
// badge button's rules.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/HJBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// A null colour on either side counts as different, so a missing colour fails the check instead of
// being dereferenced.
bool sameBadgeColour(const ui::ColorRef& a, const ui::ColorRef& b) { return a && b && a->isEqual(*b); }
class BadgeTest : public UIKitTest {};
}  // namespace

// The expected widths follow a threshold, not a plain maximum. In a capsule 14 high, "aa" measures
// 10 and leaves the width at 14, while "12" measures 12 and gives 12 + 7 = 19, and "999" measures
// 18 and gives 18 + 7 = 25. The 7 is half the height.
TEST_F(BadgeTest, CapsuleGrowsOnlyForTextsNearlyAsWideAsItIsHigh) {
  QVBadgeView defaults({0, 0, 8, 8});
  EXPECT_EQ(defaults.font()->pointSize(), 9);
  EXPECT_TRUE(sameBadgeColour(defaults.textColor(), ui::Color::whiteColor()));
  EXPECT_TRUE(sameBadgeColour(defaults.badgeColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_TRUE(sameBadgeColour(defaults.outlineColor(), defaults.badgeColor()));
  EXPECT_FALSE(defaults.outline());

  // Fixed metrics at 10 points: Latin letters 5 wide, digits 6.
  struct Case {
    const char* text;
    double width;
  } cases[] = {{"aa", 14}, {"12", 19}, {"999", 25}, {"   ", 14}, {"\n", 14}};
  for (const auto& c : cases) {
    QVBadgeView badge({3, 4, 14, 14});
    badge.setFont(ui::Font::systemFont(10));
    // Cleared after the font is set, so the flag read below reflects the text change alone.
    badge.clearNeedsDisplay();
    badge.setText(c.text);
    EXPECT_EQ(badge.frame(), (ui::Rect{3, 4, c.width, 14})) << c.text;
    EXPECT_EQ(badge.text(), c.text);
    // Spaces and newlines alone make a text blank: it is stored as given, but asks for no redraw.
    bool blank = std::string(c.text).find_first_not_of(" \n") == std::string::npos;
    EXPECT_EQ(badge.needsDisplay(), !blank) << c.text;
    if (blank) {
      EXPECT_EQ(badge.textSize(), (ui::Size{})) << "a blank text is not measured";
    }
  }
  // The measured size stays that of the last text that was not blank.
  QVBadgeView badge({0, 0, 16, 16});
  // No font is set here, so the default of 9 points applies to the expected width.
  badge.setText("7");
  ui::Size seven = badge.textSize();
  EXPECT_EQ(seven.width, ui::TextMeasurer::current().lineWidth("7", *ui::Font::systemFont(9)));
  badge.setText(" ");
  EXPECT_EQ(badge.textSize(), seven);
}

// Type 3 shows the number, capped at a bare "99"; types 1 and 2 show a dot, whose label is empty.
// Zero hides the badge, and type 4 stays hidden even for 9. A null text in the table means the
// label is not checked.
TEST_F(BadgeTest, ImageBadgeShowsDotsOrCappedNumbersAndHidesForZero) {
  struct Case {
    unsigned long type;
    unsigned long count;
    bool hidden;
    const char* text;
  } cases[] = {{3, 5, false, "5"}, {3, 150, false, "99"}, {3, 100, false, "99"}, {3, 0, true, nullptr},
               {1, 7, false, ""},  {2, 1, false, ""},     {1, 0, true, nullptr}, {4, 9, true, nullptr}};
  for (const auto& c : cases) {
    HJBadgeView badge({100, 20}, c.type);
    badge.setBadgeCount(c.count);
    EXPECT_EQ(badge.isHidden(), c.hidden) << c.type << " " << c.count;
    if (c.text) {
      EXPECT_EQ(badge.badgeLabel()->text(), c.text) << c.type << " " << c.count;
    }
  }
  // The themed size is the natural width; a dot keeps it, a longer text grows
  // sideways around the same centre.
  HJBadgeView small({100, 20}, 1);
  EXPECT_GT(small.side(), 0);
  EXPECT_EQ(small.frame().width(), small.side());
  // The font follows the side, rounded down: a side of 20 would give 16 points.
  EXPECT_EQ(small.badgeLabel()->font()->pointSize(), std::floor(small.side() / 1.2));
  small.setBadgeCount(7);
  EXPECT_EQ(small.frame().width(), small.side());
  HJBadgeView large({100, 20}, 3);
  large.setBadgeString("12345");
  double textWidth = std::ceil(ui::TextMeasurer::current().lineWidth("12345", *large.badgeLabel()->font()));
  // The text gets half the side as padding, with the half rounded up: for a side of 17 that is 17
  // - 8 = 9. The side itself remains the minimum width.
  EXPECT_DOUBLE_EQ(large.frame().width(),
                   std::max(large.side(), textWidth + std::floor(large.side()) - std::floor(large.side() / 2)));
  EXPECT_EQ(large.center(), (ui::Point{100, 20}));
  EXPECT_EQ(large.badgeLabel()->frame().size, large.bounds().size);
  large.setBadgeString(std::nullopt);
  EXPECT_TRUE(large.isHidden());
}

TEST_F(BadgeTest, BadgeButtonCapsInEveryStyleAndShowsEmptyTexts) {
  // Unlike the image badge above, which stops at "99", this button marks the cap with a plus sign.
  auto plus = std::make_shared<QVBadgeButton>(ui::Rect{0, 0, 16, 16}, 3);
  plus->setBadgeCount(100);
  EXPECT_EQ(plus->badgeString(), "99+") << "a count from 100 on is \"99+\" in every style";
  auto plain = std::make_shared<QVBadgeButton>(ui::Rect{0, 0, 16, 16}, 0);
  // An empty string counts as something to show, which differs from the text "0".
  plain->setBadgeString("");
  EXPECT_FALSE(plain->isHidden());
  plain->setBadgeString("0");
  EXPECT_TRUE(plain->isHidden());
  plain->setBadgeString("00");
  EXPECT_FALSE(plain->isHidden()) << "only a single zero digit hides";
  // The dot styles show at once; a UI type of its own makes style 10 and
  // measures with that type.
  for (unsigned style : {5u, 6u, 7u, 8u, 9u}) EXPECT_FALSE(QVBadgeButton({0, 0, 8, 8}, style).isHidden()) << style;
  auto themed = std::make_shared<QVBadgeButton>(ui::Rect{0, 0, 20, 16}, std::string_view("|Root|RSS|BadgeButton"));
  EXPECT_EQ(themed->style(), 10u);
  EXPECT_EQ(themed->themeType(), "|Root|RSS|BadgeButton");
  themed->setBadgeCount(42);
  EXPECT_FALSE(themed->isHidden());
  // Without a background image the minimum is 0, and the text width plus 8 decides alone.
  double bg = themed->backgroundImageForState(ui::ControlState::Normal)
                  ? themed->backgroundImageForState(ui::ControlState::Normal)->size().width
                  : 0;
  EXPECT_DOUBLE_EQ(themed->frame().width(),
                   std::max(bg, NSStringTheme::widthWithThemeUIType("42", "|Root|RSS|BadgeButton") + 8));
}
