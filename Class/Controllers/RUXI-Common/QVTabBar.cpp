/*
 * Lays out the tab buttons, tracks the current one and turns touches into delegate calls. The
 * factory creates the background and the indicator, then calls reloadTabItemsWithPlaying, which
 * replaces all buttons while items, badges and current index live on in the bar. Each button's tag
 * is its index, and this ties a touch to setCurrentIndex and to the index reported. Before each
 * report the bar asks the delegate whether it answers that operation.
 */
#include "Class/Controllers/RUXI-Common/QVTabBar.h"

#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVTabBarButton.h"
#include "Class/Controllers/RUXI-Common/QVTabBarItem.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVTabBar::QVTabBar() : ui::View(ui::Rect{0, 0, UIDeviceTools::screenWidth(), kHeight}) {}

// Does the setup that needs the bar to be owned by a shared_ptr already, such as registering it as
// the tap target, which the constructor could not do.
std::shared_ptr<QVTabBar> QVTabBar::initWithTabBarItemsBottom(std::vector<std::shared_ptr<QVTabBarItem>> items,
                                                              double bottom) {
  auto bar = std::make_shared<QVTabBar>();
  double w = bar->bounds().width();
  bar->tabbarItems_ = std::move(items);
  bar->setBackgroundColor(ui::Color::clearColor());
  bar->setOpaque(false);

  bar->backgroundImageView_ = std::make_shared<ui::ImageView>(bar->bounds());
  bar->backgroundImageView_->setBackgroundColor(ui::Color::clearColor());
  if (auto shadow = ui::Image::imageNamed("tabbar_top_shadow"))
    bar->backgroundImageView_->setImage(shadow->resizable({10, 2, 0, 2}, ui::Image::ResizingMode::Stretch));
  bar->addSubview(bar->backgroundImageView_);

  bar->musicWave_ = std::make_shared<QVMusicWaveView>(ui::Rect{w * 0.75, 0, w * 0.25, kHeight}, 0);
  UIViewVyTouch::addTargetTapAction(*bar->musicWave_, bar, &QVTabBar::musicWavePressed, "musicWavePressed:");
  bar->addSubview(bar->musicWave_);

  // With no tab current, the reload highlights nothing and the later setCurrentIndex(0) counts as
  // a change.
  bar->currentIndex_ = -1;
  bar->reloadTabItemsWithPlaying(false);
  UIViewTools::setBottom(*bar, bottom);
  bar->setCurrentIndex(0);
  return bar;
}

// The badge is kept in the bar, not in a button, so its hidden state survives a rebuild. The
// reload replaces the x of 58 given here.
const std::shared_ptr<QVBadgeView>& QVTabBar::timelineBadge() {
  if (!timelineBadge_) {
    timelineBadge_ = std::make_shared<QVBadgeView>(ui::Rect{58, 7, 8, 8});
    timelineBadge_->setHidden(true);
  }
  return timelineBadge_;
}

const std::shared_ptr<QVBadgeView>& QVTabBar::profileBadge() {
  if (!profileBadge_) {
    profileBadge_ = std::make_shared<QVBadgeView>(ui::Rect{});
    profileBadge_->setHidden(true);
  }
  return profileBadge_;
}

void QVTabBar::reloadTabItemsWithPlaying(bool playing) {
  if (musicWave_) musicWave_->setHidden(!playing);
  // Collected first and removed afterwards, because removing a view while walking subviews() would
  // change the list under the loop.
  std::vector<ui::ViewRef> old;
  for (const auto& v : subviews())
    if (dynamic_cast<QVTabBarButton*>(v.get())) old.push_back(v);
  for (auto& v : old) v->removeFromSuperview();

  double w = bounds().width(), h = bounds().height();
  size_t n = tabbarItems_.size();
  std::vector<std::shared_ptr<QVTabBarButton>> buttons;
  if (n > 0) {
    // On a bar 360 wide with three items, each button is 120 idle and 90 while playing (270 / 3).
    double buttonWidth = ui::roundSingle((playing ? w * 0.75 : w) / static_cast<double>(n));
    // Side inset that leaves a touch area as wide as the button is high: (120 - 49) / 2 = 35.5 on
    // each side leaves 49.
    double square = (buttonWidth - (h - 1)) / 2;
    double x = 0;
    for (size_t j = 0; j < n; ++j) {
      const auto& item = tabbarItems_[j];
      auto button = std::make_shared<QVTabBarButton>(ui::Rect{x, 1, buttonWidth, h - 1}, item);
      // Bound through a guard rather than a plain pointer, as a button may outlive the bar.
      ui::ActionFn press = fnd::guard(this, &QVTabBar::buttonPressed);
      if (item && item->customHandle()) {
        button->addTarget(nullptr, "buttonPressed:", press, ui::ControlEvent::TouchUpInside);
        UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {0, square, 0, square});
      } else {
        button->addTarget(nullptr, "buttonPressed:", press, ui::ControlEvent::TouchDown);
      }
      if (item && item->doubleTapHandle()) {
        auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
        longPress->addTarget(nullptr, "buttonLongPressed:", fnd::guard(this, &QVTabBar::buttonLongPressed));
        button->addGestureRecognizer(longPress);
      }
      if (j == 0 || j == 2) {
        auto badge = j == 0 ? timelineBadge() : profileBadge();
        // Half a button plus 6, with w / 3 and w / 4 being the button width for three tabs: at 360
        // wide, 66 idle and 51 while playing.
        UIViewTools::setLeft(*badge, (playing ? w / 4 : w / 3) * 0.5 + 6);
        button->addSubview(badge);
      }
      // buttonPressed and buttonLongPressed read the index back from this tag.
      button->setTag(static_cast<long>(j));
      x += buttonWidth;
      addSubview(button);
      buttons.push_back(button);
    }
  }
  tabBarButtons_ = std::move(buttons);
  long current = currentIndex_;
  // The new buttons start in the resting look. Without this reset setCurrentIndex would see no
  // change and return, leaving the current tab without its highlight. The button list must already
  // be replaced here.
  currentIndex_ = -1;
  setCurrentIndex(current);
}

std::shared_ptr<QVTabBarButton> QVTabBar::tabBarButtonForIndex(long index) const {
  if (index < 0 || static_cast<size_t>(index) >= tabBarButtons_.size()) return nullptr;
  return tabBarButtons_[static_cast<size_t>(index)];
}

// Tells the delegate nothing; only buttonPressed does. An index without a button is still stored,
// and then no tab is highlighted.
void QVTabBar::setCurrentIndex(long index) {
  if (index == currentIndex_) return;
  if (auto old = tabBarButtonForIndex(currentIndex_)) old->setTabHighLighted(false);
  if (auto now = tabBarButtonForIndex(index)) now->setTabHighLighted(true);
  currentIndex_ = index;
}

void QVTabBar::buttonPressed(const fnd::ObjectRef& sender) {
  auto button = std::dynamic_pointer_cast<QVTabBarButton>(sender);
  if (!button) return;
  long tag = button->tag();
  auto d = delegate();
  using Op = QVTabBarDelegate::Operation;
  const auto& item = button->tabBarItem();
  // If the delegate does not answer this operation, a custom-handle tab falls through and is
  // treated as an ordinary one.
  if (item && item->customHandle() && d && d->tabBarDelegateAnswers(Op::CustomHandleTabDidPressed)) {
    d->tabBarCustomHandleTabDidPressed(*this, tag);
    return;
  }
  if (tag == currentIndex_) {
    if (d && d->tabBarDelegateAnswers(Op::SameTabDidPressed)) d->tabBarSameTabDidPressed(*this, tag);
    return;
  }
  // Done before the report, so the delegate already reads the new currentIndex.
  setCurrentIndex(tag);
  if (d && d->tabBarDelegateAnswers(Op::AnotherTabDidPressed)) d->tabBarAnotherTabDidPressed(*this, tag);
}

void QVTabBar::buttonLongPressed(const fnd::ObjectRef& sender) {
  auto g = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
  // A long press passes through several states; taking only the first reports it once.
  if (!g || g->state() != ui::GestureState::Began) return;
  auto* view = g->view();
  if (!view) return;
  auto d = delegate();
  if (d && d->tabBarDelegateAnswers(QVTabBarDelegate::Operation::TabDidLongPressed))
    d->tabBarTabDidLongPressed(*this, view->tag());
}

void QVTabBar::musicWavePressed(const fnd::ObjectRef&) {
  auto d = delegate();
  if (d && d->tabBarDelegateAnswers(QVTabBarDelegate::Operation::MusicWaveDidPressed))
    d->tabBarMusicWaveDidPressed(*this, -1);
}
