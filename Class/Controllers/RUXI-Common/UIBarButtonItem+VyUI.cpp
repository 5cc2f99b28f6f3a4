/*
 * Makes bar items in two ways: from a themed button placed in a shifted holder, or straight from
 * an image or title that the bar item shows itself. The short forms fill in defaults and call the
 * longer ones, and the button forms all end in cc_barButtonItemWithButtonAlignmentLeft, which
 * applies the shift. Nothing is kept between calls.
 */
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+VyUI.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace UIBarButtonItemVyUI {

namespace {
// An action without a function adds no target, so the button still shows but a touch sends
// nothing.
void vyAddAction(ui::Button& button, const Action& action) {
  if (action.fn) button.addTarget(action.target, action.name, action.fn, ui::ControlEvent::TouchUpInside);
}
}  // namespace

ItemRef cc_placeHolderButtonItem() {
  return std::make_shared<ui::BarButtonItem>(std::make_shared<ui::View>(ui::Rect{0, 0, 20, 20}));
}

// Asks for left alignment, unlike the plain icon form below, which passes false and gets the
// right-hand shift.
ItemRef cc_backButtonItemWithTargetAction(const Action& action) {
  return cc_iconBarbuttonItemWithThemeTargetActionAlignmentLeft("|HJNavigationBar|BackButton", action, true);
}

ItemRef cc_iconBarbuttonItemWithThemeTargetAction(std::string_view type, const Action& action) {
  return cc_iconBarbuttonItemWithThemeTargetActionAlignmentLeft(type, action, false);
}

ItemRef cc_iconBarbuttonItemWithThemeTargetActionAlignmentLeft(std::string_view type, const Action& action,
                                                               bool alignmentLeft) {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 46, 32});
  UIButtonTheme::setThemeUIType(*button, type);
  // Repeated after the theme, so the holder, which takes its size from this frame, gets 46 x 32
  // whatever the theme sets.
  button->setFrame({0, 0, 46, 32});
  vyAddAction(*button, action);
  return cc_barButtonItemWithButtonAlignmentLeft(button, alignmentLeft);
}

// No button, theme or holder is involved here, so neither shift applies and the action goes to the
// bar item itself. The title form below works the same way.
ItemRef cc_iconBarbuttonItemWithImageTargetAction(const ui::ImageRef& image, const Action& action) {
  return std::make_shared<ui::BarButtonItem>(image, ui::BarButtonItemStyle::Plain, action.target, action.name,
                                             action.fn);
}

ItemRef cc_barButtonItemWithTitleTargetAction(const std::string& title, const Action& action) {
  return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, action.target, action.name,
                                             action.fn);
}

ItemRef cc_barButtonItemWithWithTitleButtonThemeTargetAction(const std::string& title, std::string_view type,
                                                             const Action& action) {
  // A fixed width of 0 means that the width is measured from the title.
  return cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidth(title, type, action, 0);
}

ItemRef cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidth(const std::string& title, std::string_view type,
                                                                       const Action& action, double fixedWidth) {
  return cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidthAlignmentLeft(title, type, action, fixedWidth,
                                                                                     false);
}

ItemRef cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidthAlignmentLeft(
    const std::string& title, std::string_view type, const Action& action, double fixedWidth, bool alignmentLeft) {
  double width = fixedWidth;
  // Zero and negative widths both lead to measuring. A title 25 wide gives max(45, 51) = 51, and
  // one 60 wide gives 80. The minimum applies only here, so a fixed width of 30 stays 30.
  if (width <= 0) {
    double textWidth = NSStringTheme::sizeWithThemeUITypeConstrainedWidth(title, type, 160).width;
    width = std::max(textWidth + 20, 51.0);
  }
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 32});
  UIButtonTheme::setThemeUIType(*button, type);
  button->setFrame({0, 0, width, 32});
  button->setTitle(title, ui::ControlState::Normal);
  vyAddAction(*button, action);
  return cc_barButtonItemWithButtonAlignmentLeft(button, alignmentLeft);
}

// The holder takes the button's frame, and its bounds origin moves the content the opposite way:
// with 15 a button at x = 0 is drawn at -15, with -12 at 12. A null button still gives an item,
// with an empty holder.
ItemRef cc_barButtonItemWithButtonAlignmentLeft(const std::shared_ptr<ui::Button>& button, bool alignmentLeft) {
  auto holder = std::make_shared<QVNaviBgView>(button ? button->frame() : ui::Rect{});
  ui::Rect b = holder->bounds();
  holder->setBounds({alignmentLeft ? kShiftLeft : kShiftRight, b.y(), b.width(), b.height()});
  if (button) holder->addSubview(button);
  return std::make_shared<ui::BarButtonItem>(holder);
}

}  // namespace UIBarButtonItemVyUI
