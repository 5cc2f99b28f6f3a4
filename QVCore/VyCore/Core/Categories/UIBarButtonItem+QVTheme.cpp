/*
 * Builds navigation-bar items from a few private helpers: one makes a styled button with its
 * action, one wraps a view in a shifted holder, one makes plain titled items. Most builders differ
 * only in size, UI type and shift. A holder has its content as first subview, and
 * setNextButtonItemEnabledTheme depends on that to find the button again. Titles and images are
 * set after the UI type because they have to win over what it sets.
 */
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace UIBarButtonItemQVTheme {

namespace {

constexpr const char* kNowPlayingType = "|Root|NavigationBar|NowPlayingButton";
constexpr const char* kCacheType = "|Root|NavigationBar|CacheButton";
constexpr const char* kBackType = "|Root|NavigationBar|BackButton";
constexpr const char* kAddRuXiType = "|Root|NavigationBar|AddRuXiButton";
constexpr const char* kNextType = "|Root|NavigationBar|NextButton";
constexpr const char* kNextDisabledType = "|Root|NavigationBar|NextButtonDisabled";
constexpr const char* kBarButtonType = "|Root|NavigationBar|BarButton";

// Both values go to holderItem as a bounds origin, so their signs are the reverse of the visible
// movement.
constexpr double kShiftLeft = 20;    // items on the left of the bar
constexpr double kShiftRight = -12;  // items on the right of the bar

void addAction(ui::Button& button, const Action& action) {
  // Without a function nothing is registered, even when a target and a name are given.
  if (action.fn) button.addTarget(action.target, action.name, action.fn, ui::ControlEvent::TouchUpInside);
}

// A holder of the frame holding the view (when there is one), its content shifted by dx.
ItemRef holderItem(const ui::Rect& frame, const ui::ViewRef& content, double dx) {
  auto holder = std::make_shared<QVNaviBgView>(frame);
  ui::Rect b = holder->bounds();
  // Only the origin changes, so the bar still lays out the full frame. Content at x = 7 is drawn
  // at -13 with a dx of 20, and at 19 with a dx of -12.
  holder->setBounds({dx, b.y(), b.width(), b.height()});
  holder->addSubview(content);
  return std::make_shared<ui::BarButtonItem>(holder);
}

ItemRef titleItem(const std::string& title, const Action& action) {
  // The bar item handles the tap itself here, so addAction and its check for a missing function
  // are not involved.
  return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, action.target, action.name,
                                             action.fn);
}

std::shared_ptr<ui::Button> typedButton(const ui::Rect& frame, std::string_view type, const Action& action) {
  auto button = std::make_shared<ui::Button>(frame);
  // The type comes first so that whatever a builder sets on the returned button replaces the
  // type's values.
  UIButtonTheme::setThemeUIType(*button, type);
  addAction(*button, action);
  return button;
}

}  // namespace

ItemRef barButtonItemWithTitleTargetAction(const std::string& title, const Action& action) {
  return titleItem(title, action);
}

ItemRef placeHolderButtonItem() {
  // Has neither action nor UI type; it only takes up room in the bar.
  return std::make_shared<ui::BarButtonItem>(std::make_shared<ui::View>(ui::Rect{0, 0, 20, 20}));
}

ItemRef nowPlayingButtonItemWithTargetAction(const Action& action) {
  // typedButton makes a plain button, so the icon-right class needs the same steps repeated here:
  // type, then action, then title.
  auto button = std::make_shared<QVIconRightButton>(ui::Rect{0, 0, 72, 32});
  UIButtonTheme::setThemeUIType(*button, kNowPlayingType);
  addAction(*button, action);
  button->setTitle(fnd::localizedString("播放中"), ui::ControlState::Normal);
  button->titleLabel()->setContentMode(ui::ContentMode::Left);
  // The button's frame starts at (0, 0), so the holder gets exactly its size.
  return holderItem(button->frame(), button, kShiftRight);
}

ItemRef cacheButtonItemWithTargetActionBadgeCount(const Action& action, unsigned long badgeCount) {
  auto button = typedButton({0, 0, 46, 32}, kCacheType, action);
  // The badge ends at x = 48, 2 points beyond the 46-point button, so clipping the button would
  // cut its edge.
  auto badge = std::make_shared<QVBadgeButton>(ui::Rect{32, 0, 16, 16}, 2);
  badge->setCustomFont(ui::Font::boldSystemFont(14));
  badge->setBadgeCount(badgeCount);
  button->addSubview(badge);
  return holderItem(button->frame(), button, kShiftLeft);
}

ItemRef iconBarbuttonItemWithThemeTargetActionAlignmentLeft(std::string_view type, const Action& action,
                                                            bool alignmentLeft) {
  auto button = typedButton({0, 0, 46, 32}, type, action);
  // Negative insets enlarge the touch area, here from 46 x 32 to 86 x 52.
  button->setHitTestEdgeInsets({-10, -20, -10, -20});
  ui::Rect holder{0, 0, 60, 44};
  // The 32 and 46 repeat the size given to typedButton above and must change with it. The button
  // lands at top 6, left 7.
  UIViewTools::setTop(*button, std::floor((holder.height() - 32) * 0.5));
  UIViewTools::setLeft(*button, std::floor((holder.width() - 46) * 0.5));
  return holderItem(holder, button, alignmentLeft ? kShiftLeft : kShiftRight);
}

ItemRef iconBarbuttonItemWithThemeTargetAction(std::string_view type, const Action& action) {
  // Items are taken to be on the right of the bar unless the caller says otherwise.
  return iconBarbuttonItemWithThemeTargetActionAlignmentLeft(type, action, false);
}

ItemRef backButtonItemWithTargetAction(const Action& action) {
  return iconBarbuttonItemWithThemeTargetActionAlignmentLeft(kBackType, action, true);
}

ItemRef addRuXiButtonItemWithTargetAction(const Action& action) {
  auto button = typedButton({0, 0, 76, 32}, kAddRuXiType, action);
  button->setTitle(fnd::localizedString("发布"), ui::ControlState::Normal);
  ui::ImageRef image = ui::Image::imageNamed("navi_addruxi_add.png");
  button->setImage(image, ui::ControlState::Normal);
  // Setting the same image for both states keeps the icon unchanged while the button is pressed,
  // whatever the type supplies for highlighting.
  button->setImage(image, ui::ControlState::Highlighted);
  return holderItem(button->frame(), button, kShiftRight);
}

ItemRef barButtonItemWithButtonAlignmentLeft(const std::shared_ptr<ui::Button>& button, bool alignmentLeft) {
  ui::Rect holder{0, 0, 44, 44};
  // Guards the dereferences only; a null button is still passed on to the holder below.
  if (button) {
    // Moves the caller's own button. Offsets are rounded down, so a height of 33 gives 5, and a
    // button larger than the holder gets a negative offset: a width of 60 gives -8.
    UIViewTools::setTop(*button, std::floor((holder.height() - UIViewTools::height(*button)) * 0.5));
    UIViewTools::setLeft(*button, ui::floorSingle((holder.width() - UIViewTools::width(*button)) * 0.5));
  }
  return holderItem(holder, button, alignmentLeft ? kShiftLeft : kShiftRight);
}

ItemRef initWithTitleTargetAction(const std::string& title, const Action& action) { return titleItem(title, action); }

ItemRef initWithDoneTitleTargetAction(const std::string& title, const Action& action) {
  // Gives the same item as initWithTitleTargetAction, Plain style included.
  return titleItem(title, action);
}

ItemRef initWithNextTitleTargetAction(const std::string& title, const Action& action) {
  // Measured with the type the button is given below, so that width and drawn text agree. A title
  // 40 wide gives a 60-point button; anything up to 31 gives the minimum of 51.
  double w = NSStringTheme::sizeWithThemeUITypeConstrainedWidth(title, kNextType, 200).width;
  auto button = std::make_shared<QVIconRightButton>(ui::Rect{0, 0, std::max(w + 20, 51.0), 32});
  button->setCompact(true);
  UIButtonTheme::setThemeUIType(*button, kNextType);
  addAction(*button, action);
  button->setTitle(title, ui::ControlState::Normal);
  return holderItem(button->frame(), button, kShiftRight);
}

ItemRef initWithThemeTargetActionAnotherBarButtonThemTargetAction(std::string_view type1, const Action& action1,
                                                                  std::string_view type2, const Action& action2) {
  // A holder takes a single content view, so the two buttons are grouped first. The holder's first
  // subview is then this group and not a button, which makes such an item unsuitable for
  // setNextButtonItemEnabledTheme.
  auto pair = std::make_shared<ui::View>(ui::Rect{0, 0, 80, 32});
  pair->addSubview(typedButton({0, 0, 40, 32}, type1, action1));
  // Starts where the first button ends, so there is no gap between the two touch areas.
  pair->addSubview(typedButton({40, 0, 40, 32}, type2, action2));
  return holderItem(pair->frame(), pair, -13);
}

ItemRef initWithIconImageTargetAction(const ui::ImageRef& image, const Action& action) {
  auto button = typedButton({0, 0, 42, 33}, kBarButtonType, action);
  button->setImage(image, ui::ControlState::Normal);
  button->setImage(image, ui::ControlState::Highlighted);
  // The button itself is the custom view, so no sideways shift applies.
  return std::make_shared<ui::BarButtonItem>(button);
}

ItemRef initWithWidthNomalImageHighlightedImageTargetAction(double width, const ui::ImageRef& normalImage,
                                                            const ui::ImageRef& highlightedImage,
                                                            const Action& action) {
  // No UI type is set, so the look rests on the two images; only the width is the caller's choice.
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 44});
  addAction(*button, action);
  button->setImage(normalImage, ui::ControlState::Normal);
  button->setImage(highlightedImage, ui::ControlState::Highlighted);
  return std::make_shared<ui::BarButtonItem>(button);
}

ItemRef initWithBackTitleTargetAction(const std::string& title, const Action& action) {
  auto button = typedButton({0, 0, 62, 32}, kBackType, action);
  // Extends to the right but not to the left, making the touch area 82 x 52.
  button->setHitTestEdgeInsets({-10, 0, -10, -20});
  button->setTitle(title, ui::ControlState::Normal);
  // Centres the 32-point button in the 44-point holder: (44 - 32) / 2 = 6.
  UIViewTools::setTop(*button, 6);
  UIViewTools::setLeft(*button, 0);
  return holderItem({0, 0, 62, 44}, button, 0);
}

ItemRef initWithImageTargetAction(const ui::ImageRef& image, const Action& action) {
  auto button = typedButton({0, 0, 32, 33}, kBarButtonType, action);
  // Only the normal state is set, so a highlighted image supplied by the type would stay in force.
  button->setImage(image, ui::ControlState::Normal);
  button->layer().setCornerRadius(2);
  button->layer().setBorderColor(ui::Color::blackColor());
  button->layer().setBorderWidth(1);
  // A corner radius alone does not cut the image, which is a subview's content; clipping makes it
  // follow the rounded corners.
  button->setClipsToBounds(true);
  return std::make_shared<ui::BarButtonItem>(button);
}

void setNextButtonItemEnabledTheme(ui::BarButtonItem& item, bool enabled) {
  const auto& holder = item.customView();
  // Plain titled items are built without a custom view, and a view may have no content; both are
  // left untouched.
  if (!holder || holder->subviews().empty()) return;
  // Works on the first subview as a general view, so the caller must pass an item whose holder
  // directly contains the next button, as initWithNextTitleTargetAction builds it.
  UIViewTheme::setThemeUIType(*holder->subviews().front(), enabled ? kNextType : kNextDisabledType);
}

}  // namespace UIBarButtonItemQVTheme
