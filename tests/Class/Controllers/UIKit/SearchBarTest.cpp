// The flat search bars and the search bar item.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/JXSearchBar.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+QVSearchBar.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/BarItemAppearance.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {
// Covers two things: the flat bars' own look, and the bar button item that packs a search bar and
// a search button into one custom view. The bars also write text attributes shared by all search
// bars, so the order in which bars are created affects what the first test reads. The second test
// follows the button through hiding and showing and ends with a press.
class SearchBarTest : public UIKitTest {};
}  // namespace

TEST_F(SearchBarTest, FlatBarsDropTheBandAndStyleTheCancelButton) {
  auto bar = std::make_shared<QVSearchBar>(ui::Rect{0, 0, 320, 44});
  // Counts the background views by class name among the given views; each match adds 1, so 0 means
  // the band is gone.
  auto bands = [](const std::vector<std::shared_ptr<ui::View>>& views) {
    int n = 0;
    for (const auto& v : views) n += v->className() == "UISearchBarBackground";
    return n;
  };
  EXPECT_EQ(bands(bar->mySubViews()), 0);
  bar->removeBackgroundView();  // nothing left to remove
  EXPECT_EQ(bands(bar->mySubViews()), 0);
  // Without a cancel button the button operations do nothing.
  bar->setButtonTitle("搜索");
  bar->setButtonEnabled(false);
  // The cancel button exists from here on, so the same two calls that had no effect above now
  // change it.
  bar->setShowsCancelButton(true);
  bar->setButtonTitle("搜索");
  bar->setButtonEnabled(false);
  EXPECT_EQ(bar->cancelButton()->titleForState(ui::ControlState::Normal), "搜索");
  EXPECT_FALSE(bar->cancelButton()->isEnabled());
  // The colour is stored and nothing visible changes.
  bar->setTextFieldBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
  ASSERT_NE(bar->textFieldBackgroundColor(), nullptr);
  EXPECT_TRUE(bar->textFieldBackgroundColor()->isEqual(*UIColorRUXI::ruxiTextFieldBackgroundColor()));

  // The attributes are looked up by class name and not on a bar, because they are shared
  // appearance settings.
  auto normal = ui::BarItemAppearance::titleTextAttributes("UISearchBar", ui::ControlState::Normal);
  ASSERT_TRUE(normal);
  EXPECT_TRUE(normal->foregroundColor->isEqual(*UIColorRUXI::ruxiRedColor()));
  EXPECT_EQ(normal->font->pointSize(), 17);
  // The last bar made decides the disabled look of every search bar.
  auto jx = std::make_shared<JXSearchBar>(ui::Rect{0, 0, 320, 44});
  EXPECT_EQ(ui::BarItemAppearance::titleTextAttributes("UISearchBar", ui::ControlState::Disabled)->font->pointSize(),
            19);
  auto again = std::make_shared<QVSearchBar>(ui::Rect{0, 0, 320, 44});
  EXPECT_EQ(ui::BarItemAppearance::titleTextAttributes("UISearchBar", ui::ControlState::Disabled)->font->pointSize(),
            17);

  ASSERT_NE(jx->textField(), nullptr);
  jx->setTextFieldTextColor(ui::Color::redColor());
  jx->setTextFieldBorderWidth(1);
  jx->setTextFieldcornerRadius(4);
  EXPECT_EQ(jx->textField()->layer().borderWidth(), 1);
  EXPECT_EQ(jx->textField()->layer().cornerRadius(), 4);
  EXPECT_TRUE(jx->backgroundColor()->isEqual(*ui::Color::whiteColor()));
}

TEST_F(SearchBarTest, TheSearchItemShowsAndHidesItsButton) {
  namespace S = UIBarButtonItemQVSearchBar;
  int searches = 0;
  // The back button's action is left empty, and the item then has no back button at all. The
  // search action gets a closure that counts presses.
  auto item = S::initWithSearchPlaceholderDelegateBackButton(
      "搜索用户", nullptr, "返回", {}, "搜索", {nullptr, "search", [&](const fnd::ObjectRef&) { ++searches; }});
  auto holder = std::dynamic_pointer_cast<QVNaviBgView>(item->customView());
  ASSERT_NE(holder, nullptr);
  // A bounds origin of 20 shifts the content 20 points to the left within the holder.
  EXPECT_EQ(holder->bounds().origin.x, 20);
  auto bar = S::searchBar(*item);
  auto button = S::searchButton(*item);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(S::backButton(*item), nullptr);
  EXPECT_EQ(bar->frame(), (ui::Rect{10, 0, 245, 32}));
  EXPECT_EQ(bar->placeholder(), "搜索用户");
  // The bar ends at 10 + 245 = 255, which leaves a gap of 10 before the button at 265.
  EXPECT_EQ(button->frame(), (ui::Rect{265, 0, 40, 32}));
  EXPECT_EQ(button->themeType(), "|Root|NavigationBar|BoldButton");

  ui::AnimationLog::clear();
  S::hideBackButtonAndSearchButtonAnimated(*item, false);  // always animated
  // Hiding moves the button from 265 to 320 and does not set a hidden flag, so its position is
  // what has to be checked.
  EXPECT_EQ(button->frame().x(), 320);
  ASSERT_EQ(ui::AnimationLog::records().size(), 1u);
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records()[0].duration, 0.1);
  S::showBackButtonAndSearchButtonAnimated(*item, true);  // at once
  EXPECT_EQ(button->frame().x(), 265);
  // One second is well past the 0.1 s of the hide, so a late effect of that animation would show
  // here as a moved button.
  fnd::RunLoop::main().runFor(1);
  EXPECT_EQ(button->frame().x(), 265);
  EXPECT_EQ(bar->frame().width(), 245);
  button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(searches, 1);
}
