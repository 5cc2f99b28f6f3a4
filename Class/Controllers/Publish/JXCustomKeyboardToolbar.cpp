/*
 * Lays out a scrollable tab bar with a send button over its right end and passes presses on
 * through two blocks. tabBarItems_ is the source for the tabs: changes go to that list first, and
 * reloadTabBar then resizes and refills the bar. The selected tab also decides where the send
 * button sits, so code that changes the index does so before calling switchButtonTypeAnimation.
 */
#include "Class/Controllers/Publish/JXCustomKeyboardToolbar.h"

#include "Class/Controllers/RUXI-Common/HJTabBar.h"
#include "Class/Controllers/RUXI-Common/HJTabBarItem.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

JXCustomKeyboardToolbar::JXCustomKeyboardToolbar(const ui::Rect& frame) : ui::View(frame) {}

// Construction takes two steps because build calls shared_from_this, which needs a shared_ptr to
// own the object already. A bar made by the constructor alone has no tab bar or send button, and
// most methods here would dereference null.
std::shared_ptr<JXCustomKeyboardToolbar> JXCustomKeyboardToolbar::make(const ui::Rect& frame, bool sendButtonHidden) {
  auto bar = std::make_shared<JXCustomKeyboardToolbar>(frame);
  bar->build(sendButtonHidden);
  return bar;
}

void JXCustomKeyboardToolbar::build(bool sendButtonHidden) {
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(UIColorJX::JXCustomKeyboardBgColor());
  // Must be set before makeTabBarItems, which tests bit 0 to decide on the emoji tab.
  toolBarType_ = 1;
  auto line = std::make_shared<ui::ImageView>(ui::Rect{0, -0.5, w, 0.5});
  UIImageViewTheme::setThemeUIType(*line, "|Root|CustomKeyboard|GrayLineImageView");
  addSubview(line);
  tabBarScrollview_ = std::make_shared<ui::ScrollView>(bounds());
  tabBarScrollview_->setShowsHorizontalScrollIndicator(false);
  addSubview(tabBarScrollview_);
  makeTabBarItems();
  tabBar_ = HJTabBar::initWithTabBarItemsBackgrounImageBottomFrame(
      tabBarItems_, UIImageDrawing::imageWithColor(UIColorJX::JXCustomKeyboardBgColor()), h,
      {0, 0, kTabWidth * static_cast<double>(tabBarItems_.size()), h});
  tabBar_->setDelegate(std::static_pointer_cast<JXCustomKeyboardToolbar>(shared_from_this()));
  tabBar_->setAutoresizingMask(ui::Autoresizing::FlexibleBottomMargin);
  // The content is 80 points wider than the tabs, so the last tabs can be scrolled clear of the
  // right end.
  tabBarScrollview_->setContentSize({UIViewTools::width(*tabBar_) + 80, UIViewTools::height(*tabBar_)});
  tabBarScrollview_->addSubview(tabBar_);
  sendButton_ = std::make_shared<ui::Button>(ui::Rect{w - kSendWidth, 0, kSendWidth, h}, ui::ButtonType::Custom);
  sendButton_->setHidden(sendButtonHidden);
  sendButton_->setTitle("发送", ui::ControlState::Normal);
  UIButtonTheme::setThemeUIType(*sendButton_, "|Root|CustomKeyboard|SendButtonDisable");
  sendButton_->addTarget(
      nullptr, "sendButtonPressed:",
      fnd::guard(this, [](JXCustomKeyboardToolbar& self, const fnd::ObjectRef&) { self.sendButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);
  auto divider = std::make_shared<ui::View>(ui::Rect{0, 0, 0.5, h});
  divider->setBackgroundColor(ui::Color::lightGrayColor());
  // As a child of the button, the divider slides and hides along with it.
  sendButton_->addSubview(divider);
  addSubview(sendButton_);
}

void JXCustomKeyboardToolbar::makeTabBarItems() {
  tabBarItems_.clear();
  if (toolBarType_ & 1) {
    auto emoji =
        std::make_shared<HJTabBarItem>(std::nullopt, std::string("kb_emoji_model"), std::string("kb_emoji_model"),
                                       UIImageDrawing::imageWithColor(UIColorJX::JXKBEmojiSelectedColor()));
    emoji->setEdgeInsets({2, 0, 5, 0});
    emoji->setShowHorizontalLine(true);
    tabBarItems_.push_back(emoji);
  }
}

// Enabled state and theme are set together, so the button's look matches whether it takes presses.
void JXCustomKeyboardToolbar::setSendEnable(bool enable) {
  sendButton_->setEnabled(enable);
  UIButtonTheme::setThemeUIType(*sendButton_,
                                enable ? "|Root|CustomKeyboard|SendButton" : "|Root|CustomKeyboard|SendButtonDisable");
}

void JXCustomKeyboardToolbar::setSendButtonHiden(bool hidden) { sendButton_->setHidden(hidden); }

// With tab 0 selected the button's right edge meets the bar's, so it is in view; with another tab
// its left edge is there, which puts it just outside. A duration of 0 is used when not animated.
void JXCustomKeyboardToolbar::switchButtonTypeAnimation(bool animated) {
  ui::View::animate(animated ? 0.25 : 0, fnd::guard(this, [](JXCustomKeyboardToolbar& self) {
                      const double w = self.bounds().width();
                      if (self.tabBar_->currentIndex() == 0) {
                        UIViewTools::setRight(*self.sendButton_, w);
                      } else {
                        UIViewTools::setLeft(*self.sendButton_, w);
                      }
                    }));
}

void JXCustomKeyboardToolbar::reloadTabBar() {
  switchButtonTypeAnimation(true);
  UIViewTools::setWidth(*tabBar_, kTabWidth * static_cast<double>(tabBarItems_.size()));
  tabBarScrollview_->setContentSize({UIViewTools::width(*tabBar_) + 80, UIViewTools::height(*tabBar_)});
  tabBar_->reloadWithTabBarItems(tabBarItems_);
}

// Rebuilds the list from toolBarType_, so tabs added through insertTabBarItem are lost.
void JXCustomKeyboardToolbar::reloadData() {
  makeTabBarItems();
  reloadTabBar();
}

// An index equal to the count appends. A null item or an index out of range leaves the list alone,
// though the bar is still reloaded.
void JXCustomKeyboardToolbar::insertTabBarItem(const std::shared_ptr<HJTabBarItem>& item, long index) {
  if (item && index >= 0 && static_cast<size_t>(index) <= tabBarItems_.size())
    tabBarItems_.insert(tabBarItems_.begin() + index, item);
  reloadTabBar();
}

// Unlike insertion, the index must be below the count, since there is nothing to erase at the end.
void JXCustomKeyboardToolbar::deleteTaBarItemAtIndex(long index) {
  if (index >= 0 && static_cast<size_t>(index) < tabBarItems_.size()) tabBarItems_.erase(tabBarItems_.begin() + index);
  reloadTabBar();
}

void JXCustomKeyboardToolbar::switchToTabBarIndex(long index, bool animated) {
  // The keyboard calls this after each swipe, so an unchanged tab returns early and starts no
  // animation.
  if (index == tabBar_->currentIndex()) return;
  tabBar_->setCurrentIndex(index);
  switchButtonTypeAnimation(animated);
}

// Without a block the press has no effect here, not even on the send button.
void JXCustomKeyboardToolbar::tabBarAnotherTabDidPressed(HJTabBar&, long index) {
  if (!anotherTabDidPressedBlock_) return;
  switchButtonTypeAnimation(true);
  anotherTabDidPressedBlock_(index);
}

void JXCustomKeyboardToolbar::sendButtonPressed() {
  if (sendBlock_) sendBlock_();
}
