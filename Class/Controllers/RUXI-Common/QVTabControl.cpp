/*
 * Builds a row of equal buttons once, in the constructor, and afterwards changes only which of
 * them wears the highlighted theme. Each button carries its index as its tag, and that tag indexes
 * both buttons_ and, through themeFor, the theme list. A touch down goes from the button to its
 * superview, into tabPressedStart, on to the delegate and last to setCurrentTabIndex. The owner
 * has to call setCurrentTabIndex once before touches have an effect, since currentTabIndex_ starts
 * at -1.
 */
#include "Class/Controllers/RUXI-Common/QVTabControl.h"

#include <cmath>

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

std::shared_ptr<QVTabControl> QVTabControl::create(const ui::Rect& frame, const std::vector<std::string>& titles,
                                                   const std::string& separatorImageName,
                                                   const std::vector<std::string>& themeUITypes,
                                                   unsigned contentAlignment) {
  // themeFor uses a single entry for all tabs and otherwise indexes the list by tab, so 3 titles
  // need 1 or 3 types; with 2, the third tab would read past the end.
  if (themeUITypes.size() != 1 && themeUITypes.size() != titles.size()) return nullptr;
  return std::make_shared<QVTabControl>(frame, titles, separatorImageName, themeUITypes, contentAlignment);
}

std::shared_ptr<QVTabControl> QVTabControl::createWithSeparatorThemeUIType(
    const ui::Rect& frame, const std::vector<std::string>& titles, const std::string& separatorThemeUIType,
    const std::vector<std::string>& themeUITypes) {
  auto name = FWThemeCenter::getInstance()->imageNameOfThemeType(separatorThemeUIType);
  return create(frame, titles, name.value_or(""), themeUITypes, 0);
}

QVTabControl::QVTabControl(const ui::Rect& frame, const std::vector<std::string>& titles,
                           const std::string& separatorImageName, const std::vector<std::string>& themeUITypes,
                           unsigned contentAlignment)
    : ui::View(frame), contentAlignment_(contentAlignment) {
  const double W = frame.width(), H = frame.height();
  const long n = static_cast<long>(titles.size());
  if (!separatorImageName.empty()) separatorImage_ = ui::Image::imageNamed(separatorImageName);
  showSeparator_ = static_cast<bool>(separatorImage_);
  // Without an image the separator takes no width, so the width formula and the x steps below need
  // no special case.
  separatorWidth_ = separatorImage_ ? separatorImage_->size().width : 0;
  separatorHeight_ = separatorImage_ ? separatorImage_->size().height : H;
  tabCount_ = n;
  themes_ = themeUITypes;
  if (n == 0 || themes_.empty()) return;
  // Rounding down keeps buttons on whole points, and the remainder stays empty at the right. For W
  // 320, 3 tabs and a separator 1 wide, (320 - 2) / 3 gives 106, with buttons at 0, 107 and 214;
  // without separators 106.67 becomes 106 and 2 points are left over.
  const double B = std::floor(static_cast<float>((W - static_cast<double>(n - 1) * separatorWidth_) / n));
  double x = 0;
  for (long i = 0; i < n; ++i) {
    if (i > 0 && separatorImage_) {
      auto line = separatorLineImageViewWithImage(separatorImage_);
      ui::Rect f = line->frame();
      line->setFrame({x, f.y(), f.width(), H});
      addSubview(line);
      x += separatorWidth_;
    }
    auto button = buttonWithFrame(RoundedRectMake(x, 0, B, H), i, titles[static_cast<size_t>(i)], themeFor(i));
    // This has to follow buttonWithFrame, because the insets are computed from the sizes of the
    // themed icon and the title already set.
    if (contentAlignment_ == 0) setContentAlignmentVerticalToButton(*button);
    addSubview(button);
    buttons_.push_back(button);
    x += B;
  }
  currentTabIndex_ = -1;
}

std::shared_ptr<ui::Button> QVTabControl::buttonWithFrame(const ui::Rect& frame, long tag, const std::string& title,
                                                          const std::string& themeType) {
  auto button = std::make_shared<ui::Button>(frame);
  UIButtonTheme::setThemeUIType(*button, themeType);
  // The frame is set again after the theme, so the computed slot holds whatever the theme does to
  // the button.
  button->setFrame(frame);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTag(tag);
  // The control is the button's superview when it is pressed.
  button->addTarget(
      nullptr, "tabPressed:", [](const fnd::ObjectRef&) {}, ui::ControlEvent::TouchUpInside);
  button->addTarget(
      nullptr, "tabPressedStart:",
      [](const fnd::ObjectRef& sender) {
        auto b = std::dynamic_pointer_cast<ui::Button>(sender);
        // The handler captures nothing and looks the control up at press time, so a button moved
        // into another kind of view is simply ignored.
        if (auto* control = dynamic_cast<QVTabControl*>(b ? b->superviewPtr() : nullptr)) control->tabPressedStart(*b);
      },
      ui::ControlEvent::TouchDown);
  button->addTarget(
      nullptr, "tabPressedCanceled:", [](const fnd::ObjectRef&) {}, ui::ControlEvent::TouchUpOutside);
  return button;
}

std::shared_ptr<ui::ImageView> QVTabControl::separatorLineImageViewWithImage(const ui::ImageRef& image) {
  auto v = std::make_shared<ui::ImageView>(image);
  ui::Size s = image ? image->size() : ui::Size{};
  v->setFrame(RoundedRectMake(0, 0, s.width, s.height));
  return v;
}

void QVTabControl::setContentAlignmentVerticalToButton(ui::Button& button) {
  ui::Rect icon = button.imageView()->frame();
  ui::Rect title = button.titleLabel()->frame();
  // Negative insets pull the title left over the icon's width and down past its height plus a gap
  // of 6. The title frame is then read again, since the insets can change it, before the icon is
  // moved the opposite way. A 24 by 24 icon and a 30 by 16 title give title insets left -24,
  // bottom -30 and image insets top -22, right -30.
  button.setTitleEdgeInsets({0, -icon.width(), -(icon.height() + 6), 0});
  title = button.titleLabel()->frame();
  button.setImageEdgeInsets({-(title.height() + 6), 0, 0, -title.width()});
}

void QVTabControl::setCurrentTabIndex(long index) {
  if (index == currentTabIndex_) return;
  if (index < 0 || index >= static_cast<long>(buttons_.size())) return;
  // The old button gets its plain type back before the new one gets the "H" type, so one button at
  // most is highlighted; at -1 there is no old button to restore.
  if (currentTabIndex_ >= 0) UIButtonTheme::setThemeUIType(*buttons_[currentTabIndex_], themeFor(currentTabIndex_));
  UIButtonTheme::setThemeUIType(*buttons_[index], themeFor(index) + "H");
  currentTabIndex_ = index;
}

void QVTabControl::tabPressedStart(ui::Button& button) {
  if (currentTabIndex_ < 0) return;
  long tag = button.tag();
  auto d = delegate();
  if (tag == currentTabIndex_) {
    if (d) d->tabControlSameTabDidPressed(*this, tag);
    return;
  }
  UIButtonTheme::setThemeUIType(*buttons_[currentTabIndex_], themeFor(currentTabIndex_));
  // The delegate is called before the index moves, so it can still read the tab being left. If it
  // selects the pressed tab itself, the call below finds the index unchanged and returns.
  if (d) d->tabControlAnotherTabDidPressed(*this, tag);
  setCurrentTabIndex(tag);
}
