// The themed navigation-bar items: sizes, holders shifted sideways, touch
// areas and the next item's enabled look.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

namespace Q = UIBarButtonItemQVTheme;
using ui::Rect;

namespace {

// Builds navigation-bar items with the UIBarButtonItemQVTheme factories and checks their geometry,
// touch areas, themes and actions. Many items wrap their button in a holder view whose bounds
// origin shifts the drawing without moving the holder's frame: drawn x is holder x plus button x
// minus bounds origin x. Tests that tap put the holder into the window first, because the driver
// works in window coordinates. Plain title items have no custom view, and the image items use the
// button itself as custom view, so buttonOf does not apply to them.
class BarButtonItemTest : public themetest::ThemeTest {
 protected:
  // An action counting its taps.
  Q::Action counting(int* count) {
    // The closure keeps only the pointer, so the counter must outlive the item. The tests declare
    // it as a local before they build the item.
    return {nullptr, "tap", [count](const fnd::ObjectRef&) { ++*count; }};
  }
  // Puts the item's holder into the window at (100, 100).
  std::shared_ptr<ui::View> place(const Q::ItemRef& item) {
    auto holder = item->customView();
    // Only the position changes, the size stays as the factory set it. Starting at 100 leaves room
    // to the left and above for taps outside the holder.
    holder->setFrame({100, 100, holder->frame().width(), holder->frame().height()});
    window->addSubview(holder);
    return holder;
  }
  std::shared_ptr<ui::Button> buttonOf(const Q::ItemRef& item) {
    // Needs an item with a holder. at(0) throws when the holder is empty, and the cast gives null
    // when its first subview is not a button.
    return std::dynamic_pointer_cast<ui::Button>(item->customView()->subviews().at(0));
  }
};

}  // namespace

TEST_F(BarButtonItemTest, TheBackItemTakesTouchesAroundItsDrawing) {
  int taps = 0;
  auto item = Q::backButtonItemWithTargetAction(counting(&taps));
  auto holder = item->customView();
  ASSERT_NE(std::dynamic_pointer_cast<QVNaviBgView>(holder), nullptr);
  EXPECT_EQ(holder->frame(), (Rect{0, 0, 60, 44}));
  EXPECT_EQ(holder->bounds().origin.x, 20);  // shifted for the left side
  auto button = buttonOf(item);
  // The button is centred in the holder: (60 - 46) / 2 is 7 and (44 - 32) / 2 is 6. Its window x
  // is then 100 + 7 - 20 = 87.
  EXPECT_EQ(button->frame(), (Rect{7, 6, 46, 32}));
  EXPECT_EQ(button->themeType(), "|Root|NavigationBar|BackButton");
  place(item);
  // Drawn at window (87, 106)-(133, 138); touches reach 20 points sideways and 10 up and down.
  for (ui::Point p : {ui::Point{90, 120}, ui::Point{68, 97}, ui::Point{152, 147}}) driver->tap(p);
  EXPECT_EQ(taps, 3);
  // Each point misses the area by one point on one side: left, right, top and bottom.
  for (ui::Point p : {ui::Point{66, 120}, ui::Point{154, 120}, ui::Point{100, 95}, ui::Point{100, 149}}) driver->tap(p);
  EXPECT_EQ(taps, 3);
  button->setEnabled(false);
  // The same point counted before, so only the disabled state can stop it now.
  driver->tap({90, 120});
  EXPECT_EQ(taps, 3);
}

TEST_F(BarButtonItemTest, TheBackTitleItemReachesOnlyToItsRight) {
  int taps = 0;
  auto item = Q::initWithBackTitleTargetAction("返回", counting(&taps));
  auto holder = item->customView();
  EXPECT_EQ(holder->frame(), (Rect{0, 0, 62, 44}));
  EXPECT_EQ(holder->bounds().origin.x, 0);
  auto button = buttonOf(item);
  EXPECT_EQ(button->frame(), (Rect{0, 6, 62, 32}));
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "返回");
  place(item);  // the button at window (100, 106)-(162, 138)
  // The area reaches 20 points past the right edge, to 162 + 20 = 182, so 181 hits and 183 below
  // misses.
  driver->tap({181, 120});
  driver->tap({101, 97});
  EXPECT_EQ(taps, 2);
  // Two points left of the button is already outside, since this item does not extend its area to
  // the left.
  driver->tap({98, 120});
  driver->tap({183, 120});
  EXPECT_EQ(taps, 2);
}

TEST_F(BarButtonItemTest, IconItemsOnEitherSide) {
  int taps = 0;
  auto right = Q::iconBarbuttonItemWithThemeTargetAction("|Root|NavigationBar|ProfileMoreButton", counting(&taps));
  // A negative origin moves the drawing right, here by 12 points. A left-side item has a positive
  // origin and is drawn further left.
  EXPECT_EQ(right->customView()->bounds().origin.x, -12);
  EXPECT_NE(buttonOf(right)->imageForState(ui::ControlState::Normal), nullptr);
  auto left = Q::iconBarbuttonItemWithThemeTargetActionAlignmentLeft("|Root|NavigationBar|ProfileMoreButton",
                                                                     counting(&taps), true);
  EXPECT_EQ(left->customView()->bounds().origin.x, 20);
  // Negative insets enlarge the touch area: 10 points above and below, 20 on each side.
  EXPECT_EQ(buttonOf(left)->hitTestEdgeInsets(), (ui::EdgeInsets{-10, -20, -10, -20}));

  auto own = std::make_shared<ui::Button>(Rect{0, 0, 30, 21});
  auto item = Q::barButtonItemWithButtonAlignmentLeft(own, false);
  EXPECT_EQ(item->customView()->frame(), (Rect{0, 0, 44, 44}));
  EXPECT_EQ(item->customView()->bounds().origin.x, -12);
  // This is the very button that was passed in. The factory moves it inside the holder and leaves
  // its size alone.
  EXPECT_EQ(own->frame(), (Rect{7, 11, 30, 21}));  // floor(11.5), floor(7)
}

TEST_F(BarButtonItemTest, NextItemWidthFollowsItsTitle) {
  // The next type's font is 15 points: a CJK character is 15 points wide here.
  auto shortItem = Q::initWithNextTitleTargetAction("下", {});
  auto shortButton = std::dynamic_pointer_cast<QVIconRightButton>(buttonOf(shortItem));
  ASSERT_NE(shortButton, nullptr);
  EXPECT_TRUE(shortButton->compact());
  // One character plus the 20 points of padding would be 35, so the fixed compact width applies
  // instead.
  EXPECT_EQ(shortButton->frame().width(), 51);
  EXPECT_EQ(shortItem->customView()->bounds().origin.x, -12);
  auto longItem = Q::initWithNextTitleTargetAction("下一步吧", {});
  EXPECT_EQ(buttonOf(longItem)->frame().width(), 80);  // 60 + 20

  auto button = buttonOf(longItem);
  EXPECT_EQ(button->themeType(), "|Root|NavigationBar|NextButton");
  Q::setNextButtonItemEnabledTheme(*longItem, false);
  EXPECT_EQ(button->themeType(), "|Root|NavigationBar|NextButtonDisabled");
  // The disabled look is only a change of theme type. The button itself stays enabled, so it can
  // still receive taps.
  EXPECT_TRUE(button->isEnabled());
  // The same value again changes nothing.
  button->setTitleColor(ui::Color::blueColor(), ui::ControlState::Normal);
  Q::setNextButtonItemEnabledTheme(*longItem, false);
  EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlState::Normal), ui::Color::blueColor()));
  Q::setNextButtonItemEnabledTheme(*longItem, true);
  EXPECT_EQ(button->themeType(), "|Root|NavigationBar|NextButton");
  // A real change of state applies the theme again and overwrites the marker.
  EXPECT_FALSE(ui::colorsEqual(button->titleColorForState(ui::ControlState::Normal), ui::Color::blueColor()));
}

TEST_F(BarButtonItemTest, TheCacheItemCarriesABadgeThatHidesForZero) {
  auto empty = Q::cacheButtonItemWithTargetActionBadgeCount({}, 0);
  EXPECT_EQ(empty->customView()->bounds().origin.x, 20);
  auto button = buttonOf(empty);
  EXPECT_EQ(button->frame(), (Rect{0, 0, 46, 32}));
  // The badge is the last subview, which places it above the button's own content.
  auto badge = std::dynamic_pointer_cast<QVBadgeButton>(button->subviews().back());
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->style(), 2u);
  // For zero the badge is still created and only hidden.
  EXPECT_TRUE(badge->isHidden());

  auto five = Q::cacheButtonItemWithTargetActionBadgeCount({}, 5);
  auto badge5 = std::dynamic_pointer_cast<QVBadgeButton>(buttonOf(five)->subviews().back());
  EXPECT_FALSE(badge5->isHidden());
  EXPECT_EQ(badge5->titleForState(ui::ControlState::Normal), "5");
  EXPECT_TRUE(badge5->titleLabel()->font()->isBold());
  EXPECT_EQ(badge5->titleLabel()->font()->pointSize(), 14);
  // The origin comes back from the centre, so it may carry float noise.
  EXPECT_NEAR(badge5->frame().origin.x, 32, 1e-9);
  EXPECT_NEAR(badge5->frame().origin.y, 0, 1e-9);
}

TEST_F(BarButtonItemTest, TitledAndImageItems) {
  int taps = 0;
  auto title = Q::barButtonItemWithTitleTargetAction("完成", counting(&taps));
  EXPECT_EQ(title->title(), "完成");
  EXPECT_EQ(title->style(), ui::BarButtonItemStyle::Plain);
  // Without a custom view there is nothing to tap, so the action is sent through the item itself.
  EXPECT_EQ(title->customView(), nullptr);
  EXPECT_TRUE(title->sendAction());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(Q::initWithDoneTitleTargetAction("好", {})->title(), "好");
  EXPECT_EQ(Q::initWithTitleTargetAction("好", {})->title(), "好");

  auto placeholder = Q::placeHolderButtonItem();
  EXPECT_EQ(placeholder->customView()->frame(), (Rect{0, 0, 20, 20}));

  auto playing = Q::nowPlayingButtonItemWithTargetAction({});
  auto nowButton = buttonOf(playing);
  EXPECT_NE(std::dynamic_pointer_cast<QVIconRightButton>(nowButton), nullptr);
  EXPECT_EQ(nowButton->frame(), (Rect{0, 0, 72, 32}));
  EXPECT_EQ(nowButton->titleForState(ui::ControlState::Normal), "播放中");
  EXPECT_EQ(nowButton->titleLabel()->contentMode(), ui::ContentMode::Left);
  EXPECT_EQ(playing->customView()->bounds().origin.x, -12);

  auto add = Q::addRuXiButtonItemWithTargetAction({});
  auto addButton = buttonOf(add);
  EXPECT_EQ(addButton->frame(), (Rect{0, 0, 76, 32}));
  EXPECT_EQ(addButton->titleForState(ui::ControlState::Normal), "发布");
  EXPECT_NE(addButton->imageForState(ui::ControlState::Normal), nullptr);
  // Both states share one image object, so pressing does not change the icon.
  EXPECT_EQ(addButton->imageForState(ui::ControlState::Highlighted),
            addButton->imageForState(ui::ControlState::Normal));

  auto icon = ui::Image::imageNamed("navi_addruxi_add");
  auto iconItem = Q::initWithIconImageTargetAction(icon, {});
  // The custom view is the button itself, with no holder around it, so it is cast directly.
  auto iconButton = std::dynamic_pointer_cast<ui::Button>(iconItem->customView());
  ASSERT_NE(iconButton, nullptr);
  EXPECT_EQ(iconButton->frame(), (Rect{0, 0, 42, 33}));
  EXPECT_EQ(iconButton->imageForState(ui::ControlState::Highlighted), icon);

  auto framed = std::dynamic_pointer_cast<ui::Button>(Q::initWithImageTargetAction(icon, {})->customView());
  EXPECT_EQ(framed->frame(), (Rect{0, 0, 32, 33}));
  EXPECT_EQ(framed->layer().cornerRadius(), 2);
  EXPECT_EQ(framed->layer().borderWidth(), 1);
  EXPECT_TRUE(framed->clipsToBounds());

  // The width comes from the caller while the height is 44. The highlighted image may be null.
  auto wide = std::dynamic_pointer_cast<ui::Button>(
      Q::initWithWidthNomalImageHighlightedImageTargetAction(55, icon, nullptr, {})->customView());
  EXPECT_EQ(wide->frame(), (Rect{0, 0, 55, 44}));
}

TEST_F(BarButtonItemTest, APairOfIconsSendsEachItsOwnAction) {
  int first = 0, second = 0;
  auto item = Q::initWithThemeTargetActionAnotherBarButtonThemTargetAction(
      "|Root|NavigationBar|ProfileMoreButton", counting(&first), "|Root|NavigationBar|ProfileSettingButton",
      counting(&second));
  auto holder = item->customView();
  EXPECT_EQ(holder->frame(), (Rect{0, 0, 80, 32}));
  // An origin of -13 draws the pair 13 points to the right, from 100 to 113.
  EXPECT_EQ(holder->bounds().origin.x, -13);
  place(item);  // the pair drawn from window x 113
  // An offset of 20 falls on the first icon, 60 and 61 on the second. The uneven counts, 1 and 2,
  // would expose swapped actions.
  driver->tap({113 + 20, 116});
  driver->tap({113 + 60, 116});
  driver->tap({113 + 61, 116});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}
